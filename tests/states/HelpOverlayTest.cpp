/*
 * These tests check the help overlay twice: as numbers from helpOverlayLayout and as pixels that
 * drawHelpOverlay leaves on a canvas. The pixel tests draw, call snapshot to copy the target, and
 * then search that copy for the ink of a known colour. Expected places come from the layout made
 * with the same font, because the panel grows with its measured rows. The last test covers the
 * scaled drawing into a window of another shape.
 */
#include "states/HelpOverlay.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/GraphicsTestSupport.h"

namespace {

using graphics_test::rgba;

TEST(HelpOverlay, LayoutOnTheCanvas)
{
    struct Row
    {
        const char* name;
        float originX;
        float originY;
        SDL_FRect panel;
        SDL_FRect footer;
        float rightColumnX;
    };
    // The panel is centred: (1200 - 840) / 2 = 180 and (1000 - 550) / 2 = 225. The footer is inset
    // by 32 on both sides, 840 - 64 = 776, and starts at 225 + 550 - 78 = 697. Two columns of 373
    // with 30 between them fill the same width, so the right one starts at 212 + 373 + 30 = 615.
    // The origin only shifts all this.
    const Row rows[] = {
        {"canvas origin", 0, 0, {180, 225, 840, 550}, {212, 697, 776, 46}, 615},
        {"shifted origin", 100, -40, {280, 185, 840, 550}, {312, 657, 776, 46}, 715},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HelpOverlayLayout l = helpOverlayLayout(1200, 1000, row.originX, row.originY);
        EXPECT_FLOAT_EQ(l.panel.x, row.panel.x);
        EXPECT_FLOAT_EQ(l.panel.y, row.panel.y);
        EXPECT_FLOAT_EQ(l.panel.w, row.panel.w);
        EXPECT_FLOAT_EQ(l.panel.h, row.panel.h);
        EXPECT_FLOAT_EQ(l.footer.x, row.footer.x);
        EXPECT_FLOAT_EQ(l.footer.y, row.footer.y);
        EXPECT_FLOAT_EQ(l.footer.w, row.footer.w);
        EXPECT_FLOAT_EQ(l.footer.h, row.footer.h);
        EXPECT_FLOAT_EQ(l.leftColumnX, row.panel.x + 32);
        EXPECT_FLOAT_EQ(l.rightColumnX, row.rightColumnX);
        EXPECT_FLOAT_EQ(l.columnsY, row.panel.y + 80);
        EXPECT_FLOAT_EQ(l.columnWidth, 373);
    }
}

TEST(HelpOverlay, TablesHoldEveryKeyInOrder)
{
    // A few rows at known positions are enough to notice a row that was inserted, removed or moved
    // before them.
    EXPECT_STREQ(kHelpGeneralRows.front().key, "F1");
    EXPECT_STREQ(kHelpGeneralRows.back().action, "Toggle sound effects");
    EXPECT_STREQ(kHelpMenuRows[1].key, "ENTER / SPACE");
    EXPECT_STREQ(kHelpGameplayRows[5].action, "Toggle rotation direction used by UP");
    EXPECT_STREQ(kHelpGameplayRows.back().key, "ESC");
}

// Ink of one colour (within a tolerance per channel) inside a box.
struct Ink
{
    // The bounds start inside out, so the first matching pixel sets all four. While maxX is still
    // -1 nothing was found and the other values mean nothing, so found() has to be checked before
    // they are used.
    int minX = 1 << 30;
    int minY = 1 << 30;
    int maxX = -1;
    int maxY = -1;
    bool found() const { return maxX >= 0; }
    double centreX() const { return (minX + maxX) / 2.0; }
};

class HelpOverlayPixels : public graphics_test::FontCanvasTest
{
protected:
    static constexpr int kW = 1200;
    static constexpr int kH = 1000;

    HelpOverlayPixels() : FontCanvasTest(kW, kH, 22) {}

    // The checks read this copy, not the target, so it must be taken again after each new drawing.
    void snapshot() { px = target->pixels(); }
    // Pixels are stored row by row. The coordinates are not checked and must lie on the canvas.
    Uint32 at(int x, int y) const { return px[static_cast<std::size_t>(y * kW + x)]; }
    // The box excludes x1 and y1. A tolerance of 0 counts only pixels of exactly this colour,
    // which leaves out the blended edges of the letters.
    Ink inkOf(SDL_Color c, int x0, int y0, int x1, int y1, int tolerance = 10) const
    {
        Ink ink;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Uint32 p = at(x, y);
                // Red is in the top byte, followed by green and blue; the lowest byte is ignored.
                const int r = static_cast<int>(p >> 24);
                const int g = static_cast<int>((p >> 16) & 0xFF);
                const int b = static_cast<int>((p >> 8) & 0xFF);
                if (std::abs(r - c.r) <= tolerance && std::abs(g - c.g) <= tolerance &&
                    std::abs(b - c.b) <= tolerance) {
                    ink.minX = std::min(ink.minX, x);
                    ink.minY = std::min(ink.minY, y);
                    ink.maxX = std::max(ink.maxX, x);
                    ink.maxY = std::max(ink.maxY, y);
                }
            }
        }
        return ink;
    }
    bool allBlack() const
    {
        return std::all_of(px.begin(), px.end(), [](Uint32 p) { return p == rgba(0, 0, 0); });
    }
    // The height at the given scale, for working out positions that depend on the font.
    int heightOf(const char* text, float scale)
    {
        int w = 0;
        int h = 0;
        font.measureText(text, scale, &w, &h);
        return h;
    }

    std::vector<Uint32> px;
};

constexpr SDL_Color kTitle{255, 220, 0, 255};
constexpr SDL_Color kSectionTitle{180, 200, 255, 255};
constexpr SDL_Color kKey{255, 255, 255, 255};
constexpr SDL_Color kHint{215, 220, 240, 255};

TEST_F(HelpOverlayPixels, FrameAndFooterBarOverAnUntouchedScreen)
{
    drawHelpOverlay(target->get(), &font, kW, kH, 0, 0);
    snapshot();
    // The overload with the font is needed here, as it takes the height of the rows into account.
    const HelpOverlayLayout l = helpOverlayLayout(font, kW, kH, 0, 0);
    const int x0 = static_cast<int>(l.panel.x);
    const int y0 = static_cast<int>(l.panel.y);
    const int x1 = static_cast<int>(l.panel.x + l.panel.w);
    const int y1 = static_cast<int>(l.panel.y + l.panel.h);
    const int fy = static_cast<int>(l.footer.y);
    EXPECT_EQ(at(x0 - 6, y0 - 6), rgba(70, 90, 150)); // outer frame
    // The right and bottom edges are exclusive, so +5 is the last pixel of a frame 6 wide, just as
    // -6 is the first one on the other side.
    EXPECT_EQ(at(x1 + 5, y1 + 5), rgba(70, 90, 150));
    EXPECT_EQ(at(x0 - 2, y0 - 2), rgba(10, 12, 20)); // dark rim
    const Uint32 body = at(x0 + 5, fy - 4);          // 240 / 255 of the body over black
    // Blending may round either way, hence the tolerance of 1.
    EXPECT_NEAR(static_cast<int>(body >> 24), 17, 1);
    EXPECT_NEAR(static_cast<int>((body >> 16) & 0xFF), 21, 1);
    EXPECT_NEAR(static_cast<int>((body >> 8) & 0xFF), 33, 1);
    EXPECT_EQ(at(x0 + 32, fy + 23), rgba(90, 110, 170)); // footer outline
    // The last pixel of the bar in both directions: 32 + 776 - 1 = 807 and 46 - 1 = 45.
    EXPECT_EQ(at(x0 + 807, fy + 45), rgba(90, 110, 170));
    EXPECT_EQ(at(x0 + 40, fy + 23), rgba(24, 30, 50)); // footer body
    // Nothing dims or covers the screen around the panel.
    EXPECT_EQ(at(x0 - 7, y0 - 6), rgba(0, 0, 0));
    EXPECT_EQ(at(10, 10), rgba(0, 0, 0));
    EXPECT_EQ(at(600, y1 + 7), rgba(0, 0, 0));
}

// Every row stands inside the panel above the footer bar, the panel grown from the measured rows,
// centred and inside the area, whatever the font's size.
TEST_F(HelpOverlayPixels, RowsFitAboveTheFooterBar)
{
    struct Row
    {
        const char* name;
        int points;
    };
    const Row rows[] = {{"22 pt", 22}, {"26 pt", 26}, {"18 pt", 18}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Font sized;
        sized.init(graphics_test::kDejaVuSans, row.points);
        // The canvas is shared by all sizes; ink left from the size before would be measured
        // again.
        target->clear(0, 0, 0);
        drawHelpOverlay(target->get(), &sized, kW, kH, 0, 0);
        snapshot();
        // The footer bar's top edge: its outline in the first column of the bar.
        const Ink outline = inkOf(SDL_Color{90, 110, 170, 255}, 200, 0, 230, kH, 0);
        ASSERT_TRUE(outline.found());
        // The whole canvas is searched, so a row that ran below the panel would be found too.
        const Ink keys = inkOf(kKey, 0, 0, kW, kH, 0);
        const Ink actions = inkOf(SDL_Color{200, 210, 230, 255}, 0, 0, kW, kH, 0);
        ASSERT_TRUE(keys.found());
        ASSERT_TRUE(actions.found());
        EXPECT_LT(keys.maxY, outline.minY);
        EXPECT_LT(actions.maxY, outline.minY);
        const HelpOverlayLayout l = helpOverlayLayout(sized, kW, kH, 0, 0);
        EXPECT_FLOAT_EQ(l.panel.y + l.panel.h / 2, kH / 2.0f);
        // The frame reaches 6 beyond the panel, so a smaller value would push it off the canvas.
        EXPECT_GE(l.panel.y, 6.0f);
        EXPECT_GE(l.panel.h, 550.0f);
        // Ties the drawn bar to the computed one; otherwise the drawing and the layout could
        // disagree unnoticed.
        EXPECT_NEAR(outline.minY, l.footer.y, 1);
        sized.close();
    }
}

TEST(HelpOverlay, PanelGrowsForItsRowsWithinTheArea)
{
    struct Row
    {
        const char* name;
        float contentHeight;
        float panelY;
        float panelH;
    };
    // The panel needs 174 more than its rows. With 300 that is 474, below the minimum, so 550
    // stays. With 600 it is 774, centred at (1000 - 774) / 2 = 113. With 2000 it is capped at 1000
    // - 12 = 988, which leaves 6 above and below.
    const Row rows[] = {
        {"rows that fit", 300, 225, 550},
        {"rows taller than the panel", 600, 113, 774},
        {"rows taller than the area", 2000, 6, 988},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HelpOverlayLayout l = helpOverlayLayout(1200, 1000, 0, 0, row.contentHeight);
        EXPECT_FLOAT_EQ(l.panel.y, row.panelY);
        EXPECT_FLOAT_EQ(l.panel.h, row.panelH);
        EXPECT_FLOAT_EQ(l.panel.w, 840);
        // The footer keeps its distance of 78 from the bottom edge however tall the panel gets.
        EXPECT_FLOAT_EQ(l.footer.y, row.panelY + row.panelH - 78);
    }
}

TEST_F(HelpOverlayPixels, TextsStandWhereTheLayoutPutsThem)
{
    drawHelpOverlay(target->get(), &font, kW, kH, 0, 0);
    snapshot();
    const HelpOverlayLayout l = helpOverlayLayout(font, kW, kH, 0, 0);
    const int px0 = static_cast<int>(l.panel.x);
    const int py0 = static_cast<int>(l.panel.y);

    // The search ends at 80, where the columns begin, so that it stays within the title's strip.
    const Ink title = inkOf(kTitle, px0, py0, px0 + 840, py0 + 80);
    ASSERT_TRUE(title.found());
    EXPECT_NEAR(title.minX, px0 + 28, 4);
    EXPECT_GE(title.minY, py0 + 24);
    // A range rather than one value, because the ink of a letter begins somewhat below the top of
    // its text line.
    EXPECT_LT(title.minY, py0 + 24 + 14);

    const int colY = static_cast<int>(l.columnsY);
    const int leftX = static_cast<int>(l.leftColumnX);
    const int rightX = static_cast<int>(l.rightColumnX);
    // Both section titles have the same colour, so the boxes are split 10 before the right column
    // to keep them apart.
    const Ink general = inkOf(kSectionTitle, leftX - 4, colY - 4, rightX - 10, colY + 30);
    ASSERT_TRUE(general.found());
    EXPECT_NEAR(general.minX, leftX, 3);
    EXPECT_NEAR(general.minY, colY + 4, 5);
    const Ink gameplay = inkOf(kSectionTitle, rightX - 10, colY - 4, px0 + 840, colY + 30);
    ASSERT_TRUE(gameplay.found());
    EXPECT_NEAR(gameplay.minX, rightX, 3);
    EXPECT_NEAR(gameplay.minY, general.minY, 1);

    // The first key sits 34 below its section title.
    const Ink firstKey = inkOf(kKey, leftX - 4, colY + 30, rightX - 10, colY + 34 + 24, 3);
    ASSERT_TRUE(firstKey.found());
    EXPECT_NEAR(firstKey.minX, leftX, 3);
    // Measured from ink to ink, so the gap above the letters largely cancels out.
    EXPECT_NEAR(firstKey.minY, general.minY + 34, 2);

    // MENUS follows the five GENERAL rows, 22 below the last one.
    float menusY = l.columnsY + 34;
    // Each row takes 28 from the key to its action, the action's measured height, and 14 below it.
    // The height must be taken at the scale that fitTextScale gives for a width of 373 - 10 = 363,
    // or the sum would drift with every row.
    for (const HelpRow& row : kHelpGeneralRows) {
        const float a = fitTextScale(font, row.action, 0.72f, l.columnWidth - 10);
        menusY += 28 + static_cast<float>(heightOf(row.action, a)) + 14;
    }
    menusY += 22;
    // Starting at 40 skips the GENERAL title, which has the same colour, so the topmost ink found
    // belongs to MENUS.
    const Ink menus = inkOf(kSectionTitle, leftX - 4, colY + 40, rightX - 10, static_cast<int>(l.footer.y));
    ASSERT_TRUE(menus.found());
    EXPECT_NEAR(menus.minY, general.minY + (menusY - l.columnsY), 1);

    // The box is one pixel smaller on each side to leave out the bar's outline.
    const Ink hint =
        inkOf(kHint, static_cast<int>(l.footer.x) + 1, static_cast<int>(l.footer.y) + 1,
              static_cast<int>(l.footer.x + l.footer.w) - 1, static_cast<int>(l.footer.y + l.footer.h) - 1);
    ASSERT_TRUE(hint.found());
    EXPECT_NEAR(hint.centreX(), l.footer.x + l.footer.w / 2, 4);
}

TEST_F(HelpOverlayPixels, NoFontDrawsOnlyTheFrame)
{
    drawHelpOverlay(target->get(), nullptr, kW, kH, 0, 0);
    snapshot();
    // The frame's top left corner: 180 - 6 and 225 - 6, the panel at its minimum size.
    EXPECT_EQ(at(174, 219), rgba(70, 90, 150));
    // The middle of the footer, 212 + 388 and 697 + 23, where the hint would be centred.
    EXPECT_EQ(at(600, 720), rgba(24, 30, 50)); // no hint in the footer
    EXPECT_FALSE(inkOf(kTitle, 180, 225, 1020, 305).found());
}

TEST_F(HelpOverlayPixels, OnTheCanvasOnlyWhenShown)
{
    // Without a renderer, or when not shown, the calls must return without drawing; the target is
    // still black after all three.
    drawHelpOverlay(nullptr, &font, kW, kH, 0, 0);
    drawHelpOverlayOnCanvas(nullptr, &font, true, kW, kH);
    drawHelpOverlayOnCanvas(target->get(), &font, false, kW, kH);
    snapshot();
    EXPECT_TRUE(allBlack());

    // A 1400 x 500 window: scale 0.5, canvas origin (800, 0), panel at window (490, 112.5).
    drawHelpOverlayOnCanvas(target->get(), &font, true, 1400, 500);
    snapshot();
    // Window x 488 covers canvas 976 to 978, as 488 / 0.5 - 800 = 176 lies 4 outside the panel's
    // left edge at 180. On the right, canvas 1822 to 1826 is window 911 to 913. Both columns lie
    // within the 1200 pixels of the target.
    EXPECT_EQ(at(488, 200), rgba(70, 90, 150)); // outer frame, canvas x 974..978
    EXPECT_EQ(at(912, 200), rgba(70, 90, 150)); // and 1822..1826
    // Canvas 972 is just outside the frame, which begins at 974.
    EXPECT_EQ(at(486, 200), rgba(0, 0, 0));
    EXPECT_EQ(at(914, 200), rgba(0, 0, 0));
    float sx = 0;
    float sy = 0;
    // The scale of 0.5 must be put back, or whatever is drawn next with this renderer would come
    // out at half size.
    SDL_RenderGetScale(target->get(), &sx, &sy);
    EXPECT_FLOAT_EQ(sx, 1.0f);
    EXPECT_FLOAT_EQ(sy, 1.0f);
}

} // namespace
