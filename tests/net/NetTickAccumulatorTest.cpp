#include "net/NetTickAccumulator.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(NetTickAccumulatorTest, FrameTimesBecomeTicksInExactDoubles)
{
    struct Row
    {
        const char* name;
        double startMs; // left in the accumulator by earlier frames
        double frameMs;
        int ticks;
        double leftMs;
    };
    const Row rows[] = {
        // 6 x 1000/60 lies just above 100 in doubles, so a 100 ms frame is 5 ticks.
        {"100 ms", 0.0, 100.0, 5, 16.666666666666647},
        // Eight ticks of time, but repeated subtraction leaves just under a tick after seven
        // (the same remainder as the 100 ms frame).
        {"at the ceiling", 133.33333333333334, 0.0, 7, 16.666666666666647},
        {"500 ms is capped to the ceiling first", 0.0, 500.0, 7, 16.666666666666647},
        {"two ticks", 0.0, 33.333333333333336, 2, 0.0},
        {"one frame at 60 Hz", 0.0, 16.667, 1, 0.0003333333333337407},
        {"one frame at 144 Hz", 0.0, 6.944, 0, 6.944},
        {"a negative frame adds nothing", 10.0, -5.0, 0, 10.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NetTickAccumulator acc;
        if (row.startMs > 0.0) {
            acc.beginFrame(row.startMs);
        }
        acc.beginFrame(row.frameMs);
        int ticks = 0;
        while (acc.tickDue()) {
            acc.consumeTick();
            ++ticks;
        }
        EXPECT_EQ(ticks, row.ticks);
        EXPECT_EQ(acc.pendingMs(), row.leftMs);
    }
}

TEST(NetTickAccumulatorTest, AStallKeepsTheTimeUpToTheCeiling)
{
    NetTickAccumulator acc;
    // Stalled frames consume nothing: the time waits for the peer's byte.
    for (int frame = 0; frame < 5; ++frame) {
        acc.beginFrame(16.667);
    }
    EXPECT_DOUBLE_EQ(acc.pendingMs(), 5 * 16.667);
    for (int frame = 0; frame < 10; ++frame) {
        acc.beginFrame(16.667);
    }
    EXPECT_EQ(acc.pendingMs(), NetTickAccumulator::maxBacklogMs);
    EXPECT_EQ(NetTickAccumulator::maxBacklogMs, 133.33333333333334);
    // Once the byte is there, at most eight ticks run in one frame.
    acc.beginFrame(100.0);
    int ticks = 0;
    while (acc.tickDue()) {
        acc.consumeTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 7);
    EXPECT_EQ(acc.ticksThisFrame(), 7);
    acc.reset();
    EXPECT_EQ(acc.pendingMs(), 0.0);
}

TEST(NetTickAccumulatorTest, NeverMoreThanEightTicksAFrame)
{
    NetTickAccumulator acc;
    acc.beginFrame(16.0);
    acc.beginFrame(200.0);
    int ticks = 0;
    while (acc.tickDue()) {
        acc.consumeTick();
        ++ticks;
    }
    EXPECT_LE(ticks, NetTickAccumulator::maxTicksPerFrame);
}

} // namespace
