/*
 * Chooses how a finished game is drawn: the co-op renderer when endedGameWasCoop says so,
 * otherwise a single-board frame filled from the context and the texture slots. Both paths get the
 * render scale and the window size in pixels.
 */
#include "shell/GameOverScene.h"

#include "app/LoadingSequence.h"
#include "app/StateContext.h"
#include "game/Game.h"
#include "graphics/Canvas.h"
#include "view/CoopGameView.h"
#include "view/GameRenderer.h"
#include "view/SingleBoardView.h"

bool endedGameWasCoop(const StateContext& context)
{
    // The mode is read from the single-board game even after co-op play, so both objects are
    // needed: one to tell the mode, the other to be drawn.
    return context.game && context.coopGame && context.game->getMode() == GameMode::Cooperate;
}

void drawGameOverScene(SDL_Renderer* renderer, const StateContext& context, const TextureSlots& slots,
                       SingleBoardView& singleView, CoopGameView& coopView, const SDL_Rect& viewport, float scale)
{
    const float outW = static_cast<float>(viewport.w);
    const float outH = static_cast<float>(viewport.h);
    if (endedGameWasCoop(context)) {
        GameRenderer::renderCoopGame(coopView, renderer, context.coopGame, context.pixelFont, context.lineClearEffect,
                                     slots.blocks, slots.scorePanel, slots.nextPanel, true,
                                     static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight), scale, outW,
                                     outH);
        return;
    }
    GameRenderer::SingleBoardFrame board;
    // May be null: a missing game fails the co-op test above and is handed on here unchecked.
    board.game = context.game;
    board.font = context.pixelFont;
    board.lineClear = context.lineClearEffect;
    board.blocksTex = slots.blocks;
    board.asteroidsTex = slots.asteroids;
    board.statisticsPanelTex = slots.statisticsPanel;
    board.scorePanelTex = slots.scorePanel;
    board.nextPanelTex = slots.nextPanel;
    board.holdPanelTex = slots.holdPanel;
    board.scale = scale;
    board.outW = outW;
    board.outH = outH;
    GameRenderer::renderGame(singleView, renderer, board);
}
