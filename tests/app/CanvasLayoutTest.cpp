/*
 * Checks how the 1200 x 1000 canvas is fitted into a window, once as a float scale with an origin
 * and once as a rectangle in whole pixels.
 */
#include "app/CanvasLayout.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

struct LayoutCase
{
    const char* name;
    int w;
    int h;
    float scale;
    float originX;
    float originY;
};

// The origin is in canvas units, not pixels. For 1920 x 1080 the scale is 1.08, the window is
// 1777.78 units wide, and half of the 577.78 left over gives 288.89.
TEST(CanvasLayout, ScaleAndOriginTable)
{
    const std::vector<LayoutCase> cases = {
        {"native", 1200, 1000, 1.0f, 0.0f, 0.0f},
        {"full hd: height limits", 1920, 1080, 1.08f, 288.888889f, 0.0f},
        {"tall window: width limits", 600, 1000, 0.5f, 0.0f, 500.0f},
        {"zero-sized window falls back to 1", 0, 0, 1.0f, -600.0f, -500.0f},
        {"zero height falls back to 1", 800, 0, 1.0f, -200.0f, -500.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasLayout layout = computeCanvasLayout(c.w, c.h);
        EXPECT_NEAR(layout.scale, c.scale, 1e-5);
        EXPECT_NEAR(layout.originX, c.originX, 1e-2);
        EXPECT_NEAR(layout.originY, c.originY, 1e-2);
    }
}

// Here the margins are in pixels: 1280 x 720 scales by 0.72 to a width of 864, leaving 208 on
// either side.
TEST(CanvasLayout, PixelRectTable)
{
    struct Case
    {
        const char* name;
        int w;
        int h;
        SDL_Rect rect;
    };
    const Case cases[] = {
        {"native", 1200, 1000, {0, 0, 1200, 1000}},
        {"16:9", 1280, 720, {208, 0, 864, 720}},
        {"full hd", 1920, 1080, {312, 0, 1296, 1080}},
        {"portrait", 1080, 1920, {0, 510, 1080, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SDL_Rect r = canvasPixelRect(c.w, c.h);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.w, c.rect.w);
        EXPECT_EQ(r.h, c.rect.h);
    }
}

} // namespace
