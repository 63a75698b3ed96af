#include "app/FrameLoop.h"

#include <cstdint>
#include <vector>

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

// A frame nobody saw presented nothing: the loop waits for events instead, for the rest of a
// 60 Hz frame at most, and never longer than that; a seen frame does not wait there.
TEST(FrameLoop, UnseenFramesWaitForEventsInsteadOfPresenting)
{
    struct Row
    {
        const char* name;
        bool shown;
        double frameMs;
        int waits;
        int minTimeout;
        int maxTimeout;
    };
    const Row rows[] = {
        {"hidden, quick frame", false, 2.0, 3, 14, 16},
        {"hidden, slow frame", false, 40.0, 3, 1, 1},
        {"shown", true, 2.0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int frames = 0;
        std::uint64_t now = 0;
        std::vector<int> timeouts;
        FrameLoop loop;
        loop.running = [&] { return frames < 3; };
        loop.frame = [&] {
            ++frames;
            now += static_cast<std::uint64_t>(row.frameMs * 1000.0);
        };
        loop.counter = [&] { return now; };
        loop.frequency = [] { return std::uint64_t{1000000}; };
        loop.presentMs = [] { return 0.0; };
        loop.windowShown = [&] { return row.shown; };
        loop.waitForEvents = [&](int timeoutMs) { timeouts.push_back(timeoutMs); };
        loop.paceFrames = true;
        loop.run();
        EXPECT_EQ(static_cast<int>(timeouts.size()), row.waits);
        for (const int t : timeouts) {
            EXPECT_GE(t, row.minTimeout);
            EXPECT_LE(t, row.maxTimeout);
        }
    }
}
