#include "app/PlatformStart.h"

#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/CanvasLayout.h"

// Under SDL's dummy video driver: a canvas-sized window with a renderer, paced (no vertical sync).
TEST(PlatformStart, OpensACanvasSizedWindowAndHoldsItToTheLimit)
{
    PlatformStart started = startPlatform(false);
    ASSERT_TRUE(started.window);
    ASSERT_TRUE(started.renderer);
    EXPECT_TRUE(started.paceFrames);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(started.window.get(), &w, &h);
    EXPECT_EQ(w, kCanvasWidth);
    EXPECT_EQ(h, kCanvasHeight);

    bool leftFullscreen = true;
    EXPECT_FALSE(holdWindowToLimit(started.window.get(), started.windowLimit, w, h, leftFullscreen));
    EXPECT_FALSE(leftFullscreen);

    const TextureLimit small{800, 600};
    EXPECT_TRUE(holdWindowToLimit(started.window.get(), small, w, h, leftFullscreen));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    SDL_GetWindowSize(started.window.get(), &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

TEST(PlatformStart, AHeadlessVideoDriverIsTakenOnlyWhenAskedFor)
{
    struct Case
    {
        const char* driver;
        const char* requested;
        bool usable;
    };
    const Case cases[] = {
        {"x11", nullptr, true},
        {"wayland", "", true},
        {"offscreen", nullptr, false}, // SDL's fall-back when DISPLAY names no server
        {"offscreen", "", false},
        {"offscreen", "x11", false},
        {"dummy", nullptr, false},
        {"evdev", nullptr, false},
        {"offscreen", "offscreen", true},
        {"dummy", "dummy", true},
        {"dummy", "x11,dummy", true},
        {"dummy", "dum", false},
        {"dummy", "dummyx", false},
        {nullptr, nullptr, true}, // no video: the window's creation fails and says why
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver ? c.driver : "(none)") + " / " + (c.requested ? c.requested : "(unset)"));
        EXPECT_EQ(videoDriverShowsOrWasAskedFor(c.driver, c.requested), c.usable);
    }
}
