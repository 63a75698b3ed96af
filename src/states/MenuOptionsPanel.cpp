// The main menu's OPTIONS panel: its keys and its title. The rows' contents (fullscreen, music,
// sound, the rotation key and BACK) are not built yet.

#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"

bool MenuState::handleOptionsKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_UP:
        optionsSelection = (optionsSelection + 4) % 5;
        return true;
    case SDL_SCANCODE_DOWN:
        optionsSelection = (optionsSelection + 1) % 5;
        return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
        if (optionsSelection == 4) {
            optionsPanel.startClosing();
        }
        return true;
    default:
        return false; // ESC and the rest go on to the main row
    }
}

void MenuState::drawOptionsPanel(SDL_Renderer* renderer, float offsetX, float offsetY, float eased)
{
    // OPTIONS follows the menu's shared slide, not its own.
    drawPanelTitle(renderer, optionsPanel, false, "OPTIONS", offsetX, offsetY + 190.0f + (1.0f - eased) * 420.0f, 12.0f,
                   6.0f, 1.8f, kPanelTitleBlue);
}
