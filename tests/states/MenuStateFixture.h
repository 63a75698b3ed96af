#pragma once

#include <gtest/gtest.h>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "game/Game.h"
#include "states/MenuState.h"
#include "support/SdlEvents.h"

// A menu on a context with the flags it points at, counting play transitions and quits.
class MenuStateTest : public ::testing::Test
{
public:
    MenuStateTest()
    {
        ctx.stateManager = &manager;
        ctx.game = &game;
        ctx.hoveredButton = &hovered;
        ctx.showExitPopup = &exitPopup;
        ctx.exitPopupSelection = &exitSelection;
        ctx.showSettingsPopup = &settingsPopup;
        ctx.startLevel = &startLevel;
        ctx.skipLevelUpSound = &skipLevelUp;
        ctx.startPlayTransition = [this] { ++playTransitions; };
        ctx.requestQuit = [this] { ++quits; };
    }

    void press(SDL_Scancode key, bool repeat = false) { menu.handleEvent(keyDown(key, KMOD_NONE, repeat)); }
    // Lets every panel finish its slide.
    void settle() { menu.update(1000.0); }

    StateManager manager{AppState::Menu};
    Game game;
    StateContext ctx;
    int hovered = -1;
    bool exitPopup = false;
    int exitSelection = 0;
    bool settingsPopup = false;
    int startLevel = 0;
    bool skipLevelUp = false;
    int playTransitions = 0;
    int quits = 0;
    MenuState menu{&ctx};
};
