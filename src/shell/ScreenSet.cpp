/*
 * Connects the state machine to the screens: a lookup from state to screen, plus one event
 * handler, enter hook and exit hook for each state that has a screen. The lambdas copy the raw
 * screen pointers at registration, so the set must be filled in beforehand and later changes to it
 * have no effect. Only the video screen may be null.
 */
#include "shell/ScreenSet.h"

#include <SDL.h>

#include "app/HeapTrim.h"
#include "app/StateManager.h"
#include "states/State.h"

// Two states have no screen, so a caller has to be ready for null. The switch has no default,
// which lets a compiler warn when a new state is not handled.
State* ScreenSet::screenFor(AppState state) const
{
    switch (state) {
    case AppState::Loading:
        return loading;
    case AppState::Video:
        return video;
    case AppState::Menu:
        return menu;
    case AppState::Options:
        return options;
    case AppState::Profile:
        return profile;
    case AppState::LevelSelector:
        return levelSelector;
    case AppState::Playing:
        return playing;
    case AppState::LevelSelect:
    case AppState::GameOver:
        return nullptr;
    }
    // Reached only when the value is none of the listed states, such as one cast from an integer.
    return nullptr;
}

void registerScreens(StateManager& sm, const ScreenSet& screens, ScreenHooks hooks)
{
    State* loading = screens.loading;
    sm.registerEventHandler(AppState::Loading, [loading](const SDL_Event& e) { loading->handleEvent(e); });
    // The screen's own enter runs first, so the shell's callback finds it already set up. The
    // callback is moved into the lambda because hooks ends with this function.
    sm.registerEnterHook(AppState::Loading, [loading, entered = std::move(hooks.loadingEntered)] {
        loading->onEnter();
        entered();
    });
    sm.registerExitHook(AppState::Loading, [loading] { loading->onExit(); });

    State* video = screens.video;
    sm.registerEventHandler(AppState::Video, [video](const SDL_Event& e) {
        if (video) {
            video->handleEvent(e);
        }
    });
    sm.registerEnterHook(AppState::Video,
                         [video, begin = std::move(hooks.beginVideo), skip = std::move(hooks.skipVideo)] {
                             // Without a playable intro the video state hands straight over to the menu.
                             if (!video || !begin()) {
                                 SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Intro video unavailable; skipping to Menu");
                                 skip();
                                 return;
                             }
                             video->onEnter();
                         });
    sm.registerExitHook(AppState::Video, [video] {
        if (video) {
            video->onExit();
        }
    });

    // Shared wiring for screens that need nothing extra on entry. The state manager is captured by
    // reference, which is fine as this lambda is used only inside this call; the stored lambdas
    // hold just the screen pointer.
    const auto registerScreen = [&sm](AppState state, State* screen) {
        sm.registerEventHandler(state, [screen](const SDL_Event& e) { screen->handleEvent(e); });
        sm.registerEnterHook(state, [screen] { screen->onEnter(); });
        sm.registerExitHook(state, [screen] { screen->onExit(); });
    };
    State* menu = screens.menu;
    sm.registerEventHandler(AppState::Menu, [menu](const SDL_Event& e) { menu->handleEvent(e); });
    sm.registerEnterHook(AppState::Menu, [menu] {
        menu->onEnter();
        releaseFreedHeap();
    });
    sm.registerExitHook(AppState::Menu, [menu] { menu->onExit(); });
    registerScreen(AppState::Options, screens.options);
    registerScreen(AppState::Profile, screens.profile);
    registerScreen(AppState::LevelSelector, screens.levelSelector);
    registerScreen(AppState::Playing, screens.playing);
}
