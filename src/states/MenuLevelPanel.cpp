// The main menu's LEVEL panel: the grid of starting levels and its gliding highlight.

#include <algorithm>
#include <cmath>
#include <string>

#include "app/StateContext.h"
#include "graphics/Font.h"
#include "graphics/PixelLines.h"
#include "states/LevelGrid.h"
#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"

bool MenuState::handleLevelKey(SDL_Scancode key)
{
    // Without a cursor (-1) the move starts from the level chosen earlier, and without that from
    // level 0.
    int c = levelCursor >= 0 ? levelCursor : (levelChosen >= 0 ? levelChosen : 0);
    switch (key) {
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
        c = levelGridStep(c, key); // the level selector's moves: no wrap
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
        // The choice is kept in the menu and also written to the shared start level when there is
        // one. Clearing the cursor afterwards leaves only the chosen tile marked while the panel
        // slides out.
        levelChosen = c;
        if (ctx && ctx->startLevel) {
            *ctx->startLevel = c;
        }
        closePanel(MenuPanelId::Level);
        levelCursor = -1;
        return true;
    case SDL_SCANCODE_ESCAPE:
        closePanel(MenuPanelId::Level);
        levelCursor = -1;
        return true;
    default:
        break;
    }
    // Reached by the arrows and by keys with no meaning here; the latter just fix the cursor at
    // its starting value. All keys count as handled.
    levelCursor = c;
    return true;
}

void MenuState::levelOpening()
{
    levelCursor = std::max(levelChosen, 0);
}

void MenuState::updateHighlight(double elapsedMs)
{
    // lastScale comes from render and divides below, so nothing is placed until a frame with a
    // positive scale has been drawn.
    if (panel(MenuPanelId::Level).progress <= 0.0 || lastScale <= 0.0f) {
        return;
    }
    const int i = std::clamp(levelCursor, 0, 19);
    const double s = lastScale;
    // The centre of the cursor's tile in canvas units, from the same grid as drawLevelPanel: 52
    // and 22.8 are half a tile. Tile 7 is column 3, row 1, so without offsets tx = 340 + 34 + 348
    // + 52 = 774 and ty = 220 + 56 + 57.6 + 22.8 = 356.4. The panel's resting row is used, not its
    // sliding one.
    const double tx = (lastViewport.w - s * kMenuCanvasW) * 0.5 / s + 340 + 34 + (i % 4) * 116 + 52;
    const double ty = (lastViewport.h - s * kMenuCanvasH) * 0.5 / s + 220 + 56 + (i / 4) * 57.6 + 22.8;
    // The first placement jumps to the tile; gliding would start from a position that was never
    // set.
    if (!highlightPlaced) {
        highlightX = tx;
        highlightY = ty;
        highlightPlaced = true;
        return;
    }
    // Exponential approach: the share of the remaining distance depends on elapsed time, so two 8
    // ms steps move as far as one of 16 ms. At a rate of 0.01, 16 ms covers about 15 percent. When
    // the rate gives practically nothing, a linear share takes over, 0.32 for 16 ms, capped at 1
    // so the highlight cannot overshoot.
    double k = 1.0 - std::exp(-highlightRate * elapsedMs);
    if (k < 1e-6) {
        k = std::min(elapsedMs * 0.02, 1.0);
    }
    highlightX += (tx - highlightX) * k;
    highlightY += (ty - highlightY) * k;
}

void MenuState::drawLevelPanel(SDL_Renderer* renderer, const MenuFrame& frame)
{
    const MenuPanel& levelPanel = panel(MenuPanelId::Level);
    const float PX = frame.offsetX + 340.0f;
    const float PY = menuPanelTop(levelPanel, frame.offsetY, 220.0f);
    drawPanelTitle(renderer, levelPanel, true, "SELECT STARTING LEVEL", frame.offsetX, PY, 120.0f, 6.0f, 1.1f,
                   SDL_Color{160, 220, 255, 255});
    Font* font = ScreenDraw::pickFont(ctx, false);
    // -1 matches no tile, so without a shared start level no tile gets the gold fill.
    const int current = ctx->startLevel ? *ctx->startLevel : -1;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < 20; ++i) {
        // Four columns by five rows, with 12 units between the 104 by 45.6 tiles. Changing these
        // numbers means changing updateHighlight too, or the highlight misses its tile.
        const SDL_FRect tile{PX + 34.0f + static_cast<float>(i % 4) * 116.0f,
                             PY + 56.0f + static_cast<float>(i / 4) * 57.6f, 104.0f, 45.6f};
        if (i == current) {
            SDL_SetRenderDrawColor(renderer, 255, 204, 0, 160);
        } else if (i == levelChosen || i == levelCursor) {
            SDL_SetRenderDrawColor(renderer, 60, 80, 100, 120);
        } else {
            SDL_SetRenderDrawColor(renderer, 30, 40, 60, 110);
        }
        SDL_RenderFillRectF(renderer, &tile);
        SDL_SetRenderDrawColor(renderer, 80, 100, 120, 160);
        PixelLines::outline(renderer, tile);
        if (font) {
            const std::string n = std::to_string(i);
            int tw = 0;
            int th = 0;
            ScreenDraw::measure(font, n, 1.6f, &tw, &th);
            font->drawText(renderer, tile.x + (tile.w - static_cast<float>(tw)) / 2.0f,
                           tile.y + (tile.h - static_cast<float>(th)) / 2.0f, n, 1.6f, SDL_Color{220, 230, 240, 255});
        }
    }
    if (highlightPlaced) {
        const SDL_Color hc = highlightColor;
        const auto outline = [&](double x, double y, double w, double h, int alpha) {
            SDL_SetRenderDrawColor(renderer, hc.r, hc.g, hc.b, static_cast<Uint8>(std::clamp(alpha, 0, 255)));
            const SDL_FRect r{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                              static_cast<float>(h)};
            PixelLines::outline(renderer, r);
        };
        const double hx = highlightX;
        const double hy = highlightY;
        // Two faint frames lie 8 and 4 units outside the main one, which itself runs 3 units
        // outside the tile. Each further k adds a frame one unit larger on every side, so
        // thickness grows outwards and does not cover the number.
        outline(hx - 63, hy - 33.8, 126, 67.6, static_cast<int>(highlightAlpha * 80));
        outline(hx - 59, hy - 29.8, 118, 59.6, static_cast<int>(highlightAlpha * 140));
        for (int k = 0; k < highlightThickness; ++k) {
            outline(hx - 55 - k, hy - 25.8 - k, 110 + 2 * k, 51.6 + 2 * k, hc.a);
        }
    }
    if (font) {
        font->drawText(renderer, PX + 100.0f, PY + 400.0f,
                       "ARROWS = NAV  \xE2\x80\xA2  ENTER = SELECT  \xE2\x80\xA2  ESC = CANCEL", 0.9f,
                       SDL_Color{160, 180, 200, 200});
    }
}
