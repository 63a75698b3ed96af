// The main menu's HELP panel: its keys, tabs and scroll, and its title. The sections' contents are
// not built yet.

#include <algorithm>

#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"

bool MenuState::handleHelpKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
        helpPanel.startClosing();
        break;
    case SDL_SCANCODE_LEFT:
        helpTab = (helpTab + 4) % 5;
        helpScroll = 0.0;
        break;
    case SDL_SCANCODE_RIGHT:
        helpTab = (helpTab + 1) % 5;
        helpScroll = 0.0;
        break;
    case SDL_SCANCODE_UP:
        helpScroll = std::max(0.0, helpScroll - 26.0);
        break;
    case SDL_SCANCODE_DOWN:
        helpScroll += 26.0;
        break;
    case SDL_SCANCODE_PAGEUP:
        helpScroll = std::max(0.0, helpScroll - 160.0);
        break;
    case SDL_SCANCODE_PAGEDOWN:
        helpScroll += 160.0;
        break;
    default:
        break;
    }
    return true;
}

void MenuState::openHelpPanel(bool)
{
    if (!helpPanel.closedAndIdle()) {
        return;
    }
    if (aboutPanel.idle()) {
        aboutPanel.startClosing();
    }
    helpPanel.startOpening();
    helpScroll = 0.0;
}

void MenuState::drawHelpPanel(SDL_Renderer* renderer, float offsetX, float offsetY)
{
    drawPanelTitle(renderer, helpPanel, true, "HELP & SHORTCUTS", offsetX, menuPanelTop(helpPanel, offsetY, 190.0f),
                   12.0f, -45.0f, 1.25f, SDL_Color{255, 220, 0, 255});
}
