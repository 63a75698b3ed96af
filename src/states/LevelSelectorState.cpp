/*
 * Shows the start-level grid and writes the player's choice through the context's startLevel
 * pointer. Each render stores its scale and viewport, and mouse events use these to find the tile
 * under the pointer, so hit tests follow the last frame drawn. The highlight, hoveredLevel, is
 * separate from the stored start level: keys move both, mouse movement only the highlight.
 * Confirming and cancelling both end in backToMenu.
 */
#include "states/LevelSelectorState.h"

#include <string>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "graphics/Font.h"
#include "graphics/PixelLines.h"
#include "states/ScreenDraw.h"
#include "states/UiDraw.h"

// Each digit has fifteen cells, read as five rows of three from the top left: row r, column c is
// cell r * 3 + c. drawDigit fills a square for each nonzero cell.
const std::array<std::array<int, 15>, 10> kPixelDigits = {{
    {1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1},
    {0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1},
    {1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1},
    {1, 1, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 1, 1},
    {1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0, 1},
    {1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1},
    {1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1},
    {1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0},
    {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1},
    {1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1},
}};

namespace {

// The dark copy goes first, 2 right and 2 down, so the coloured text covers it like a shadow. Text
// 200 wide around cx 600 starts at 500, its shadow at 502.
void drawCenteredText(SDL_Renderer* renderer, Font* font, const std::string& text, float cx, float y, float scale,
                      SDL_Color colour)
{
    if (!font) {
        return;
    }
    const float w = static_cast<float>(ScreenDraw::measure(font, text, scale).x);
    font->drawText(renderer, cx - w / 2.0f + 2.0f, y + 2.0f, text, scale, SDL_Color{0, 0, 0, 200});
    font->drawText(renderer, cx - w / 2.0f, y, text, scale, colour);
}

// Squares of 4 at a pitch of 5 make a digit 14 wide and 24 tall. They take the renderer's current
// draw colour, which the caller must set, and digit must be 0 to 9 as it indexes the table
// unchecked.
void drawDigit(SDL_Renderer* renderer, int digit, float cx, float cy, float offset)
{
    const float left = cx + offset - 6.0f;
    const float top = cy - 12.0f;
    const auto& cells = kPixelDigits[static_cast<std::size_t>(digit)];
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (cells[static_cast<std::size_t>(r * 3 + c)]) {
                const SDL_FRect square{left + 5.0f * static_cast<float>(c), top + 5.0f * static_cast<float>(r), 4.0f,
                                       4.0f};
                SDL_RenderFillRectF(renderer, &square);
            }
        }
    }
}

void drawTile(SDL_Renderer* renderer, const SDL_FRect& rect, int level, bool hovered, bool selected)
{
    // Selected is tested before hovered, so the stored start level keeps its orange fill under the
    // pointer.
    const SDL_Color fill = selected  ? SDL_Color{255, 140, 40, 255}
                           : hovered ? SDL_Color{60, 80, 100, 255}
                                     : SDL_Color{30, 40, 60, 255};
    ScreenDraw::box(renderer, rect, fill, SDL_Color{74, 94, 118, 220});
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 18);
    PixelLines::horizontal(renderer, rect.x + 2.0f, rect.x + rect.w - 2.0f, rect.y + 2.0f);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 40);
    PixelLines::horizontal(renderer, rect.x + 2.0f, rect.x + rect.w - 2.0f, rect.y + rect.h - 2.0f);

    // Set after the light and dark edge lines, since those change the draw colour that drawDigit
    // relies on.
    SDL_SetRenderDrawColor(renderer, 233, 241, 255, 255);
    const float cx = rect.x + rect.w / 2.0f;
    const float cy = rect.y + rect.h / 2.0f;
    if (level < 10) {
        drawDigit(renderer, level, cx, cy, 0.0f);
    } else {
        // Level 17 splits into 1 and 7. Offsets of 8 either way put the digits 16 apart, which
        // leaves a gap of 2 between them.
        drawDigit(renderer, level / 10, cx, cy, -8.0f);
        drawDigit(renderer, level % 10, cx, cy, 8.0f);
    }
}

} // namespace

// Falls back to level 0 when the context or its pointer is missing.
int LevelSelectorState::startLevel() const
{
    return ctx && ctx->startLevel ? *ctx->startLevel : 0;
}

void LevelSelectorState::onEnter()
{
    // The highlight starts on the stored level, so pressing ENTER straight away confirms the
    // current choice.
    hoveredLevel = startLevel();
}

void LevelSelectorState::onExit()
{
    hoveredLevel = -1;
}

void LevelSelectorState::backToMenu()
{
    if (!ctx) {
        return;
    }
    // The request callback takes precedence; the state manager is called directly only when no
    // callback is set.
    if (ctx->requestStateChange) {
        ctx->requestStateChange(AppState::Menu);
    } else if (ctx->stateManager) {
        ctx->stateManager->setState(AppState::Menu);
    }
}

void LevelSelectorState::selectLevel(int level)
{
    // The level is stored before leaving, so it is in place when the menu is entered. Without a
    // pointer to store it in, the screen still closes.
    if (ctx && ctx->startLevel) {
        *ctx->startLevel = level;
    }
    backToMenu();
}

void LevelSelectorState::cancel()
{
    backToMenu();
}

// Rebuilt from the values of the last render, so that hit tests use the same tile positions as the
// drawing.
LevelGridLayout LevelSelectorState::lastLayout() const
{
    return levelSelectorLayout(lastScale, lastViewport);
}

int LevelSelectorState::tileUnderMouse(int eventX, int eventY) const
{
    // A scale of zero or less would break the division, so 1 stands in for it.
    const float s = lastScale > 0.0f ? lastScale : 1.0f;
    // Window pixels become canvas units by taking off the viewport's corner and then dividing by
    // the scale: event x 500 with the viewport at 100 and scale 2 gives 200.
    const int x = static_cast<int>(static_cast<float>(eventX - lastViewport.x) / s);
    const int y = static_cast<int>(static_cast<float>(eventY - lastViewport.y) / s);
    return levelAt(lastLayout(), x, y);
}

void LevelSelectorState::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN: {
        // Held keys are ignored, so each step or confirmation needs its own press.
        if (event.key.repeat) {
            return;
        }
        // The highlight is -1 while the pointer is off the tiles; keys then work from level 0, and
        // ENTER selects that level.
        const int c = hoveredLevel > 0 ? hoveredLevel : 0;
        const SDL_Scancode key = event.key.keysym.scancode;
        if (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) {
            selectLevel(c);
        } else if (key == SDL_SCANCODE_ESCAPE) {
            // Only leaves the screen: a start level already stored by an arrow key stays as it is.
            cancel();
        } else {
            // Every other key, also an arrow that cannot move, takes the highlight as the start level.
            hoveredLevel = levelGridStep(c, key);
            if (ctx && ctx->startLevel) {
                *ctx->startLevel = hoveredLevel;
            }
        }
        break;
    }
    case SDL_MOUSEMOTION:
        // Off the grid this gives -1, which matches no tile and so clears the highlight.
        hoveredLevel = tileUnderMouse(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            // The tile is looked up from the click's own position, not the highlight, which keys
            // may have moved elsewhere. A click in a gap between tiles finds none and cancels.
            const int tile = tileUnderMouse(event.button.x, event.button.y);
            if (tile >= 0) {
                selectLevel(tile);
            } else {
                cancel();
            }
        }
        break;
    default:
        break;
    }
}

void LevelSelectorState::render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport)
{
    // Stored before drawing, so mouse events have a position to work from even if drawSelector
    // returns early.
    lastScale = scale;
    lastViewport = viewport;
    drawSelector(renderer, scale, viewport);
}

void LevelSelectorState::drawSelector(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport)
{
    if (!renderer || !ctx) {
        return;
    }
    const LevelGridLayout layout = levelSelectorLayout(scale, viewport);
    ScreenDraw::drawLogo(renderer, ctx, layout.originX, layout.originY);
    const SDL_FRect panel = layout.panel();
    UiDraw::drawGlowPanel(renderer, panel, 1.0f);
    // The inner box is inset 12 on both sides of the 520 wide panel, hence 496.
    ScreenDraw::box(renderer, SDL_FRect{panel.x + 12.0f, panel.y + 56.0f, 496.0f, 292.0f}, SDL_Color{26, 46, 66, 255},
                    SDL_Color{24, 31, 41, 180});

    Font* font = ScreenDraw::pickFont(ctx, true);
    // The panel's middle: its left edge at 340 plus half of 520.
    const float cx = layout.originX + 600.0f;
    drawCenteredText(renderer, font, "SELECT  STARTING  LEVEL", cx, panel.y + 20.0f, 1.2f,
                     SDL_Color{255, 200, 50, 255});
    const int selected = startLevel();
    for (int i = 0; i < kLevelCount; ++i) {
        drawTile(renderer, layout.tile(i), i, i == hoveredLevel, i == selected);
    }
    drawCenteredText(renderer, font, "CLICK A LEVEL TO SELECT   \xE2\x80\xA2   ESC = CANCEL", cx, panel.y + 420.0f,
                     1.0f, SDL_Color{154, 167, 178, 255});
}
