// The main menu's PROFILE panel: its keys and its title. Its contents (the player name and the
// sign-in) are not built yet.

#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"

bool MenuState::handleProfileKey(SDL_Scancode key)
{
    if (key == SDL_SCANCODE_ESCAPE || isEnterKey(key)) {
        profilePanel.startClosing();
    }
    return true;
}

void MenuState::drawProfilePanel(SDL_Renderer* renderer, float offsetX, float offsetY)
{
    drawPanelTitle(renderer, profilePanel, false, "PROFILE", offsetX, menuPanelTop(profilePanel, offsetY, 330.0f),
                   12.0f, 6.0f, 1.2f, kPanelTitleBlue);
}
