#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "app/AppState.h"

union SDL_Event;

// The application's state machine: current and previous state, and per state ordered lists of
// event handlers and enter / exit hooks. Every change writes trace lines to "nebulock_trace.log".
class StateManager
{
public:
    using EventHandler = std::function<void(const SDL_Event&)>;
    using Hook = std::function<void()>;

    explicit StateManager(AppState initial);

    void registerEventHandler(AppState state, EventHandler handler);
    void registerEnterHook(AppState state, Hook hook);
    void registerExitHook(AppState state, Hook hook);

    // Runs the old state's exit hooks, then the new state's enter hooks. False for an invalid
    // state; true without running hooks when the state is already current.
    bool setState(AppState state);
    AppState getState() const { return current_; }
    AppState getPreviousState() const { return previous_; }

    void handleEvent(const SDL_Event& event);
    void executeEnterHook(AppState state);
    void executeExitHook(AppState state);

private:
    void runHooks(AppState state, const std::unordered_map<AppState, std::vector<Hook>>& hooks, bool enter);

    AppState current_;
    AppState previous_;
    std::unordered_map<AppState, std::vector<EventHandler>> eventHandlers_;
    std::unordered_map<AppState, std::vector<Hook>> enterHooks_;
    std::unordered_map<AppState, std::vector<Hook>> exitHooks_;
};
