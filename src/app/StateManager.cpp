/*
 * Holds the current application state and, for each state, lists of event handlers, enter hooks
 * and exit hooks, run in the order they were registered. setState runs the old state's exit hooks,
 * swaps the state, then runs the new one's enter hooks; handleEvent passes an event to the current
 * state's handlers. Both walk a copy of the list and log exceptions instead of letting them out,
 * so one throwing callback stops neither the others nor the transition.
 */
#include "app/StateManager.h"

#include <exception>

#include <SDL.h>

#include "app/TraceLog.h"

const char* getStateName(AppState state)
{
    switch (state) {
    case AppState::Loading:
        return "Loading";
    case AppState::Video:
        return "Video";
    case AppState::Menu:
        return "Menu";
    case AppState::Options:
        return "Options";
    case AppState::Profile:
        return "Profile";
    case AppState::LevelSelector:
        return "LevelSelector";
    case AppState::Playing:
        return "Playing";
    case AppState::LevelSelect:
        return "LevelSelect";
    case AppState::GameOver:
        return "GameOver";
    }
    // Serves values outside the enum, which can get here because the constructor logs its initial
    // state without checking it.
    return "Unknown";
}

bool isValidState(AppState state)
{
    const auto value = static_cast<std::int32_t>(state);
    // The test rests on the enumerators running from 0 up to GameOver without gaps; a state given
    // a higher value would be refused by registration and by setState.
    return value >= 0 && value <= static_cast<std::int32_t>(AppState::GameOver);
}

// Runs no enter hooks for the initial state, as none can be registered yet. Calling setState with
// that state while it is still current does not run them either.
StateManager::StateManager(AppState initial) : current_(initial), previous_(initial)
{
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "StateManager initialized with state: %s", getStateName(initial));
}

void StateManager::registerEventHandler(AppState state, EventHandler handler)
{
    if (!isValidState(state)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Invalid state for event handler registration");
        return;
    }
    // Registering again for a state adds a handler rather than replacing the earlier one.
    eventHandlers_[state].push_back(std::move(handler));
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Event handler registered for state: %s", getStateName(state));
}

void StateManager::registerEnterHook(AppState state, Hook hook)
{
    if (!isValidState(state)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Invalid state for enter hook registration");
        return;
    }
    enterHooks_[state].push_back(std::move(hook));
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Enter hook registered for state: %s", getStateName(state));
}

void StateManager::registerExitHook(AppState state, Hook hook)
{
    if (!isValidState(state)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Invalid state for exit hook registration");
        return;
    }
    exitHooks_[state].push_back(std::move(hook));
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Exit hook registered for state: %s", getStateName(state));
}

// True means the state was accepted, not that its hooks succeeded: a hook that throws is only
// logged.
bool StateManager::setState(AppState state)
{
    if (!isValidState(state)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Attempted to set invalid state");
        return false;
    }
    // Setting the current state again counts as success but runs no hooks, so it cannot restart a
    // screen.
    if (state == current_) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Attempted to set same state: %s", getStateName(state));
        return true;
    }
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "State transition: %s -> %s", getStateName(current_),
                getStateName(state));
    appendTraceLine(kNebulockTraceFile, "setState start %s -> %s\n", getStateName(current_), getStateName(state));
    // Exit hooks run while the old state is still current. The swap must come before the enter
    // hooks: one that calls setState itself then leaves the state just entered, through that
    // state's exit hooks, instead of leaving the old one a second time.
    executeExitHook(current_);
    previous_ = current_;
    current_ = state;
    executeEnterHook(state);
    // An enter hook may already have moved on; the end line names the state current now.
    appendTraceLine(kNebulockTraceFile, "setState end %s\n", getStateName(current_));
    return true;
}

void StateManager::handleEvent(const SDL_Event& event)
{
    const auto it = eventHandlers_.find(current_);
    if (it == eventHandlers_.end()) {
        return;
    }
    // Kept for the log, as a handler may change current_ before it or a later one throws. After
    // such a change the remaining copied handlers still receive this event.
    const AppState state = current_;
    // Copy: a handler may register more handlers or change state while we iterate.
    const auto handlers = it->second;
    for (const auto& handler : handlers) {
        try {
            handler(event);
        } catch (const std::exception& e) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Exception in event handler for state %s: %s",
                         getStateName(state), e.what());
        } catch (...) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Exception in event handler for state %s: %s",
                         getStateName(state), "unknown exception");
        }
    }
}

void StateManager::executeEnterHook(AppState state)
{
    runHooks(state, enterHooks_, true);
}

void StateManager::executeExitHook(AppState state)
{
    runHooks(state, exitHooks_, false);
}

void StateManager::runHooks(AppState state, const std::unordered_map<AppState, std::vector<Hook>>& hooks, bool enter)
{
    const auto it = hooks.find(state);
    if (it == hooks.end()) {
        return;
    }
    // A hook may register another for the same state and so grow the stored vector; the copy keeps
    // this loop valid, and the new hook first runs on a later transition.
    const auto list = it->second;
    const char* name = getStateName(state);
    int index = 0;
    for (const auto& hook : list) {
        if (enter) {
            SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Executing enter hook %d for state %s", index, name);
            appendTraceLine(kNebulockTraceFile, "executeEnterHook %d %s\n", index, name);
        } else {
            SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Executing exit hook %d for state %s", index, name);
            appendTraceLine(kNebulockTraceFile, "executeExitHook %d %s\n", index, name);
        }
        try {
            // An empty hook is skipped, though it has been logged above and still takes up an
            // index.
            if (hook) {
                hook();
            }
        } catch (const std::exception& e) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                         enter ? "Exception in enter hook for state %s: %s" : "Exception in exit hook for state %s: %s",
                         name, e.what());
        } catch (...) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                         enter ? "Exception in enter hook for state %s: %s" : "Exception in exit hook for state %s: %s",
                         name, "unknown exception");
        }
        ++index;
    }
}
