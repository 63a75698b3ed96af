// The main menu's EXIT panel: quit or go back to the menu.

#include <algorithm>

#include "app/StateContext.h"
#include "graphics/Font.h"
#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"
#include "states/UiDraw.h"

bool MenuState::handleExitKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
        exitSelection = key == SDL_SCANCODE_LEFT ? 0 : 1;
        if (ctx && ctx->exitPopupSelection) {
            *ctx->exitPopupSelection = exitSelection;
        }
        break;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_PAGEUP:
        exitScroll = std::max(0.0, exitScroll - 40.0);
        break;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_PAGEDOWN:
        exitScroll += 40.0;
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
        if (exitSelection == 0) {
            if (ctx && ctx->requestQuit) {
                ctx->requestQuit();
            } else {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            break;
        }
        [[fallthrough]];
    case SDL_SCANCODE_ESCAPE:
        exitPanel.startClosing();
        if (ctx && ctx->showExitPopup) {
            *ctx->showExitPopup = false;
        }
        break;
    default:
        break;
    }
    return true;
}

void MenuState::openExitPanel()
{
    exitSelection = 1;
    exitPanel.startOpening();
    if (ctx && ctx->showExitPopup) {
        *ctx->showExitPopup = true;
    }
    if (ctx && ctx->exitPopupSelection) {
        *ctx->exitPopupSelection = 1;
    }
}

void MenuState::drawExitPanel(SDL_Renderer* renderer, float offsetX, float offsetY)
{
    if (exitPanel.progress <= 0.0) {
        return;
    }
    const float PX = offsetX + 340.0f;
    const float PY = menuPanelTop(exitPanel, offsetY, 220.0f);
    drawPanelTitle(renderer, exitPanel, true, "EXIT GAME?", offsetX, PY, 12.0f, 6.0f, 1.6f,
                   SDL_Color{255, 200, 80, 255});
    static constexpr const char* kLines[] = {
        "Quit now to return to your desktop. Your current session will end.",
        "Press YES to quit immediately, or NO to return to the menu and continue playing.",
        "Adjust audio, controls and other settings anytime from the Options menu.",
        "Thanks for playing NEBULOCK \xE2\x80\x94 we hope to see you again!",
    };
    if (Font* font = ScreenDraw::pickFont(ctx, false)) {
        for (int i = 0; i < 4; ++i) {
            font->drawText(renderer, PX + 18.0f, PY + 56.0f - static_cast<float>(exitScroll) + 34.0f * i, kLines[i],
                           1.0f, SDL_Color{200, 220, 240, 255});
        }
    }
    UiDraw::drawButton(renderer, ctx->pixelFont, PX + 174.0f, PY + 304.0f, 160.0f, 48.0f, "YES", false,
                       exitSelection == 0, SDL_Color{220, 80, 60, 200}, SDL_Color{160, 40, 40, 200}, true, nullptr);
    UiDraw::drawButton(renderer, ctx->pixelFont, PX + 346.0f, PY + 304.0f, 160.0f, 48.0f, "NO", false,
                       exitSelection == 1, SDL_Color{60, 140, 200, 200}, SDL_Color{30, 90, 160, 200}, true, nullptr);
    if (ctx->exitPopupSelection) {
        *ctx->exitPopupSelection = exitSelection;
    }
}
