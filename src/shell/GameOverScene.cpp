#include "shell/GameOverScene.h"

#include "app/LoadingSequence.h"
#include "app/StateContext.h"
#include "game/Game.h"
#include "graphics/Canvas.h"
#include "view/CoopGameView.h"
#include "view/GameRenderer.h"

bool endedGameWasCoop(const StateContext& context)
{
    return context.game && context.coopGame && context.game->getMode() == GameMode::Cooperate;
}

void drawGameOverScene(SDL_Renderer* renderer, const StateContext& context, const TextureSlots& slots,
                       const SDL_Rect& viewport, float scale)
{
    const float canvasW = static_cast<float>(kCanvasWidth);
    const float canvasH = static_cast<float>(kCanvasHeight);
    const float outW = static_cast<float>(viewport.w);
    const float outH = static_cast<float>(viewport.h);
    if (endedGameWasCoop(context)) {
        GameRenderer::renderCoopGame(renderer, context.coopGame, context.pixelFont, context.lineClearEffect,
                                     slots.blocks, slots.scorePanel, slots.nextPanel, true, canvasW, canvasH, scale,
                                     outW, outH);
        // The co-op view leaves blending off, under which the panel's dimming layer would
        // overwrite the well with black instead of dimming it as after a single-board game.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return;
    }
    GameRenderer::renderGame(renderer, context.game, context.pixelFont, context.lineClearEffect, slots.blocks,
                             slots.asteroids, slots.statisticsPanel, slots.scorePanel, slots.nextPanel, slots.holdPanel,
                             false, canvasW, canvasH, scale, outW, outH, false, nullptr, 0.0, 0.0, nullptr, 0.0f);
}
