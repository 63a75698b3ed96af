/*
 * Checks which driver and renderer names mark a frame as needing pacing, and how long it then
 * waits.
 */
#include "app/FramePacing.h"

#include <gtest/gtest.h>

namespace {

TEST(FramePacing, OnlyHeadlessDriversAndTheSoftwareRendererArePaced)
{
    struct Row
    {
        const char* name;
        const char* driver;
        const char* renderer;
        bool paced;
    };
    // One matching name is enough: dummy with opengl is paced, and so is x11 with software.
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
    // After 10 ms of work 6.67 ms remain, cut to 6 whole milliseconds; after 16.5 less than one
    // remains, giving 0.
    EXPECT_EQ(pacedFrameDelayMs(0.0), 16u);
    EXPECT_EQ(pacedFrameDelayMs(10.0), 6u);
    EXPECT_EQ(pacedFrameDelayMs(16.5), 0u);
    EXPECT_EQ(pacedFrameDelayMs(40.0), 0u); // a slow frame never waits
}

} // namespace
