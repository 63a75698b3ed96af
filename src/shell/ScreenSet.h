#pragma once

#include <functional>

#include "app/AppState.h"

class State;
class StateManager;

// The shell's screens by state (the shell owns them; they outlive the state machine's hooks).
// Loading and Video have no separate screen in GameOver and LevelSelect: those give null.
struct ScreenSet
{
    State* loading = nullptr;
    State* video = nullptr;
    State* menu = nullptr;
    State* options = nullptr;
    State* profile = nullptr;
    State* levelSelector = nullptr;
    State* playing = nullptr;

    State* screenFor(AppState state) const;
};

// What entering the loading and the video states needs from the shell besides the screens.
struct ScreenHooks
{
    std::function<void()> loadingEntered; // after the loading screen's own enter
    std::function<bool()> beginVideo;     // false: no playable intro
    std::function<void()> skipVideo;      // hands over to the menu at once
};

// Registers each screen's events and its enter and exit hooks with the state machine. The menu's
// enter also gives freed heap back, as loading and the intro have let their buffers go by then.
void registerScreens(StateManager& stateManager, const ScreenSet& screens, ScreenHooks hooks);
