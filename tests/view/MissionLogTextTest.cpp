/*
 * Checks the short text chosen for a level number: some levels have a text of their own, others
 * share one with their band, and numbers outside 1 to 100 take the text of the nearest end.
 */
#include "view/MissionLogText.h"

#include <gtest/gtest.h>

namespace {

TEST(MissionLogText, LevelsTakeTheirOwnOrTheirBandsText)
{
    struct Case
    {
        int level;
        const char* text;
    };
    // The cases sit on both sides of the borders: 10 and 11 fall into different bands, while 25
    // has its own text between 24 and 26.
    const Case cases[] = {
        {1, "Launch log: training run, light debris ahead."},
        {0, "Launch log: training run, light debris ahead."},
        {-5, "Launch log: training run, light debris ahead."},
        {2, "Training sector: minimal drift, keep sensors warm."},
        {10, "Clear lanes ahead: focus on smooth rotations."},
        {11, "Asteroid belt thickening; micro-impacts likely."},
        {24, "Warning: overlapping paths, reduce horizontal drift."},
        {25, "Checkpoint: dense field reported, shields ready."},
        {26, "Unstable sector: abandoned relays drifting erratic."},
        {50, "Midway brief: hull stress rising, stay sharp."},
        {60, "Core shards are brittle; expect sudden splits."},
        {61, "Critical zone: alarms pinned, route unstable."},
        {75, "Emergency corridor: comms unstable, proceed blind."},
        {99, "Black sector: map useless, fly by instinct."},
        {100, "Final anomaly: unknown mass ahead, hold course."},
        {101, "Final anomaly: unknown mass ahead, hold course."},
        {500, "Final anomaly: unknown mass ahead, hold course."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(missionLogForLevel(c.level), c.text);
    }
}

TEST(MissionLogText, EveryLevelHasAText)
{
    // Looks for holes between the bands, which the selected cases above could miss.
    for (int level = 1; level <= 100; ++level) {
        SCOPED_TRACE(level);
        EXPECT_FALSE(missionLogForLevel(level).empty());
    }
}

} // namespace
