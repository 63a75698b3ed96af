#pragma once

#include <SDL.h>

#include "app/AppState.h"

// What a key does in every state, on top of the screen's own handling.
enum class GlobalKey
{
    None,
    ToggleMusic,      // M
    NextTrack,        // N
    ToggleSound,      // K
    ToggleHelp,       // F1 in the states after the menu
    HideHelp,         // ESC over the help overlay
    ToggleFullscreen, // F11, Alt+ENTER
    WarpForward,      // F5
    WarpBankLeft,     // F6
    WarpBankRight,    // F7
    WarpReverse,      // F8
    WarpAutopilot,    // F9
};

// The global key of a key-down event. Repeats do nothing; while a text field has the focus the
// letter keys are text, not commands.
GlobalKey globalKeyFor(const SDL_KeyboardEvent& key, AppState state, bool helpShown, bool textFieldFocused);

// F1 opens the help overlay only in the states after the menu.
bool helpAvailableIn(AppState state);
