#pragma once

#include <functional>
#include <string>

#include <SDL.h>

#include "app/AppState.h"

class Game;
class MenuState;
class ProfileAccount;
class SpaceWarp;
class StateManager;
struct Countdown;
struct NameEntry;
struct StateContext;
struct StateFade;

// The shell's flags and objects that the input routing reads and changes; they live in the
// application object. Every member must be set.
struct InputTargets
{
    StateManager* stateManager = nullptr;
    bool* running = nullptr;
    bool* showHelpOverlay = nullptr;
    bool* pausedByHelp = nullptr;
    bool* showSettingsPopup = nullptr;
    bool* showExitPopup = nullptr;
    int* exitPopupSelection = nullptr;
    int* hoveredButton = nullptr;
    bool* textFieldFocused = nullptr;
    bool* musicEnabled = nullptr;
    bool* musicStarted = nullptr;
    bool* fullscreen = nullptr;
    bool* skipLevelUpSound = nullptr;
    const int* startLevel = nullptr;
    NameEntry* nameEntry = nullptr;
    StateFade* stateFade = nullptr;
    Countdown* countdown = nullptr;
    SpaceWarp* spaceWarp = nullptr;
    MenuState* menuState = nullptr;
    Game* game = nullptr;
    SDL_Window* window = nullptr;
    ProfileAccount* account = nullptr; // the menu's sign-in box; may be null
    std::string* playerName = nullptr;

    std::function<void()> startPlayTransition;
    std::function<void(AppState)> requestStateChange; // with a fade
    std::function<void(AppState)> switchState;        // at once
    std::function<void(const SDL_Event&)> gameOverEvent;
};

// Routes each event of a frame: to the state machine (not while the help overlay takes the
// input), the global keys, the main menu's mouse, the Playing quit dialog, the game-over name
// entry and the challenge briefing's keys.
class InputRouter
{
public:
    explicit InputRouter(InputTargets targets);

    // Drains SDL's event queue; viewport and scale are this frame's.
    void pollEvents(const SDL_Rect& viewport, float scale);
    // One event, as the main loop hands it over.
    void route(const SDL_Event& event, const SDL_Rect& viewport, float scale);

private:
    AppState state() const;
    void handleGlobalKey(const SDL_Event& event);
    void setMusicEnabled(bool on);
    void toggleHelpOverlay();
    void handleWarpKey(const SDL_Event& event);
    void handleMenuMouse(const SDL_Event& event, const SDL_Rect& viewport, float scale);
    void handleQuitDialogClick(const SDL_Event& event, const SDL_Rect& viewport, float scale);
    void handleBriefingKey(const SDL_Event& event);
    void handleDebugKey(const SDL_Event& event);

    InputTargets t_;
};

// The targets the screens' context already points at (the shared flags, the state machine, the
// game, the account and the two state requests); the rest is the shell's to set.
InputTargets inputTargetsFrom(StateContext& context);
