/*
 * Draws one frame of the single-board play screen, back to front: well, star field and motes, NEXT
 * box, locked cells, falling piece, line-clear effect, then the text panels. The render method
 * takes the elapsed time and the layout once and hands both to the steps, so they agree on where
 * the well is and how far to advance. Drawing also steps the animations, so one call is one step
 * of motes, debris and effects. The spawn transition is started separately and then replaces the
 * falling piece, its ghost and the NEXT preview until it ends. The free function at the end fills
 * in the settings and calls the view.
 */
#include "view/SingleBoardView.h"

#include <algorithm>

#include <SDL.h>

#include "data/Settings.h"
#include "game/Game.h"
#include "game/Piece.h"
#include "graphics/Renderer.h"
#include "graphics/SDLRendererImpl.h"
#include "view/BoardLayout.h"
#include "view/CellEffects.h"
#include "view/DrawPrimitives.h"
#include "view/LineClearEffect.h"
#include "view/MissionLogView.h"
#include "view/PlayEffects.h"
#include "view/SidePanels.h"
#include "view/TextPainter.h"

using namespace GameRenderer;

namespace {

using viewdraw::fill;
using viewdraw::setBlend;

constexpr int kCols = 10;
constexpr int kRows = 20;

// The fills overlap on purpose, so their order counts. The first covers the well and three units
// around it, and the floor, drawn last, leaves only the border: two units of the outer colour and
// one of the inner at the left, right and bottom, three of the outer at the top.
void drawWellFrame(renderer::Renderer& draw, SDL_Renderer* sdl, const BoardLayout& l)
{
    // Opaque fills: unblended they give the same pixels, and a software renderer skips the
    // per-pixel blend.
    SDL_BlendMode saved = SDL_BLENDMODE_NONE;
    if (sdl) {
        SDL_GetRenderDrawBlendMode(sdl, &saved);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    }
    fill(draw, l.boardX - 3, l.boardY - 3, l.boardW + 6, l.boardH + 6, {100, 120, 200, 255});
    const SDL_Color inner{60, 80, 160, 255};
    fill(draw, l.boardX - 1, l.boardY, 1, l.boardH, inner);
    fill(draw, l.boardX + l.boardW, l.boardY, 1, l.boardH, inner);
    fill(draw, l.boardX - 1, l.boardY + l.boardH, l.boardW + 2, 1, inner);
    fill(draw, l.boardX, l.boardY, l.boardW, l.boardH, {20, 25, 35, 255});
    if (sdl) {
        SDL_SetRenderDrawBlendMode(sdl, saved);
    }
}

// Inner lines only, 9 vertical and 19 horizontal; the outer edges belong to the well frame.
void drawGrid(renderer::Renderer& draw, const BoardLayout& l)
{
    draw.setDrawColor({40, 45, 60, 255});
    for (int i = 1; i < kCols; ++i) {
        const float x = l.boardX + i * l.cell;
        draw.drawLine(x, l.boardY, x, l.boardY + l.boardH);
    }
    for (int j = 1; j < kRows; ++j) {
        const float y = l.boardY + j * l.cell;
        draw.drawLine(l.boardX, y, l.boardX + l.boardW, y);
    }
}

} // namespace

// Only the address of the effects is kept, so they must outlive the view.
SingleBoardView::SingleBoardView(PlayEffects& effects) : effects_(&effects), rng_(std::random_device{}()) {}

// The faint grey field behind the blocks, pulled toward the falling piece and swaying by under
// two units around the well's corner. Returns whether the attractor is on.
bool SingleBoardView::drawBoardStarfield(SDL_Renderer* sdl, const Game& game, const BoardLayout& l, float dt)
{
    PlayEffects& effects = *effects_;
    effects.stepBoardStarfield(static_cast<int>(l.boardW), static_cast<int>(l.boardH), dt);

    // The attractor sits at the mean of the block centres, relative to the well's corner. With
    // 30-unit cells, blocks in columns 4 and 5 of one row give (135 + 165) / 2 = 150.
    float sumX = 0.0f;
    float sumY = 0.0f;
    int blocks = 0;
    forEachBlock(game.current, [&](int x, int y) {
        sumX += (static_cast<float>(x) + 0.5f) * l.cell;
        sumY += (static_cast<float>(y) + 0.5f) * l.cell;
        ++blocks;
    });
    const bool attractorActive = blocks > 0;
    if (attractorActive) {
        // Blocks above the well have negative rows, so their mean can lie outside; the clamp keeps
        // the attractor on the well's edge.
        const float cx = std::clamp(sumX / blocks, 0.0f, l.boardW);
        const float cy = std::clamp(sumY / blocks, 0.0f, l.boardH);
        effects.boardStarfield.setAttractor(cx, cy, 2.2f * l.cell);
    } else {
        effects.boardStarfield.setAttractor(0.0f, 0.0f, 0.0f);
    }

    // The field was already stepped above, so without an SDL renderer it still advances undrawn.
    // The blend mode set here is left on for the motes; the caller restores the old one.
    if (sdl) {
        setBlend(sdl, SDL_BLENDMODE_BLEND);
        effects.drawBoardStarfieldAt(sdl, l.boardX, l.boardY, static_cast<float>(SDL_GetTicks()) / 1000.0f);
    }
    return attractorActive;
}

void SingleBoardView::startSpawnTransition(const Game* game, float canvasW, float canvasH, float scale, float outW,
                                           float outH, float seconds)
{
    if (!game) {
        return;
    }
    // The places are worked out from this layout once and stored, so a canvas resized during the
    // transition does not move it.
    transition_.start(*game, computeBoardLayout(canvasW, canvasH, scale, outW, outH), seconds, SDL_GetTicks());
}

void SingleBoardView::render(renderer::Renderer& draw, SDL_Renderer* sdl, const SingleBoardFrame& frame)
{
    // This must come before the clock is read, or a skipped frame would use up its time step.
    if (!frame.game || !frame.font) {
        return;
    }
    // The frame is copied because the two scaled atlases are filled in for this frame's cell size.
    SingleBoardFrame f = frame;
    const Game& game = *f.game;
    const Uint32 now = SDL_GetTicks();
    const float dtMs = clock_.stepMs(now);
    SparkBursts& bursts = effects_->sparkBursts;
    const BoardLayout l = computeBoardLayout(f.canvasW, f.canvasH, f.scale, f.outW, f.outH);
    f.blocksScaled = ScaledAtlas::forFrame(sdl, f.blocksTex, kBlockAtlasGrid, l.cell, f.scale);
    f.asteroidsScaled = ScaledAtlas::forFrame(sdl, f.asteroidsTex, kAsteroidAtlasGrid, l.cell, f.scale);

    // 1. Line-clear start.
    const LineClearWell well{l.boardX, l.boardY, l.boardW, l.boardH, l.cell, kCols, 0, 0};
    // Runs before the cell effects are worked out from the same line-clear state further down.
    startLineClear(f.lineClear, game.clearedRows, game.gameOver, well, bursts);

    FontTextPainter fontText(f.font, sdl);
    TextPainter& text = f.text ? *f.text : fontText;
    // Read once, before the transition is drawn, because that draw clears the flag on its last
    // frame. That frame still shows both pieces at full strength, so a fresh read below would draw
    // the falling piece a second time.
    const bool transition = spawnTransitionActive();

    // 2. Well frame and floor; 3. statistics panel background; 4. grid.
    drawWellFrame(draw, sdl, l);
    drawStatisticsBackground(draw, sdl, f.statisticsPanelTex, f.scorePanelTex, l);
    drawGrid(draw, l);

    // 5. Board star field; 6. drift motes in the blend mode it sets. The draw blend mode found
    // before them is restored after them.
    SDL_BlendMode savedBlend = SDL_BLENDMODE_NONE;
    if (sdl) {
        SDL_GetRenderDrawBlendMode(sdl, &savedBlend);
    }
    // Caps the step after a stall: 200 ms counts as 0.033 s here, while dtMs goes on without this
    // cap.
    const float dt = std::clamp(dtMs / 1000.0f, 0.0f, 0.033f);
    ParticleFrame particleFrame;
    particleFrame.boardX = l.boardX;
    particleFrame.boardY = l.boardY;
    particleFrame.boardW = l.boardW;
    particleFrame.boardH = l.boardH;
    particleFrame.cell = l.cell;
    particleFrame.dtMs = dtMs;
    particleFrame.dt = dt;
    particleFrame.paused = game.paused;
    // The call draws the field as well as returning the flag, so it has to stand before the motes
    // are stepped.
    particleFrame.attractorActive = drawBoardStarfield(sdl, game, l, dt);
    particles_.stepMotes(draw, sdl, particleFrame, rng_);
    if (sdl) {
        SDL_SetRenderDrawBlendMode(sdl, savedBlend);
    }

    // 7. NEXT box, its preview hidden while the spawn transition shows it; 8. the transition.
    drawNextBox(draw, sdl, text, f.blocksTex, f.nextPanelTex, game.next, l, !transition);
    transition_.draw(draw, f.blocksTex, SDL_GetTicks());

    // 9, 10. Locked cells and asteroids with their animations, the hard-drop dust.
    CellEffects effects;
    // Fills in the shift the dust needs and the dissolving flag tested below, so it precedes both.
    workOutCellEffects(game, f.lineClear, f, l, effects);
    particles_.spawnHardDropDust(game, particleFrame, effects.shift, rng_);
    drawLockedCells(draw, sdl, game, f, l, effects, now);

    // 11. Debris.
    particles_.stepDebris(draw, sdl, particleFrame);

    // 12. Falling piece and its ghost, not while the spawn transition draws the new piece.
    if (!effects.dissolving && !transition) {
        fallingPiece_.draw(draw, sdl, game, f, l, dtMs);
    }

    // 13. Line-clear effect, then the four-row sparks.
    drawLineClear(draw, sdl, f.lineClear, well, f.blocksTex, bursts, dt);

    // 14. Statistics, score panel, debug line and HOLD box.
    drawStatisticsPanel(draw, text, f.blocksTex, game, l);
    // The HOLD box is placed from the returned rectangle, so the score panel has to be drawn
    // first.
    const PanelRect scoreBox =
        drawScorePanel(draw, sdl, text, f.scorePanelTex, game, game.elapsedSeconds(), f.debugEnabled, l);
    if (f.missionText && game.mode == GameMode::Challenge) {
        drawMissionLog(text, *f.missionText, f.missionAlpha, l);
    }
    drawDebugLine(text, game, f.canvasW, f.debugEnabled);
    drawHoldBox(draw, sdl, text, f.blocksTex, f.holdPanelTex, game.hold, scoreBox, l.cell);
}

namespace GameRenderer {

// The frame is taken by value, so overwriting its two switches leaves the caller's frame alone.
// The drawing happens after the settings callback has returned.
void renderGame(SingleBoardView& view, SDL_Renderer* renderer, SingleBoardFrame frame)
{
    Settings::instance().withValues([&](SettingsValues& settings) {
        frame.smoothScroll = settings.smoothScroll;
        frame.debugEnabled = settings.debugEnabled;
    });
    renderer::SDLRendererImpl draw(renderer);
    view.render(draw, renderer, frame);
}

} // namespace GameRenderer
