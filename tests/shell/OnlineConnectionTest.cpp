#include "shell/OnlineConnection.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "data/HighscoreList.h"

namespace {

using namespace std::chrono_literals;

// A backend address where nothing listens: uploads and fetches fail at once.
class OnlineConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("NEBULOCK_BACKEND_URL", "http://127.0.0.1:1", 1);
        ::setenv("NEBULOCK_BACKEND_API_KEY", "sb_publishable_test", 1);
    }
    void TearDown() override
    {
        ::unsetenv("NEBULOCK_BACKEND_URL");
        ::unsetenv("NEBULOCK_BACKEND_API_KEY");
        std::filesystem::remove("online-scores.txt");
    }
};

TEST_F(OnlineConnectionTest, UploadsRunOnJoinedWorkersAndAFailedFetchKeepsTheTable)
{
    HighscoreList scores("online-scores.txt");
    OnlineConnection online;
    online.connect(scores);
    scores.load(); // the online table is unreachable: the built-in table
    ASSERT_EQ(scores.entries.size(), 12u);
    scores.addScore(777, 7, 1, 70.0, "Uploader", "classic");
    online.refreshMenuTable(&scores);
    online.refreshMenuTable(nullptr);
    const auto start = std::chrono::steady_clock::now();
    online.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    std::lock_guard lock(scores.mutex);
    EXPECT_EQ(scores.entries.size(), 13u) << "no online row arrived: the local table stays";
}

} // namespace
