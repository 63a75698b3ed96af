#include "shell/OnlineConnection.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/HighscoreList.h"
#include "online/Socket.h"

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

// A backend that takes every connection and never answers: the shut-down does not wait for the
// transfers' time-outs, and the result whose upload was cut off is still in the local table.
TEST_F(OnlineConnectionTest, ShutdownCancelsTransfersThatWaitOnASilentBackend)
{
    const Socket silent = Socket::listenLoopback(16);
    ASSERT_TRUE(silent.valid());
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.localPort());
    ::setenv("NEBULOCK_BACKEND_URL", url.c_str(), 1);
    HighscoreList scores("online-scores.txt");
    OnlineConnection online;
    online.connect(scores);
    scores.addScore(888, 8, 1, 80.0, "CutOff", "classic");
    online.refreshMenuTable(&scores);
    const auto connected = Socket::waitReadable({&silent}, 3000);
    ASSERT_TRUE(!connected.empty() && connected[0]) << "the transfers reached the backend";
    const auto start = std::chrono::steady_clock::now();
    online.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms) << "not the 5 s time-outs";
    std::lock_guard lock(scores.mutex);
    bool kept = false;
    for (const HighscoreEntry& entry : scores.entries) {
        kept = kept || entry.name == "CutOff";
    }
    EXPECT_TRUE(kept);
}

} // namespace
