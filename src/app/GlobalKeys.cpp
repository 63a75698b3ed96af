/*
 * Maps a key-down event to a command without carrying it out; that is left to the caller. The
 * fullscreen keys are matched by key code, the others by scancode, which is a key's position on
 * the keyboard and not the letter printed on it.
 */
#include "app/GlobalKeys.h"

bool helpAvailableIn(AppState state)
{
    switch (state) {
    case AppState::Options:
    case AppState::Profile:
    case AppState::LevelSelector:
    case AppState::Playing:
    case AppState::GameOver:
        return true;
    // A state that is not listed has no help overlay, so a new one must be added above to get F1.
    default:
        return false;
    }
}

GlobalKey globalKeyFor(const SDL_KeyboardEvent& key, AppState state, bool helpShown, bool textFieldFocused)
{
    if (key.type != SDL_KEYDOWN || key.repeat) {
        return GlobalKey::None;
    }
    const SDL_Keycode sym = key.keysym.sym;
    // KMOD_ALT covers both Alt keys. This comes before the text-field checks, so fullscreen can be
    // switched while typing.
    if (sym == SDLK_F11 || (sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0)) {
        return GlobalKey::ToggleFullscreen;
    }
    switch (key.keysym.scancode) {
    case SDL_SCANCODE_M:
        return textFieldFocused ? GlobalKey::None : GlobalKey::ToggleMusic;
    case SDL_SCANCODE_N:
        return textFieldFocused ? GlobalKey::None : GlobalKey::NextTrack;
    case SDL_SCANCODE_K:
        return textFieldFocused ? GlobalKey::None : GlobalKey::ToggleSound;
    case SDL_SCANCODE_F1:
        return helpAvailableIn(state) ? GlobalKey::ToggleHelp : GlobalKey::None;
    case SDL_SCANCODE_ESCAPE:
        // ESC is claimed only over the help overlay; otherwise None leaves it to the screen.
        return helpShown ? GlobalKey::HideHelp : GlobalKey::None;
    case SDL_SCANCODE_F5:
        return GlobalKey::WarpForward;
    case SDL_SCANCODE_F6:
        return GlobalKey::WarpBankLeft;
    case SDL_SCANCODE_F7:
        return GlobalKey::WarpBankRight;
    case SDL_SCANCODE_F8:
        return GlobalKey::WarpReverse;
    case SDL_SCANCODE_F9:
        return GlobalKey::WarpAutopilot;
    default:
        return GlobalKey::None;
    }
}
