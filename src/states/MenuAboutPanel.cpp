// The main menu's ABOUT panel: its keys, its openers and the version line. Its logo is not built
// yet.

#include "app/StateContext.h"
#include "graphics/Font.h"
#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"

bool MenuState::handleAboutKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
        aboutPanel.startClosing();
        return true;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
        aboutPanel.startClosing();
        return false;
    default:
        return true;
    }
}

void MenuState::openAboutPanel(bool)
{
    if (!aboutPanel.closedAndIdle()) {
        return;
    }
    for (MenuPanel* panel : {&helpPanel, &optionsPanel, &levelPanel}) {
        if (panel->idle()) {
            panel->startClosing();
        }
    }
    if (exitPanel.idle()) {
        exitPanel.startClosing();
        if (ctx && ctx->showExitPopup) {
            *ctx->showExitPopup = false;
        }
    }
    aboutPanel.startOpening();
}

void MenuState::drawAboutPanel(SDL_Renderer* renderer, float offsetX, float offsetY)
{
    if (aboutPanel.progress <= 0.0) {
        return;
    }
    if (Font* font = eitherFont(ctx->pixelFont, ctx->font)) {
        const float PY = menuPanelTop(aboutPanel, offsetY, 240.0f);
        font->drawText(renderer, offsetX + 356.0f, PY + 52.0f, "NEBULOCK v0.1", 1.05f, SDL_Color{255, 255, 255, 255});
        font->drawText(renderer, offsetX + 356.0f, PY + 118.0f, "PRESS ESC OR ARROW KEYS TO RETURN", 0.75f,
                       SDL_Color{215, 220, 240, 255});
    }
}
