#include "app/FrameLoop.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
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

// With the figures on, each frame's present and the process's CPU time reach the log line apart
// from the main thread's work.
TEST(FrameLoop, FrameFiguresCountThePresentAndTheProcessCpuApart)
{
    std::vector<std::string> lines;
    SDL_LogOutputFunction oldLog = nullptr;
    void* oldData = nullptr;
    SDL_LogGetOutputFunction(&oldLog, &oldData);
    SDL_LogSetOutputFunction(
        [](void* data, int, SDL_LogPriority, const char* message) {
            static_cast<std::vector<std::string>*>(data)->emplace_back(message);
        },
        &lines);
    setenv("NEBULOCK_FRAME_STATS", "1", 1);
    int frames = 0;
    std::uint64_t now = 0;
    double cpu = 0.0;
    FrameLoop loop;
    loop.running = [&] { return frames < 400; };
    loop.frame = [&] {
        ++frames;
        now += 16; // 1 ms of work and 15 ms in the present
        cpu += 24.0;
    };
    loop.counter = [&] { return now; };
    loop.frequency = [] { return std::uint64_t{1000}; };
    loop.presentMs = [] { return 15.0; };
    loop.processCpuMs = [&] { return cpu; };
    loop.run();
    unsetenv("NEBULOCK_FRAME_STATS");
    SDL_LogSetOutputFunction(oldLog, oldData);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("main thread 1.00 ms median"), std::string::npos) << lines.front();
    EXPECT_NE(lines.front().find("present 15.00 ms median"), std::string::npos) << lines.front();
    EXPECT_NE(lines.front().find("process CPU 24.00 ms a frame, 1.50 cores"), std::string::npos) << lines.front();
}
