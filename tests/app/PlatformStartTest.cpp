/*
 * Opens real SDL windows through startPlatform and checks that holdWindowToLimit keeps their size
 * between the minimum and a texture limit. That function both resizes the window and writes the
 * resulting size to w and h, so the tests check the variables first and then ask SDL. Two tables
 * cover the decisions that need no window: which video driver is accepted and how many raster
 * threads to set.
 */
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

    // Starts as true so that the false checked below must have been written by the call.
    bool leftFullscreen = true;
    EXPECT_EQ(holdWindowToLimit(started.window.get(), started.windowLimit, w, h, leftFullscreen), WindowHold::Within);
    EXPECT_FALSE(leftFullscreen);

    const TextureLimit small{800, 600};
    EXPECT_EQ(holdWindowToLimit(started.window.get(), small, w, h, leftFullscreen), WindowHold::TooLarge);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // Read again from SDL, to show that the window itself was resized and not only the two
    // variables.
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
    // A driver that shows windows passes without a request, a headless one only if the request
    // names it. The request is a comma-separated list compared item by item: "x11,dummy" contains
    // "dummy", while "dum" and "dummyx" do not match it. An empty request counts as none.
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

TEST(PlatformStart, TheWindowKeepsItsMinimumSize)
{
    PlatformStart started = startPlatform(false);
    ASSERT_TRUE(started.window);
    SDL_Window* window = started.window.get();
    int minW = 0;
    int minH = 0;
    SDL_GetWindowMinimumSize(window, &minW, &minH);
    EXPECT_EQ(minW, kMinWindowWidth);
    EXPECT_EQ(minH, kMinWindowHeight);
    // The quit dialog, at its smallest scale of 0.8, fits that window.
    EXPECT_LE(740.0 * 0.8, kMinWindowWidth);
    // The scaled dialog measures 592 x 304, so the minimum must not drop below that.
    EXPECT_LE(380.0 * 0.8, kMinWindowHeight);

    SDL_SetWindowSize(window, 400, 300);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_GE(w, kMinWindowWidth);
    EXPECT_GE(h, kMinWindowHeight);

    // Where no window manager holds the minimum, a smaller size reported by the events is set back.
    SDL_SetWindowMinimumSize(window, 1, 1);
    // With the minimum lowered, SDL lets this size through. w and h still hold the size from
    // before, so TooSmall can come only from the size the function reads from the window.
    SDL_SetWindowSize(window, 400, 300);
    bool leftFullscreen = true;
    EXPECT_EQ(holdWindowToLimit(window, started.windowLimit, w, h, leftFullscreen), WindowHold::TooSmall)
        << "drawn on: only a window too large is not";
    EXPECT_FALSE(leftFullscreen);
    EXPECT_EQ(w, kMinWindowWidth);
    EXPECT_EQ(h, kMinWindowHeight);
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, kMinWindowWidth);
    EXPECT_EQ(h, kMinWindowHeight);
    // The size is now corrected, so a second call finds nothing to do.
    EXPECT_EQ(holdWindowToLimit(window, started.windowLimit, w, h, leftFullscreen), WindowHold::Within);
}

TEST(PlatformStart, SoftwareGlRasterThreadsAreCappedUnlessTheUserChoseThem)
{
    struct Case
    {
        const char* current;
        unsigned cores;
        std::string expected;
    };
    // The result is the smaller of the core count and the default, so one core gives "1"; a count
    // of 0 takes the default. An empty result means the variable is left as it is.
    const Case cases[] = {
        {nullptr, 15, std::to_string(kDefaultRasterThreads)},
        {nullptr, 0, std::to_string(kDefaultRasterThreads)}, // core count unknown
        {nullptr, 1, "1"},
        {nullptr, kDefaultRasterThreads, std::to_string(kDefaultRasterThreads)},
        {"8", 15, ""},
        {"0", 15, ""},
        {"", 15, ""}, // set, even if empty: the user's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current ? c.current : "(unset)") + " / " + std::to_string(c.cores));
        EXPECT_EQ(rasterThreadsToSet(c.current, c.cores), c.expected);
    }
}
