#include "states/HelpOverlay.h"

#include <span>
#include <string>

#include <SDL.h>

#include "app/CanvasLayout.h"
#include "graphics/Font.h"
#include "states/UiDraw.h"

namespace {

constexpr float kColumnGap = 30.0f;
constexpr float kFooterHeight = 46.0f;

int measuredHeight(Font& font, const char* text, float scale)
{
    int w = 0;
    int h = 0;
    font.measureText(text, scale, &w, &h);
    return h > 0 ? h : 0;
}

// Draws a titled list of rows from y down; returns the y below it for the next section.
float drawSection(SDL_Renderer* renderer, Font& font, const char* title, std::span<const HelpRow> rows, float x,
                  float y, float columnWidth)
{
    drawSpacedText(&font, renderer, x, y, title, 1.0f, SDL_Color{180, 200, 255, 255}, 4.0f);
    y += 34.0f;
    for (const HelpRow& row : rows) {
        font.drawText(renderer, x, y, row.key, 0.82f, SDL_Color{255, 255, 255, 255});
        y += 28.0f;
        const float a = fitTextScale(font, row.action, 0.72f, columnWidth - 10.0f);
        font.drawText(renderer, x, y, row.action, a, SDL_Color{200, 210, 230, 255});
        y += static_cast<float>(measuredHeight(font, row.action, a)) + 14.0f;
    }
    return y + 22.0f;
}

} // namespace

HelpOverlayLayout helpOverlayLayout(float width, float height, float originX, float originY)
{
    HelpOverlayLayout l;
    const float pw = 0.7f * width;
    const float ph = 0.55f * height;
    l.panel = SDL_FRect{originX + (width - pw) / 2.0f, originY + (height - ph) / 2.0f, pw, ph};
    const float contentWidth = pw - 64.0f;
    l.columnWidth = (contentWidth - kColumnGap) / 2.0f;
    l.leftColumnX = l.panel.x + 32.0f;
    l.rightColumnX = l.leftColumnX + l.columnWidth + kColumnGap;
    l.columnsY = l.panel.y + 80.0f;
    l.footer = SDL_FRect{l.panel.x + 32.0f, l.panel.y + ph - 78.0f, contentWidth, kFooterHeight};
    return l;
}

void drawHelpOverlay(SDL_Renderer* renderer, Font* font, float width, float height, float originX, float originY)
{
    if (!renderer) {
        return;
    }
    const HelpOverlayLayout l = helpOverlayLayout(width, height, originX, originY);
    const SDL_FRect& p = l.panel;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    fillSolidRect(renderer, p.x - 6.0f, p.y - 6.0f, p.w + 12.0f, p.h + 12.0f, SDL_Color{70, 90, 150, 255});
    fillSolidRect(renderer, p.x - 2.0f, p.y - 2.0f, p.w + 4.0f, p.h + 4.0f, SDL_Color{10, 12, 20, 255});
    fillSolidRect(renderer, p.x, p.y, p.w, p.h, SDL_Color{18, 22, 35, 240});

    if (font) {
        font->drawText(renderer, p.x + 28.0f, p.y + 24.0f, "iHELP & SHORTCUTS", 1.45f, SDL_Color{255, 220, 0, 255});
        const float leftY =
            drawSection(renderer, *font, "GENERAL", kHelpGeneralRows, l.leftColumnX, l.columnsY, l.columnWidth);
        drawSection(renderer, *font, "MENUS", kHelpMenuRows, l.leftColumnX, leftY, l.columnWidth);
        drawSection(renderer, *font, "GAMEPLAY", kHelpGameplayRows, l.rightColumnX, l.columnsY, l.columnWidth);
    }

    const SDL_FRect& bar = l.footer;
    fillSolidRect(renderer, bar.x, bar.y, bar.w, bar.h, SDL_Color{24, 30, 50, 255});
    SDL_SetRenderDrawColor(renderer, 90, 110, 170, 255);
    SDL_RenderDrawRectF(renderer, &bar);
    if (font) {
        const char* const hint = "PRESS F1 OR ESC TO CLOSE";
        const float s = fitTextScale(*font, hint, 1.0f, bar.w - 36.0f);
        int tw = 0;
        int th = 0;
        font->measureText(hint, s, &tw, &th);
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
    SDL_RenderSetScale(renderer, canvas.scale, canvas.scale);
    drawHelpOverlay(renderer, font, static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight), canvas.originX,
                    canvas.originY);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
}
