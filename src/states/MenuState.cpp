#include "states/MenuState.h"

#include "app/StateContext.h"
#include "game/Game.h"

void MenuState::handleEvent(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN || event.key.repeat) {
        return;
    }
    const SDL_Scancode key = event.key.keysym.scancode;
    if (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) {
        // A classic game from the chosen start level.
        if (ctx->game) {
            ctx->game->setMode(GameMode::Classic);
        }
        if (ctx->startPlayTransition) {
            ctx->startPlayTransition();
        }
    }
}
