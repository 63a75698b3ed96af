// The main menu's OPTIONS panel: four setting rows, shared with the options screen, and RETURN TO
// MENU.

#include "app/StateContext.h"
#include "graphics/Font.h"
#include "graphics/PixelLines.h"
#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"
#include "states/OptionRows.h"
#include "states/ScreenDraw.h"

namespace {

constexpr int kOptionsRows = 5;
// The row after the four settings; handleOptionsKey closes the panel on it.
constexpr int kReturnRow = 4;

} // namespace

// Returns false for keys it does not use, so handlePanelKey tries the later panels and then the
// main row, where ESC closes OPTIONS.
bool MenuState::handleOptionsKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_UP:
        optionsSelection = wrapRow(optionsSelection, -1, kOptionsRows);
        return true;
    case SDL_SCANCODE_DOWN:
        optionsSelection = wrapRow(optionsSelection, 1, kOptionsRows);
        return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT: {
        OptionToggle toggle{};
        // A setting has just two states, so LEFT, RIGHT and the confirm keys all flip it. On the
        // return row the same five keys close the panel.
        if (optionToggleForRow(optionsSelection, &toggle)) {
            // MUSIC mutes the sound too, as on the options screen.
            applyOptionToggle(ctx, toggle, audio_);
        } else if (optionsSelection == kReturnRow) {
            closePanel(MenuPanelId::Options);
        }
        return true;
    }
    default:
        return false; // ESC and the rest go on to the main row
    }
}

void MenuState::drawOptionRow(SDL_Renderer* renderer, Font* font, int row, float top, const std::string& label,
                              const std::string& value, float offsetX)
{
    const float PX = offsetX + 340.0f;
    const SDL_FRect rect{PX, top, 520.0f, 64.0f};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 60, 120, 160, 120);
    // The line fills the last unit of the 64-unit row, inset 6 at both ends: 520 - 12 = 508.
    const SDL_FRect underline{PX + 6.0f, top + 63.0f, 508.0f, 1.0f};
    PixelLines::fillThin(renderer, underline);
    if (row == optionsSelection) {
        SDL_SetRenderDrawColor(renderer, 80, 200, 255, 120);
        PixelLines::outline(renderer, rect);
    }
    // The line and the selection frame are already drawn, so the selected row can still be seen
    // without a font.
    if (!font) {
        return;
    }
    if (!label.empty()) {
        const SDL_Point size = ScreenDraw::measure(font, label, 1.0f);
        font->drawText(renderer, PX + 16.0f, top + (rect.h - static_cast<float>(size.y)) / 2.0f, label, 1.0f,
                       SDL_Color{170, 210, 220, 255});
    }
    const SDL_Point size = ScreenDraw::measure(font, value, 1.4f);
    // The value is measured first so that it ends 16 units from the right edge whatever its
    // length: text 60 wide starts at PX + 520 - 16 - 60 = PX + 444.
    font->drawText(renderer, PX + rect.w - 16.0f - static_cast<float>(size.x),
                   top + (rect.h - static_cast<float>(size.y)) / 2.0f, value, 1.4f, SDL_Color{160, 240, 255, 255});
}

void MenuState::drawOptionsPanel(SDL_Renderer* renderer, const MenuFrame& frame)
{
    const float offsetX = frame.offsetX;
    // OPTIONS follows the menu's shared slide, not its own.
    const float PY = frame.offsetY + 190.0f + (1.0f - frame.eased) * 420.0f;
    drawPanelTitle(renderer, panel(MenuPanelId::Options), false, "OPTIONS", offsetX, PY, 12.0f, 6.0f, 1.8f,
                   kPanelTitleBlue);
    Font* font = ScreenDraw::pickFont(ctx, false);
    for (int i = 0; i < kOptionsRows; ++i) {
        // Rows are 64 high and 72 apart, which leaves 8 between them; the fifth starts at 344 and
        // ends at 408 below the panel's top.
        const float top = PY + 56.0f + 72.0f * static_cast<float>(i);
        OptionToggle toggle{};
        // The same lookup decides what the keys do, so a row's text and its action cannot
        // disagree. A row without a toggle is drawn as the way back, with no label.
        if (optionToggleForRow(i, &toggle)) {
            drawOptionRow(renderer, font, i, top, optionToggleLabel(toggle), onOffText(optionToggleValue(ctx, toggle)),
                          offsetX);
        } else {
            drawOptionRow(renderer, font, i, top, "", "RETURN TO MENU", offsetX);
        }
    }
}
