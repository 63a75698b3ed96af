/*
 * Checks the shared drawing helpers of the UI in two ways. The plain tests call pure functions for
 * text scale, body colour and header rectangle and compare the returned numbers. The pixel tests
 * draw into a 400 x 300 software canvas and read the result back as packed words with red in the
 * top byte, then green, blue and alpha. They count on a canvas that starts out black, so untouched
 * pixels show that nothing was drawn, and they clear it themselves where another background or a
 * second drawing is needed.
 */
#include "states/UiDraw.h"

#include <algorithm>
#include <cstddef>

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/GraphicsTestSupport.h"

namespace {

using graphics_test::rgba;

TEST(UiDraw, ButtonTextScaleFollowsTheButtonHeight)
{
    struct Row
    {
        float h;
        float scale;
    };
    // A height of exactly 40 still takes the small scale and 40.5 the next one. The steps to 1.1
    // and 1.2 are only bracketed, between 54 and 60 and between 70 and 72, so moving them inside
    // those gaps goes unnoticed here.
    const Row rows[] = {{30, 0.9f}, {40, 0.9f}, {40.5f, 1.0f}, {48, 1.0f},
                        {54, 1.0f}, {60, 1.1f}, {70, 1.1f},    {72, 1.2f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.h);
        EXPECT_FLOAT_EQ(UiDraw::buttonTextScale(row.h), row.scale);
    }
}

TEST(UiDraw, HoverBrightensTheBodyUnlessSelected)
{
    struct Row
    {
        const char* name;
        SDL_Color fill;
        bool hovered;
        bool selected;
        SDL_Color body;
    };
    // Hover adds 40 to each colour channel and stops at 255: 20 becomes 60, while 230 + 40 = 270
    // is capped. Alpha stays as given, and selection cancels the brightening even under the mouse.
    const Row rows[] = {
        {"idle", {20, 30, 42, 160}, false, false, {20, 30, 42, 160}},
        {"hovered", {20, 30, 42, 160}, true, false, {60, 70, 82, 160}},
        {"hovered, capped", {230, 240, 250, 9}, true, false, {255, 255, 255, 9}},
        {"selected and hovered", {20, 30, 42, 160}, true, true, {20, 30, 42, 160}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SDL_Color c = UiDraw::buttonBodyColor(row.fill, row.hovered, row.selected);
        EXPECT_EQ(c.r, row.body.r);
        EXPECT_EQ(c.g, row.body.g);
        EXPECT_EQ(c.b, row.body.b);
        EXPECT_EQ(c.a, row.body.a);
    }
}

TEST(UiDraw, HeaderImageIsAtMostSixtyPercentWideAndNeverEnlarged)
{
    // The limit is 0.6 * 1200 = 720, so the 1000 wide image shrinks by 0.72 and its height goes
    // from 200 to 144. Centring gives x = (1200 - 720) / 2 = 240.
    const SDL_FRect wide = UiDraw::panelHeaderImageRect(1200, 1000, 0, 0, 1000, 200);
    EXPECT_FLOAT_EQ(wide.w, 720);
    EXPECT_FLOAT_EQ(wide.h, 144);
    EXPECT_FLOAT_EQ(wide.x, 240);
    EXPECT_FLOAT_EQ(wide.y, 50);
    // 300 is below the 720 limit, so the size stays. The offsets are added after centring: x = 100
    // + (1200 - 300) / 2, and y keeps the same 50 as above despite the other image height.
    const SDL_FRect small = UiDraw::panelHeaderImageRect(1200, 1000, 100, 20, 300, 90);
    EXPECT_FLOAT_EQ(small.w, 300);
    EXPECT_FLOAT_EQ(small.h, 90);
    EXPECT_FLOAT_EQ(small.x, 100 + 450);
    EXPECT_FLOAT_EQ(small.y, 20 + 50);
}

class UiDrawPixels : public graphics_test::FontCanvasTest
{
protected:
    UiDrawPixels() : FontCanvasTest(400, 300, 20) {}

    bool allBlack() const
    {
        for (Uint32 p : target->pixels()) {
            if (p != rgba(0, 0, 0)) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(UiDrawPixels, GlowPanelIsInvisibleAtZeroAndOpaqueAtOne)
{
    const SDL_FRect rect{50, 50, 200, 100};
    UiDraw::drawGlowPanel(target->get(), rect, 0.0f);
    EXPECT_TRUE(allBlack());

    // On white, a panel that is not fully opaque would let the background through and miss the
    // exact colours below.
    target->clear(255, 255, 255);
    UiDraw::drawGlowPanel(target->get(), rect, 1.0f);
    EXPECT_EQ(target->pixel(150, 100), rgba(18, 30, 52));
    EXPECT_EQ(target->pixel(50, 50), rgba(70, 120, 210)); // border
}

TEST_F(UiDrawPixels, SelectedButtonGetsTheHaloAndThePlainFill)
{
    const SDL_Color fill{20, 30, 42, 255};
    const SDL_Color glow{120, 220, 255, 255};
    // Hovered as well as selected: the unchanged fill at the centre shows that selection wins, as
    // hover would give (60, 70, 82).
    UiDraw::drawButton(target->get(), nullptr, 200, 150, 100, 40, "X", true, true, fill, glow, false, nullptr);
    EXPECT_EQ(target->pixel(200, 150), rgba(20, 30, 42));
    // The halo (255, 220, 0, 110) shows between the button's frame and its glow outlines.
    const Uint32 halo = target->pixel(200 - 50 - 4, 150);
    // Alpha 110 over black leaves a red of about 110. Blue must be 0, which tells the halo from
    // the glow colour with its blue of 255.
    EXPECT_GT(halo >> 24, 90u);
    EXPECT_EQ((halo >> 8) & 0xFF, 0u);
}

TEST_F(UiDrawPixels, IdleFlatButtonShowsOnlyItsLabel)
{
    const SDL_Color fill{20, 30, 42, 255};
    const SDL_Color glow{120, 220, 255, 255};
    // Without a font no label can appear, so an idle flat button must leave the canvas untouched;
    // hovering alone then makes it draw something.
    UiDraw::drawButton(target->get(), nullptr, 200, 150, 100, 40, "X", false, false, fill, glow, true, nullptr);
    EXPECT_TRUE(allBlack());
    UiDraw::drawButton(target->get(), nullptr, 200, 150, 100, 40, "X", true, false, fill, glow, true, nullptr);
    EXPECT_FALSE(allBlack());
}

TEST_F(UiDrawPixels, LabelIsCentredAndShadowed)
{
    // Fill and glow have zero alpha, so the label supplies the bright pixels measured below.
    const SDL_Color fill{0, 0, 0, 0};
    const SDL_Color glow{0, 0, 0, 0};
    UiDraw::drawButton(target->get(), &font, 200, 150, 200, 48, "MMMM", false, false, fill, glow, true, nullptr);
    // The bounds start outside the canvas, so the first match replaces them and maxX stays -1 if
    // there is none.
    int minX = 400, maxX = -1, minY = 300, maxY = -1;
    const auto px = target->pixels();
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            const Uint32 p = px[y * 400 + x];
            // High red and green select the white glyphs and leave out dark shadow pixels and
            // faint edges.
            if ((p >> 24) > 200 && ((p >> 16) & 0xFF) > 200) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    ASSERT_GE(maxX, 0) << "no white label";
    EXPECT_NEAR((minX + maxX) / 2.0, 200.0, 4.0);
    EXPECT_NEAR((minY + maxY) / 2.0, 150.0, 6.0);
}

TEST_F(UiDrawPixels, NothingWithoutRendererOrImageOrFont)
{
    UiDraw::drawGlowPanel(nullptr, SDL_FRect{0, 0, 10, 10}, 1.0f);
    UiDraw::drawButton(nullptr, &font, 0, 0, 10, 10, "A", true, true, {}, {}, false, nullptr);
    UiDraw::drawPanelHeaderImage(target->get(), nullptr, 400, 300, 0, 0, 10, 10);
    UiDraw::drawSettingsPopup(target->get(), nullptr, 400, 300, true, true);
    drawSpacedText(nullptr, target->get(), 0, 0, "AB", 1.0f, {255, 255, 255, 255}, 2.0f);
    EXPECT_TRUE(allBlack());
}

TEST_F(UiDrawPixels, SettingsPopupDimsAndFramesTheCentre)
{
    target->clear(200, 200, 200);
    UiDraw::drawSettingsPopup(target->get(), &font, 400, 300, true, false);
    EXPECT_NEAR(static_cast<int>(target->pixel(2, 2) >> 24), 100, 2); // dimmed by half
    EXPECT_EQ(target->pixel(25 - 2, 20 - 2), rgba(100, 120, 160));    // frame, px = 25, py = 20
    // This point lies 10 pixels inside the far corner of the 350 x 260 panel, so it checks the
    // panel's size as well as its colour.
    EXPECT_EQ(target->pixel(25 + 340, 20 + 250), rgba(40, 50, 70));
}

// Each value ("OFF" in red) starts right of its label's ink at every font size, and at its usual
// place where the label is narrow enough.
TEST(UiDrawSettingsPopup, ValuesStandAfterTheirLabels)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    struct Row
    {
        const char* name;
        int points;
    };
    const Row rows[] = {{"small", 8}, {"medium", 12}, {"large", 17}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Font font;
        font.init(graphics_test::kDejaVuSans, row.points);
        graphics_test::SoftwareTarget target(400, 300);
        target.clear(0, 0, 0);
        UiDraw::drawSettingsPopup(target.get(), &font, 400, 300, false, false);
        const auto px = target.pixels();
        const float left = 25.0f; // px = (400 - 350) / 2, py = (300 - 260) / 2
        const float top = 20.0f;
        struct Line
        {
            const char* label;
            float y;
            float usualX;
        };
        // y and usualX count from the panel's corner, so the music value may start no further left
        // than 25 + 120 = 145.
        for (const Line& line : {Line{"MUSIC:", 70, 120}, Line{"SOUND FX:", 100, 140}}) {
            SCOPED_TRACE(line.label);
            int w = 0;
            int h = 0;
            font.measureText(line.label, 1.5f, &w, &h);
            int whiteMax = -1;
            int redMin = 400;
            // Only the middle 40 percent of the text height is scanned, which keeps the
            // neighbouring line, 30 pixels away, out of the result.
            for (int y = static_cast<int>(top + line.y + 0.3f * h); y < static_cast<int>(top + line.y + 0.7f * h);
                 ++y) {
                for (int x = 0; x < 400; ++x) {
                    const Uint32 p = px[static_cast<std::size_t>(y * 400 + x)];
                    if (p == rgba(255, 255, 255)) {
                        whiteMax = std::max(whiteMax, x);
                    }
                    if (p == rgba(255, 0, 0)) {
                        redMin = std::min(redMin, x);
                    }
                }
            }
            ASSERT_GE(whiteMax, 0);
            ASSERT_LT(redMin, 400);
            EXPECT_GT(redMin, whiteMax + 4);
            // A lower bound, not an equality, because a wide label pushes its value further right.
            EXPECT_GE(redMin, static_cast<int>(left + line.usualX));
        }
        font.close();
    }
    TTF_Quit();
    SDL_Quit();
}

TEST_F(UiDrawPixels, SpacedTextAdvancesByWidthPlusSpacing)
{
    // Collects the columns holding any ink in ascending order, so front() and back() are the
    // text's left and right edges.
    const auto inkColumns = [this] {
        std::vector<int> cols;
        const auto px = target->pixels();
        for (int x = 0; x < 400; ++x) {
            for (int y = 0; y < 300; ++y) {
                if (px[y * 400 + x] != rgba(0, 0, 0)) {
                    cols.push_back(x);
                    break;
                }
            }
        }
        return cols;
    };
    drawSpacedText(&font, target->get(), 10, 10, "II", 1.0f, {255, 255, 255, 255}, 0.0f);
    const auto tight = inkColumns();
    target->clear(0, 0, 0);
    drawSpacedText(&font, target->get(), 10, 10, "II", 1.0f, {255, 255, 255, 255}, 30.0f);
    const auto spaced = inkColumns();
    ASSERT_FALSE(tight.empty());
    ASSERT_FALSE(spaced.empty());
    EXPECT_EQ(spaced.front(), tight.front());
    // Two letters have one gap between them, so the right edge moves by 30 once while the left
    // edge stays.
    EXPECT_EQ(spaced.back(), tight.back() + 30);
}

} // namespace
