/*
 * Starts the platform and checks the window's size, then applies a texture limit twice: the one
 * found at the start leaves the window alone, a smaller one shrinks it.
 */
#include "app/PlatformStart.h"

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

    // Starts as true to show that the call writes the flag even when it resizes nothing.
    bool leftFullscreen = true;
    EXPECT_FALSE(holdWindowToLimit(started.window.get(), started.windowLimit, w, h, leftFullscreen));
    EXPECT_FALSE(leftFullscreen);

    const TextureLimit small{800, 600};
    EXPECT_TRUE(holdWindowToLimit(started.window.get(), small, w, h, leftFullscreen));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // Asks SDL again, since w and h alone would not prove that the window itself changed.
    SDL_GetWindowSize(started.window.get(), &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}
