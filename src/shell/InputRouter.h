#pragma once

#include <functional>

#include <SDL.h>

#include "app/AppState.h"

class MenuState;
class SpaceWarp;
struct PlayRecords;
struct ScreenFlags;
struct ShellAudio;
struct StateContext;

// The shell's parts that the input routing reads and changes; they live in the application
// object. Every member must be set.
struct InputTargets
{
    // The shared flags, the state machine, the game, the account (the menu's sign-in box; may be
    // null) and the two state requests (startPlayTransition, requestStateChange with a fade).
    StateContext* context = nullptr;
    ScreenFlags* flags = nullptr;   // whether the help overlay paused the game
    PlayRecords* records = nullptr; // the fade with its briefing and the game-over name entry
    ShellAudio* audio = nullptr;    // whether the music has started
    SpaceWarp* spaceWarp = nullptr;
    MenuState* menuState = nullptr;
    SDL_Window* window = nullptr;
    bool* running = nullptr;

    std::function<void(AppState)> switchState; // at once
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
    // Hides the help overlay and resumes the game when the overlay paused it.
    void hideHelpOverlay();
    void handleWarpKey(const SDL_Event& event);
    void handleMenuMouse(const SDL_Event& event, const SDL_Rect& viewport, float scale);
    void handleQuitDialogClick(const SDL_Event& event, const SDL_Rect& viewport, float scale);
    void handleBriefingKey(const SDL_Event& event);
    void handleDebugKey(const SDL_Event& event);

    InputTargets t_;
};
