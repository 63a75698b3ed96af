/*
 * Checks the drawing helpers that can run without a renderer: where the canvas starts in a window,
 * which font is picked and how large a text is. Choosing a font needs only addresses, while
 * measuring loads a real one through SDL_ttf.
 */
#include "states/ScreenDraw.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "app/StateContext.h"
#include "graphics/Font.h"
#include "graphics/GraphicsTestSupport.h"

namespace {

TEST(ScreenDrawTest, CanvasOriginCentresTheCanvas)
{
    struct Row
    {
        const char* name;
        int w, h;
        float scale;
        float ox, oy;
    };
    // The origin is half the space left beside the scaled 1200 x 1000 canvas, divided by the
    // scale. For the wide window that is (1920 - 1200 * 1.08) / 2 / 1.08 = 288.889. A scale of 0
    // gives 0 instead of a division by zero.
    const Row rows[] = {
        {"the canvas itself", 1200, 1000, 1.0f, 0.0f, 0.0f}, {"a wide window", 1920, 1080, 1.08f, 288.889f, 0.0f},
        {"a tall window", 1200, 1400, 1.0f, 0.0f, 200.0f},   {"a small window", 600, 600, 0.5f, 0.0f, 100.0f},
        {"no scale yet", 1200, 1000, 0.0f, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SDL_FPoint o = ScreenDraw::canvasOrigin(row.scale, SDL_Rect{0, 0, row.w, row.h});
        EXPECT_NEAR(o.x, row.ox, 0.001f);
        EXPECT_NEAR(o.y, row.oy, 0.001f);
    }
}

TEST(ScreenDrawTest, FontsFallBackToTheOther)
{
    // Neither font is loaded, as only their addresses are compared.
    Font text;
    Font pixel;
    StateContext ctx;
    EXPECT_EQ(ScreenDraw::pickFont(&ctx, false), nullptr);
    ctx.pixelFont = &pixel;
    EXPECT_EQ(ScreenDraw::pickFont(&ctx, false), &pixel);
    ctx.font = &text;
    EXPECT_EQ(ScreenDraw::pickFont(&ctx, false), &text);
    EXPECT_EQ(ScreenDraw::pickFont(&ctx, true), &pixel);
    ctx.pixelFont = nullptr;
    EXPECT_EQ(ScreenDraw::pickFont(&ctx, true), &text);
    EXPECT_EQ(ScreenDraw::pickFont(nullptr, true), nullptr);
    const SDL_Point none = ScreenDraw::measure(nullptr, "text", 1.0f);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

// Both forms of measure give the font's size, and 0 x 0 without a font, whatever the out values
// held before.
TEST(ScreenDrawTest, MeasureGivesTheFontsSizeOrNothing)
{
    ASSERT_EQ(TTF_Init(), 0);
    {
        // The inner scope destroys the font before TTF_Quit(), since SDL_ttf must still be running
        // when a font is closed.
        Font font;
        font.init(graphics_test::kDejaVuSans, 20);
        int fw = 0;
        int fh = 0;
        font.measureText("SCORES", 1.0f, &fw, &fh);
        ASSERT_GT(fw, 0);
        struct Row
        {
            const char* name;
            Font* font;
            int w, h;
        };
        const Row rows[] = {{"a font", &font, fw, fh}, {"no font", nullptr, 0, 0}};
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const SDL_Point size = ScreenDraw::measure(row.font, "SCORES", 1.0f);
            EXPECT_EQ(size.x, row.w);
            EXPECT_EQ(size.y, row.h);
            // No size is negative, so a 0 afterwards proves that the call wrote it.
            int w = -7;
            int h = -7;
            ScreenDraw::measure(row.font, "SCORES", 1.0f, &w, &h);
            EXPECT_EQ(w, row.w);
            EXPECT_EQ(h, row.h);
        }
    }
    TTF_Quit();
}

} // namespace
