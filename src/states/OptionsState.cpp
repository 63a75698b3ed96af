/*
 * Shows the settings list and turns key presses into setting changes or screen switches.
 * handleEvent moves selectedRow or passes it to activateRow, which sends a toggle row to
 * applyOptionToggle and the two rows below to switchTo. render takes its rectangles from layout,
 * and drawRow reads the values again through rowValue, so a toggle shows in the next frame with
 * nothing to refresh. onEnter and onExit work as a pair around the screen's text input.
 */
#include "states/OptionsState.h"

#include <algorithm>
#include <string>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "graphics/Font.h"
#include "media/IAudioSystem.h"
#include "states/OptionRows.h"
#include "states/ScreenDraw.h"
#include "states/TextInput.h"
#include "states/UiDraw.h"

namespace {

// Six rows of 60 make a list 360 tall, and 80 above plus 20 below make the panel 460. drawRow
// centres its text on the same row height.
constexpr float kRowHeight = 60.0f;
constexpr float kListTop = 80.0f;    // below the panel's title
constexpr float kListBottom = 20.0f; // room under the list inside the panel

const char* rowLabel(int row)
{
    OptionToggle toggle{};
    if (optionToggleForRow(row, &toggle)) {
        return optionToggleLabel(toggle);
    }
    // The return row has no label: its value stands alone and can be centred in the whole row.
    return row == OptionsState::kProfileRow ? "PROFILE" : "";
}

// Does nothing without a context. When both the callback and the manager are set, both are used,
// the request first.
void switchTo(StateContext* ctx, AppState state)
{
    if (!ctx) {
        return;
    }
    // The switch happens at once; the fade the request starts runs over the new screen.
    if (ctx->requestStateChange) {
        ctx->requestStateChange(state);
    }
    if (ctx->stateManager) {
        ctx->stateManager->setState(state);
    }
}

} // namespace

OptionsState::OptionsState(StateContext* context) : State(context), audio_(getAudio()) {}

void OptionsState::onEnter()
{
    // Each visit starts on the top row, wherever the last one ended.
    selectedRow = 0;
    startScreenTextInput();
}

void OptionsState::onExit()
{
    stopScreenTextInput();
}

void OptionsState::toggleFullscreen()
{
    applyOptionToggle(ctx, OptionToggle::Fullscreen, audio_);
}

void OptionsState::toggleMusic()
{
    applyOptionToggle(ctx, OptionToggle::Music, audio_);
}

void OptionsState::toggleSoundEffects()
{
    applyOptionToggle(ctx, OptionToggle::SoundEffects, audio_);
}

void OptionsState::toggleSmoothScroll()
{
    applyOptionToggle(ctx, OptionToggle::SmoothScroll, audio_);
}

void OptionsState::returnToMenu()
{
    switchTo(ctx, AppState::Menu);
}

void OptionsState::openProfile()
{
    switchTo(ctx, AppState::Profile);
}

void OptionsState::activateRow(int row)
{
    // A row outside 0..5 matches no branch and has no effect.
    OptionToggle toggle{};
    if (optionToggleForRow(row, &toggle)) {
        applyOptionToggle(ctx, toggle, audio_);
    } else if (row == kProfileRow) {
        openProfile();
    } else if (row == kReturnRow) {
        returnToMenu();
    }
}

void OptionsState::handleEvent(const SDL_Event& event)
{
    // A held key sends repeats, which would flip a setting back and forth; one press gives one
    // action, and moves the list by one row.
    if (event.type != SDL_KEYDOWN || event.key.repeat) {
        return;
    }
    const SDL_Scancode key = event.key.keysym.scancode;
    switch (key) {
    case SDL_SCANCODE_F:
        toggleFullscreen();
        break;
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_DOWN:
        selectedRow = wrapRow(selectedRow, 1, kRowCount);
        break;
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_UP:
        // Going up from row 0 gives row 5, and going down from row 5 gives row 0.
        selectedRow = wrapRow(selectedRow, -1, kRowCount);
        break;
    case SDL_SCANCODE_ESCAPE:
        returnToMenu();
        break;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
        // A setting has two values, so LEFT and RIGHT both flip it. On PROFILE and the return row
        // they are ignored, so a sideways press can't leave the screen.
        if (optionToggleForRow(selectedRow, nullptr)) {
            activateRow(selectedRow);
        }
        break;
    default:
        if (isActivateKey(key)) {
            activateRow(selectedRow);
        }
        break;
    }
}

std::string OptionsState::rowValue(int row) const
{
    OptionToggle toggle{};
    if (optionToggleForRow(row, &toggle)) {
        return onOffText(optionToggleValue(ctx, toggle));
    }
    if (row == kProfileRow) {
        return "Edit name / login";
    }
    return row == kReturnRow ? "RETURN TO MENU" : "";
}

OptionsState::Layout OptionsState::layout(float ox, float oy)
{
    Layout l;
    const float listH = kRowCount * kRowHeight;
    l.panel = SDL_FRect{ox + 340.0f, oy + 290.0f, 520.0f, kListTop + listH + kListBottom};
    l.list = SDL_FRect{l.panel.x + 20.0f, l.panel.y + kListTop, 480.0f, listH};
    for (int i = 0; i < kRowCount; ++i) {
        l.rows[static_cast<std::size_t>(i)] =
            SDL_FRect{l.list.x + 12.0f, l.list.y + static_cast<float>(i) * kRowHeight, 456.0f, kRowHeight};
    }
    return l;
}

float OptionsState::valueX(int row, const SDL_FRect& rect, float labelRight, float valueWidth)
{
    // In a row 456 wide starting at 0, a toggle value 60 wide starts at 456 - 16 - 60 = 380; on
    // the other rows a value 200 wide starts at 128.
    const float wanted = optionToggleForRow(row, nullptr) ? rect.x + rect.w - kRowInset - valueWidth
                                                          : rect.x + (rect.w - valueWidth) / 2.0f;
    // A labelRight equal to the row's left edge means there is no label. A label ending at 120
    // pushes that centred value from 128 to 138.
    const float earliest = labelRight > rect.x ? labelRight + kLabelGap : rect.x + kRowInset;
    return std::max(wanted, earliest);
}

void OptionsState::render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport)
{
    if (!renderer || !ctx) {
        return;
    }
    const SDL_FPoint o = ScreenDraw::canvasOrigin(scale, viewport);
    ScreenDraw::drawLogo(renderer, ctx, o.x, o.y);

    const Layout l = layout(o.x, o.y);
    UiDraw::drawGlowPanel(renderer, l.panel, 1.0f);

    Font* font = ScreenDraw::pickFont(ctx, false);
    // The title is text only when neither logo texture is loaded; without a font as well, the
    // panel has no title.
    if (!ctx->sizedLogoTex && !ctx->logoTex && font) {
        font->drawText(renderer, l.panel.x + 24.0f, l.panel.y + 24.0f, "OPTIONS", 2.0f, SDL_Color{255, 230, 120, 255});
    }
    ScreenDraw::box(renderer, l.list, SDL_Color{16, 24, 40, 235}, SDL_Color{40, 80, 140, 240});
    for (int i = 0; i < kRowCount; ++i) {
        drawRow(renderer, font, i, l.rows[static_cast<std::size_t>(i)]);
    }
}

void OptionsState::drawRow(SDL_Renderer* renderer, Font* font, int row, const SDL_FRect& rect)
{
    const bool selected = row == selectedRow;
    ScreenDraw::box(renderer, rect, selected ? SDL_Color{55, 90, 140, 235} : SDL_Color{28, 40, 60, 235},
                    selected ? SDL_Color{180, 210, 255, 255} : SDL_Color{90, 120, 255, 255});
    // Without a font the row boxes still show the selection.
    if (!font) {
        return;
    }
    const float top = rect.y;
    // Stays at the left edge when the label is empty, which the room below and valueX both read as
    // "no label".
    float labelRight = rect.x;
    const std::string label = rowLabel(row);
    if (!label.empty()) {
        const SDL_Point size = ScreenDraw::measure(font, label, 1.2f);
        font->drawText(renderer, rect.x + kRowInset, top + (kRowHeight - static_cast<float>(size.y)) / 2.0f, label,
                       1.2f, selected ? SDL_Color{255, 220, 120, 255} : SDL_Color{210, 200, 190, 255});
        labelRight = rect.x + kRowInset + static_cast<float>(size.x);
    }
    const std::string value = rowValue(row);
    // A value too long for the room after its label is drawn smaller.
    const float room =
        rect.x + rect.w - kRowInset - (labelRight > rect.x ? labelRight + kLabelGap : rect.x + kRowInset);
    // The room uses the same left limit as valueX. With a label ending at 120 it is 440 - 138 =
    // 302; the return row has 440 - 16 = 424.
    const float valueScale = fitTextScale(*font, value.c_str(), row == kReturnRow ? 1.3f : 1.5f, room);
    const SDL_Point size = ScreenDraw::measure(font, value, valueScale);
    const float vx = valueX(row, rect, labelRight, static_cast<float>(size.x));
    font->drawText(renderer, vx, top + (kRowHeight - static_cast<float>(size.y)) / 2.0f, value, valueScale,
                   selected ? SDL_Color{255, 255, 255, 255} : SDL_Color{215, 230, 250, 255});
}
