#include "app/FrameLoop.h"

#include <cstdint>

#include <gtest/gtest.h>

// The loop runs frames until running() fails, reading the clock through its seams only.
TEST(FrameLoop, RunsFramesUntilStoppedOnItsOwnClock)
{
    int frames = 0;
    std::uint64_t now = 0;
    int counterReads = 0;
    FrameLoop loop;
    loop.running = [&] { return frames < 3; };
    loop.frame = [&] {
        ++frames;
        now += 5;
    };
    loop.counter = [&] {
        ++counterReads;
        return now;
    };
    loop.frequency = [] { return std::uint64_t{1000}; };
    loop.presentMs = [] { return 0.0; };
    loop.run();
    EXPECT_EQ(frames, 3);
    EXPECT_GE(counterReads, 4); // once before the first frame, then at least once per frame
}

TEST(FrameLoop, ANotRunningLoopDrawsNoFrame)
{
    int frames = 0;
    FrameLoop loop;
    loop.running = [] { return false; };
    loop.frame = [&] { ++frames; };
    loop.counter = [] { return std::uint64_t{0}; };
    loop.frequency = [] { return std::uint64_t{0}; }; // a zero frequency must not divide by zero
    loop.presentMs = [] { return 0.0; };
    loop.run();
    EXPECT_EQ(frames, 0);
}
