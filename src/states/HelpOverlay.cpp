/*
 * Lays out and draws the key list panel, in canvas units when called through
 * drawHelpOverlayOnCanvas. With a font, the columns are first run through without a renderer to
 * measure them, then the panel is sized to the longer one and the same code draws them. Measuring
 * and drawing share one path so that the panel height cannot drift from what is shown. No state is
 * kept between calls.
 */
#include "states/HelpOverlay.h"

#include <algorithm>
#include <span>
#include <string>

#include <SDL.h>

#include "app/CanvasLayout.h"
#include "graphics/Font.h"
#include "graphics/PixelLines.h"
#include "states/UiDraw.h"

namespace {

constexpr float kColumnGap = 30.0f;
constexpr float kFooterHeight = 46.0f;
constexpr float kSectionGap = 22.0f;
constexpr float kColumnsTop = 80.0f;    // from the panel's top to the columns
constexpr float kFooterBottom = 78.0f;  // from the footer bar's top to the panel's bottom
constexpr float kContentMargin = 16.0f; // between the longest column and the footer bar
constexpr float kFrame = 6.0f;          // the outer frame around the panel

// Negative heights become 0, so a failed measurement cannot pull the following rows upwards.
int measuredHeight(Font& font, const char* text, float scale)
{
    int w = 0;
    int h = 0;
    font.measureText(text, scale, &w, &h);
    return h > 0 ? h : 0;
}

// A titled list of rows from y down, drawn when `renderer` is set and only measured otherwise;
// returns the y below its last row.
float drawSection(SDL_Renderer* renderer, Font& font, const char* title, std::span<const HelpRow> rows, float x,
                  float y, float columnWidth)
{
    if (renderer) {
        drawSpacedText(&font, renderer, x, y, title, 1.0f, SDL_Color{180, 200, 255, 255}, 4.0f);
    }
    // The title takes 34 units whether or not it is drawn; both passes must advance y equally.
    y += 34.0f;
    for (const HelpRow& row : rows) {
        // Long actions are fitted to the column less 10 units. The fitted scale also decides the
        // row height, so it is worked out in the measuring pass too.
        const float a = fitTextScale(font, row.action, 0.72f, columnWidth - 10.0f);
        if (renderer) {
            font.drawText(renderer, x, y, row.key, 0.82f, SDL_Color{255, 255, 255, 255});
            font.drawText(renderer, x, y + 28.0f, row.action, a, SDL_Color{200, 210, 230, 255});
        }
        // The action sits 28 below its key and 14 separates the rows: an action measured 18 high
        // makes a row of 60.
        y += 28.0f + static_cast<float>(measuredHeight(font, row.action, a)) + 14.0f;
    }
    return y;
}

// The y below the left (GENERAL, then MENUS) and right (GAMEPLAY) columns when drawn from columnsY.
struct ColumnEnds
{
    float left = 0.0f;
    float right = 0.0f;
};

// The left column stacks two sections, the second starting kSectionGap below the end of the first;
// the right column has one. A null renderer gives the same ends without drawing.
ColumnEnds drawColumns(SDL_Renderer* renderer, Font& font, const HelpOverlayLayout& l)
{
    ColumnEnds ends;
    const float menusY =
        drawSection(renderer, font, "GENERAL", kHelpGeneralRows, l.leftColumnX, l.columnsY, l.columnWidth) +
        kSectionGap;
    ends.left = drawSection(renderer, font, "MENUS", kHelpMenuRows, l.leftColumnX, menusY, l.columnWidth);
    ends.right = drawSection(renderer, font, "GAMEPLAY", kHelpGameplayRows, l.rightColumnX, l.columnsY, l.columnWidth);
    return ends;
}

} // namespace

// For a 1200 x 1000 area at origin 0 and 500 of content, the panel is 840 wide and 80 + 500 + 16 +
// 78 = 674 tall, with its top at 163. The columns start at 243 and end at 743, 16 above the footer
// bar at 759.
HelpOverlayLayout helpOverlayLayout(float width, float height, float originX, float originY, float contentHeight)
{
    HelpOverlayLayout l;
    const float pw = 0.7f * width;
    // Tall enough for the columns above the footer bar, but never past the area with its frame.
    const float needed = kColumnsTop + contentHeight + kContentMargin + kFooterBottom;
    // The upper limit takes off the frame at top and bottom, so in an area 1000 high the panel
    // stops at 988.
    const float ph = std::min(std::max(0.55f * height, needed), height - 2.0f * kFrame);
    l.panel = SDL_FRect{originX + (width - pw) / 2.0f, originY + (height - ph) / 2.0f, pw, ph};
    const float contentWidth = pw - 64.0f;
    // Two equal columns share the content width less the gap: 840 - 64 = 776 gives 373 each.
    l.columnWidth = (contentWidth - kColumnGap) / 2.0f;
    l.leftColumnX = l.panel.x + 32.0f;
    l.rightColumnX = l.leftColumnX + l.columnWidth + kColumnGap;
    l.columnsY = l.panel.y + kColumnsTop;
    l.footer = SDL_FRect{l.panel.x + 32.0f, l.panel.y + ph - kFooterBottom, contentWidth, kFooterHeight};
    return l;
}

HelpOverlayLayout helpOverlayLayout(Font& font, float width, float height, float originX, float originY)
{
    // The first layout serves only for measuring. Column width depends on the area's width and not
    // on the content height, so the fitted text scales still hold in the final layout.
    const HelpOverlayLayout unsized = helpOverlayLayout(width, height, originX, originY);
    const ColumnEnds ends = drawColumns(nullptr, font, unsized);
    // Subtracting the start line turns the lower column end into a height, which does not depend
    // on where the panel stood while measuring.
    const float contentHeight = std::max(ends.left, ends.right) - unsized.columnsY;
    return helpOverlayLayout(width, height, originX, originY, contentHeight);
}

void drawHelpOverlay(SDL_Renderer* renderer, Font* font, float width, float height, float originX, float originY)
{
    if (!renderer) {
        return;
    }
    const HelpOverlayLayout l = font ? helpOverlayLayout(*font, width, height, originX, originY)
                                     : helpOverlayLayout(width, height, originX, originY);
    const SDL_FRect& p = l.panel;
    // The panel fill has alpha 240, so blending is needed for the scene behind to show through
    // faintly.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Three fills from largest to smallest make the frame: a blue band 4 wide, a dark one 2 wide,
    // then the panel. In another order the larger ones would cover the smaller.
    fillSolidRect(renderer, p.x - 6.0f, p.y - 6.0f, p.w + 12.0f, p.h + 12.0f, SDL_Color{70, 90, 150, 255});
    fillSolidRect(renderer, p.x - 2.0f, p.y - 2.0f, p.w + 4.0f, p.h + 4.0f, SDL_Color{10, 12, 20, 255});
    fillSolidRect(renderer, p.x, p.y, p.w, p.h, SDL_Color{18, 22, 35, 240});

    if (font) {
        font->drawText(renderer, p.x + 28.0f, p.y + 24.0f, "HELP & SHORTCUTS", 1.45f, SDL_Color{255, 220, 0, 255});
        drawColumns(renderer, *font, l);
    }

    const SDL_FRect& bar = l.footer;
    fillSolidRect(renderer, bar.x, bar.y, bar.w, bar.h, SDL_Color{24, 30, 50, 255});
    SDL_SetRenderDrawColor(renderer, 90, 110, 170, 255);
    PixelLines::outline(renderer, bar);
    if (font) {
        const char* const hint = "PRESS F1 OR ESC TO CLOSE";
        // Fitting to 36 less than the bar leaves at least 18 on each side once the hint is
        // centred.
        const float s = fitTextScale(*font, hint, 1.0f, bar.w - 36.0f);
        int tw = 0;
        int th = 0;
        font->measureText(hint, s, &tw, &th);
        // An unusable measurement counts as zero size, so the hint starts at the bar's middle.
        if (tw < 0 || th < 0) {
            tw = 0;
            th = 0;
        }
        font->drawText(renderer, bar.x + (bar.w - static_cast<float>(tw)) / 2.0f,
                       bar.y + (kFooterHeight - static_cast<float>(th)) / 2.0f, hint, s, SDL_Color{215, 220, 240, 255});
    }
}

void drawHelpOverlayOnCanvas(SDL_Renderer* renderer, Font* font, bool shown, int windowW, int windowH)
{
    if (!renderer || !shown) {
        return;
    }
    const CanvasLayout canvas = computeCanvasLayout(windowW, windowH);
    // SDL multiplies coordinates by the render scale, so the panel can be drawn in canvas units.
    // It is set back below because later drawing would be scaled as well.
    SDL_RenderSetScale(renderer, canvas.scale, canvas.scale);
    drawHelpOverlay(renderer, font, static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight), canvas.originX,
                    canvas.originY);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
}
