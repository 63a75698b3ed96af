/*
 * Checks the auto-repeat of a held move key frame by frame: an immediate step, a 170 ms wait, then
 * a step every 40 ms. Most cases feed timed key segments through one state, so held keys and the
 * timer carry over from segment to segment. The rest step the state directly, to watch frame
 * rounding at 60 Hz and the clearing of the state.
 */
#include "game/CoopMoveState.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Segment
{
    double ms;
    bool left;
    bool right;
};

struct Move
{
    int atMs;
    int dir;
    bool operator==(const Move&) const = default;
};

// Plays held-key segments at a fixed frame time and lists every move with its frame time.
std::vector<Move> play(const std::vector<Segment>& segments, double dtMs)
{
    CoopMoveState state;
    std::vector<Move> moves;
    double t = 0.0;
    for (const Segment& s : segments) {
        // Time runs on across segments. The small margin stops an extra frame when the summed
        // frame times land just below the end.
        for (double end = t + s.ms; t < end - 1e-9; t += dtMs) {
            if (const int dir = stepHeldMove(state, s.left, s.right, dtMs)) {
                moves.push_back({static_cast<int>(t + 0.5), dir});
            }
        }
    }
    return moves;
}

struct RepeatRow
{
    const char* name;
    std::vector<Segment> segments;
    std::vector<Move> moves;
};

TEST(CoopMoveStateTest, RepeatRuleTable)
{
    const std::vector<RepeatRow> rows = {
        {"tap moves once at once", {{10, true, false}, {500, false, false}}, {{0, -1}}},
        {"hold repeats after the delay, then every 40 ms",
         {{300, true, false}},
         {{0, -1}, {170, -1}, {210, -1}, {250, -1}, {290, -1}}},
        {"hold right", {{260, false, true}}, {{0, 1}, {170, 1}, {210, 1}, {250, 1}}},
        {"both held stop every move", {{400, true, true}}, {}},
        // The right key counts as already held and the timer is 0: it moves at once and repeats,
        // the 10 ms frame carried over into the first interval.
        {"releasing one of both keys",
         {{100, true, false}, {100, true, true}, {100, false, true}},
         {{0, -1}, {200, 1}, {230, 1}, {270, 1}}},
        {"left to right in one frame restarts the delay",
         {{100, true, false}, {300, false, true}},
         {{0, -1}, {100, 1}, {270, 1}, {310, 1}, {350, 1}, {390, 1}}},
        {"release and press again restarts the delay",
         {{100, true, false}, {10, false, false}, {200, true, false}},
         {{0, -1}, {110, -1}, {280, -1}}},
        {"neither key", {{500, false, false}}, {}},
    };
    for (const RepeatRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(play(row.segments, 10.0), row.moves);
    }
}

TEST(CoopMoveStateTest, AtSixtyFramesRepeatsEverySecondOrThirdFrame)
{
    // The timer keeps what a frame overshoots. After 11 frames 183.3 ms have passed, 13.3 too
    // many, so the next step is due in 26.7 ms and comes 2 frames later. As 40 ms is 2.4 frames,
    // the gaps vary between 2 and 3.
    const double dt = 1000.0 / 60.0;
    CoopMoveState state;
    std::vector<int> moveFrames;
    for (int frame = 0; frame < 60; ++frame) {
        if (stepHeldMove(state, true, false, dt) != 0) {
            moveFrames.push_back(frame);
        }
    }
    ASSERT_GE(moveFrames.size(), 3u);
    EXPECT_EQ(moveFrames[0], 0);
    EXPECT_EQ(moveFrames[1], 11); // 170 ms = 10.2 frames
    for (std::size_t i = 2; i < moveFrames.size(); ++i) {
        const int gap = moveFrames[i] - moveFrames[i - 1];
        EXPECT_TRUE(gap == 2 || gap == 3) << "gap " << gap << " before move " << i;
    }
}

TEST(CoopMoveStateTest, ClearForgetsKeysAndTimer)
{
    CoopMoveState state;
    // This press starts the 170 ms wait. Without the clear, the same key 10 ms later would still
    // be waiting and return 0, not -1.
    stepHeldMove(state, true, false, 10);
    clearHeldMove(state);
    EXPECT_FALSE(state.prevLeft);
    EXPECT_FALSE(state.prevRight);
    EXPECT_EQ(state.timer, 0.0);
    EXPECT_EQ(stepHeldMove(state, true, false, 10), -1); // a fresh press again
}

} // namespace
