/*
 * Runs a keyboard-driven settings screen drawn as one column of rows. Key presses move selectedRow
 * or act on it: the toggle rows go through applyOptionToggle, the others switch to another
 * application state. Drawing reads each value afresh through rowValue, so a flipped setting shows
 * on the next frame with no copy to keep in step. Entering resets the selection and starts text
 * input, which leaving stops again.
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

constexpr float kRowHeight = 60.0f;
constexpr float kListHeight = 300.0f;

// The return row gets an empty label here; its text comes from rowValue, so drawRow prints it
// once, centred.
const char* rowLabel(int row)
{
    OptionToggle toggle{};
    if (optionToggleForRow(row, &toggle)) {
        return optionToggleLabel(toggle);
    }
    return row == OptionsState::kProfileRow ? "PROFILE" : "";
}

// The two routes are tested separately, so a context that has just one of them still gets that
// part of the switch.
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

// The audio system is fetched once, at construction, and handed to each toggle; applyOptionToggle
// accepts null and then just leaves the mute alone.
OptionsState::OptionsState(StateContext* context) : State(context), audio_(getAudio()) {}

void OptionsState::onEnter()
{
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

// Toggle rows are tried first, so kProfileRow and kReturnRow must lie outside 0..3 to be reached.
void OptionsState::activateRow(int row)
{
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
    // Auto-repeat is dropped, so a held key moves or flips once. Without this, holding ENTER on a
    // toggle would flip and save the setting again and again.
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
        selectedRow = wrapRow(selectedRow, -1, kRowCount);
        break;
    case SDL_SCANCODE_ESCAPE:
        returnToMenu();
        break;
    // Both directions do the same, as a toggle has just two values. The null argument asks only
    // whether the row is a toggle; on the other rows the arrows do nothing and cannot leave the
    // screen.
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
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

void OptionsState::render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport)
{
    if (!renderer || !ctx) {
        return;
    }
    // Positions below are fixed canvas offsets from this origin; scale is used for nothing else
    // here.
    const SDL_FPoint o = ScreenDraw::canvasOrigin(scale, viewport);
    ScreenDraw::drawLogo(renderer, ctx, o.x, o.y);

    const SDL_FRect panel{o.x + 340.0f, o.y + 290.0f, 520.0f, 420.0f};
    UiDraw::drawGlowPanel(renderer, panel, 1.0f);

    Font* font = ScreenDraw::pickFont(ctx, false);
    // The text title stands in for the logo when neither logo texture exists.
    if (!ctx->sizedLogoTex && !ctx->logoTex && font) {
        font->drawText(renderer, panel.x + 24.0f, panel.y + 24.0f, "OPTIONS", 2.0f, SDL_Color{255, 230, 120, 255});
    }

    const SDL_FRect list{panel.x + 20.0f, panel.y + 80.0f, 480.0f, kListHeight};
    ScreenDraw::box(renderer, list, SDL_Color{16, 24, 40, 235}, SDL_Color{40, 80, 140, 240});

    // Six 60-high rows do not fit the 300-high list, so the gap is 0 and they run 60 below it.
    const float gap = std::max(0.0f, (kListHeight - kRowCount * kRowHeight) / (kRowCount + 1));
    for (int i = 0; i < kRowCount; ++i) {
        drawRow(renderer, font, i, list.x, list.y + gap + static_cast<float>(i) * (kRowHeight + gap));
    }
}

void OptionsState::drawRow(SDL_Renderer* renderer, Font* font, int row, float x, float top)
{
    const bool selected = row == selectedRow;
    // 12 units of margin on either side of the 480-wide list leave 456 for the row.
    const SDL_FRect rect{x + 12.0f, top, 456.0f, kRowHeight};
    ScreenDraw::box(renderer, rect, selected ? SDL_Color{55, 90, 140, 235} : SDL_Color{28, 40, 60, 235},
                    selected ? SDL_Color{180, 210, 255, 255} : SDL_Color{90, 120, 255, 255});
    // Without a font the boxes are still drawn, so the selection stays visible.
    if (!font) {
        return;
    }
    const std::string label = rowLabel(row);
    if (!label.empty()) {
        const SDL_Point size = ScreenDraw::measure(font, label, 1.2f);
        font->drawText(renderer, rect.x + 16.0f, top + (kRowHeight - static_cast<float>(size.y)) / 2.0f, label, 1.2f,
                       selected ? SDL_Color{255, 220, 120, 255} : SDL_Color{210, 200, 190, 255});
    }
    const std::string value = rowValue(row);
    const float valueScale = row == kReturnRow ? 1.3f : 1.5f;
    const SDL_Point size = ScreenDraw::measure(font, value, valueScale);
    // Toggle values end 16 units inside the right edge: a text 40 wide starts at rect.x + 400.
    // Other values are centred: one 100 wide starts at rect.x + 178.
    const float vx = optionToggleForRow(row, nullptr) ? rect.x + rect.w - 16.0f - static_cast<float>(size.x)
                                                      : rect.x + (rect.w - static_cast<float>(size.x)) / 2.0f;
    font->drawText(renderer, vx, top + (kRowHeight - static_cast<float>(size.y)) / 2.0f, value, valueScale,
                   selected ? SDL_Color{255, 255, 255, 255} : SDL_Color{215, 230, 250, 255});
}
