/*
 * Checks the replaceable callbacks for logging and timing that live in one shared ModelServices
 * instance. The tests assign lambdas to that instance and then call the static wrappers, which
 * read them from there. Since the instance outlives a single test, the fixture puts the defaults
 * back afterwards.
 */
#include "game/ModelServices.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class ModelServicesTest : public ::testing::Test
{
protected:
    // The log sink set in the first test captures a local vector by reference, so it must not stay
    // in the shared instance once that test has returned.
    void TearDown() override { ModelServices::instance() = ModelServices::defaults(); }
};

TEST_F(ModelServicesTest, LogFormatsIntoTheSink)
{
    std::vector<std::pair<ModelServices::LogLevel, std::string>> lines;
    ModelServices::instance().log = [&](ModelServices::LogLevel level, const std::string& text) {
        lines.emplace_back(level, text);
    };
    ModelServices::logf(ModelServices::LogLevel::Warn, "[CHALLENGE] Placed %d/%d asteroids for level %d", 3, 5, 5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, ModelServices::LogLevel::Warn);
    EXPECT_EQ(lines[0].second, "[CHALLENGE] Placed 3/5 asteroids for level 5");
}

TEST_F(ModelServicesTest, InjectedClockAndEmptyMembersFallBack)
{
    ModelServices::instance().performanceCounter = [] { return std::uint64_t{1234}; };
    ModelServices::instance().ticksMs = [] { return std::uint32_t{77}; };
    ModelServices::instance().performanceFrequency = [] { return std::uint64_t{0}; };
    EXPECT_EQ(ModelServices::counter(), 1234u);
    EXPECT_EQ(ModelServices::ticks(), 77u);
    EXPECT_GT(ModelServices::frequency(), 0u); // a zero frequency would divide by zero

    // Drops the lambdas set above as well, so the wrappers below have to produce usable values
    // without them.
    ModelServices::instance() = ModelServices{};
    EXPECT_GT(ModelServices::counter(), 0u);
    EXPECT_GT(ModelServices::frequency(), 0u);
    ModelServices::logf(ModelServices::LogLevel::Info, "no sink %s", "set"); // must not crash
}

} // namespace
