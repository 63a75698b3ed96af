/*
 * Pins the numbers that scoring, levels, falling speed and turning depend on. Functions are
 * checked at the edges of their ranges, where a wrong comparison or a missing clamp would show,
 * and the tables are compared entry by entry with copies written out here. A deliberate change to
 * a rule therefore has to be made in both places.
 */
#include "game/RuleTables.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct LevelCase
{
    int startLevel;
    int lines;
    int level;
};

TEST(RuleTablesTest, LevelForLines)
{
    // The start level holds until the lines reach ten times the next level, and after that each
    // ten lines add one. From start 5, 59 lines still give 5, 60 give 6 and 70 give 7.
    const LevelCase cases[] = {
        {0, 0, 0},  {0, 9, 0},  {0, 10, 1}, {0, 19, 1}, {0, 20, 2}, {0, 29, 2},   {5, 0, 5},
        {5, 59, 5}, {5, 60, 6}, {5, 69, 6}, {5, 70, 7}, {9, 99, 9}, {9, 100, 10}, {29, 300, 30},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.startLevel) + " lines " + std::to_string(c.lines));
        EXPECT_EQ(levelForLines(c.startLevel, c.lines), c.level);
    }
}

struct GravityCase
{
    int level;
    double factor;
    double ms;
};

TEST(RuleTablesTest, GravityIntervalClampsLevelAndScales)
{
    // Levels outside the table take the nearest end: -1 gives the same interval as 0, and 30 the
    // same as 29. The factor stretches the interval, so 2.0 doubles the milliseconds and makes
    // pieces fall at half the speed.
    const GravityCase cases[] = {
        {-1, 1.0, 798.68483230946381}, {0, 1.0, 798.68483230946381},  {9, 1.0, 99.835604038682976},
        {29, 1.0, 16.639267339780496}, {30, 1.0, 16.639267339780496}, {-1, 2.0, 1597.3696646189276},
        {0, 2.0, 1597.3696646189276},  {9, 2.0, 199.67120807736595},  {29, 2.0, 33.278534679560992},
        {30, 2.0, 33.278534679560992},
    };
    for (const GravityCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " factor " + std::to_string(c.factor));
        EXPECT_DOUBLE_EQ(gravityIntervalMs(c.level, c.factor), c.ms);
    }
    // The product is taken in the stated order, so the result is exactly this expression.
    EXPECT_EQ(gravityIntervalMs(3, 2.0), 33.0 * 1.0 * gravityFrameMs * 2.0);
}

TEST(RuleTablesTest, GravityTableFrames)
{
    // Indexed by level, from 48 frames per row at level 0 down to 1 at level 29.
    const int frames[gravityLevels] = {48, 43, 38, 33, 28, 23, 18, 13, 8, 6, 5, 5, 5, 4, 4,
                                       4,  3,  3,  3,  2,  2,  2,  2,  2, 2, 2, 2, 2, 2, 1};
    for (int level = 0; level < gravityLevels; ++level) {
        EXPECT_EQ(levelGravityTable[static_cast<std::size_t>(level)].framesPerRow, frames[level]) << level;
        EXPECT_EQ(levelGravityTable[static_cast<std::size_t>(level)].multiplier, 1.0) << level;
    }
}

TEST(RuleTablesTest, LineClearPoints)
{
    // Indexed by the number of rows cleared. Zero and five rows score nothing, and -1 is checked
    // apart because it can't index this array.
    const int expected[] = {0, 40, 100, 300, 1200, 0};
    for (int rows = 0; rows <= 5; ++rows) {
        EXPECT_EQ(lineClearPoints(rows), expected[rows]) << rows << " rows";
    }
    EXPECT_EQ(lineClearPoints(-1), 0);
}

TEST(RuleTablesTest, KickListsStartWithTurnInPlace)
{
    EXPECT_EQ(kickOffsets.size(), 7u);
    EXPECT_EQ(iKickOffsets.size(), 13u);
    EXPECT_EQ(kickOffsets[0].dx, 0);
    EXPECT_EQ(kickOffsets[0].dy, 0);
    EXPECT_EQ(kickOffsets[6].dy, 1);
    EXPECT_EQ(iKickOffsets[9].dx, 1);
    EXPECT_EQ(iKickOffsets[9].dy, 2);
}

// Every candidate and its place in the order: a turn takes the first that fits, so a swapped pair
// changes where pieces end up.
TEST(RuleTablesTest, KickListsInOrder)
{
    const std::vector<std::pair<int, int>> kicks = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}, {0, 1}};
    // Sideways moves of two columns come before those of one, the reverse of what might be
    // expected from the shorter list.
    const std::vector<std::pair<int, int>> iKicks = {{0, 0},   {-2, 0}, {2, 0}, {-1, 0}, {1, 0},  {0, -1}, {0, 1},
                                                     {-2, -1}, {2, -1}, {1, 2}, {-1, 2}, {-2, 1}, {2, 1}};
    // Must stop the test on a mismatch, because the loop indexes kickOffsets up to the size of the
    // expected list and would run past the end of a shorter one.
    ASSERT_EQ(kickOffsets.size(), kicks.size());
    for (std::size_t i = 0; i < kicks.size(); ++i) {
        EXPECT_EQ(std::make_pair(kickOffsets[i].dx, kickOffsets[i].dy), kicks[i]) << "kick " << i;
    }
    ASSERT_EQ(iKickOffsets.size(), iKicks.size());
    for (std::size_t i = 0; i < iKicks.size(); ++i) {
        EXPECT_EQ(std::make_pair(iKickOffsets[i].dx, iKickOffsets[i].dy), iKicks[i]) << "I kick " << i;
    }
}

} // namespace
