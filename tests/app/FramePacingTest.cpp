/*
 * Tables for the three calculations behind frame timing: whether a driver and renderer pair needs
 * pacing, how long a paced frame still waits, and how far a frame steps the game.
 */
#include "app/FramePacing.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

// Either name alone is enough to ask for pacing, and null names count as not paced.
TEST(FramePacing, OnlyHeadlessDriversAndTheSoftwareRendererArePaced)
{
    struct Row
    {
        const char* name;
        const char* driver;
        const char* renderer;
        bool paced;
    };
    const Row rows[] = {
        {"x11 with a GPU renderer", "x11", "opengl", false},
        {"wayland", "wayland", "opengles2", false},
        {"dummy video driver", "dummy", "opengl", true},
        {"offscreen video driver", "offscreen", "opengl", true},
        {"software renderer on a display", "x11", "software", true},
        {"no names at all", nullptr, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(presentsWithoutVsync(row.driver, row.renderer), row.paced);
    }
}

TEST(FramePacing, APacedFrameWaitsOutTheRestOfOneSixtiethOfASecond)
{
    EXPECT_EQ(pacedFrameDelayMs(0.0), 16u);
    EXPECT_EQ(pacedFrameDelayMs(10.0), 6u);
    EXPECT_EQ(pacedFrameDelayMs(16.5), 0u);
    EXPECT_EQ(pacedFrameDelayMs(40.0), 0u); // a slow frame never waits
}

// Ticks become milliseconds through the frequency: 16667 ticks at 1000000 a second are 16.667 ms.
// A counter running backwards must give the 100 ms cap, not a negative step, and a zero frequency
// must still yield a number.
TEST(FramePacing, AFrameStepsByItsElapsedTimeUpToOneTenthOfASecond)
{
    struct Row
    {
        const char* name;
        std::uint64_t now;
        std::uint64_t last;
        std::uint64_t frequency;
        double ms;
    };
    const Row rows[] = {
        {"one frame at 60 Hz", 1016667, 1000000, 1000000, 16.667},
        {"exactly the cap", 200000, 100000, 1000000, 100.0},
        {"a stall of a quarter second", 1250, 1000, 1000, 100.0},
        {"a stall of five seconds", 5000000000, 0, 1000000000, 100.0},
        {"no time at all", 777, 777, 1000, 0.0},
        {"a zero frequency counts as one a second", 3, 3, 0, 0.0},
        {"a counter that went back", 10, 20, 1000, 100.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(frameStepMs(row.now, row.last, row.frequency), row.ms, 1e-9);
    }
}

} // namespace
