#include "view/GameRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include <SDL.h>

#include "data/Settings.h"
#include "game/Game.h"
#include "game/Piece.h"
#include "graphics/Renderer.h"
#include "graphics/SDLRendererImpl.h"
#include "view/BoardLayout.h"
#include "view/BoardParticles.h"
#include "view/BurstParticle.h"
#include "view/CellEffects.h"
#include "view/DrawPrimitives.h"
#include "view/FallingPiece.h"
#include "view/LineClearEffect.h"
#include "view/MissionLogView.h"
#include "view/SidePanels.h"
#include "view/SpawnTransition.h"
#include "view/Starfield3D.h"
#include "view/TextPainter.h"
#include "view/ViewRandom.h"

namespace GameRenderer {

namespace {

using viewdraw::fill;
using viewdraw::outline;
using viewdraw::setBlend;

constexpr int kCols = 10;
constexpr int kRows = 20;
constexpr int kKinds = 7;

constexpr SDL_Color kFallbackColors[kKinds] = {
    {0, 255, 255, 255}, // I
    {255, 255, 0, 255}, // O
    {128, 0, 128, 255}, // T
    {0, 255, 0, 255},   // S
    {255, 0, 0, 255},   // Z
    {0, 0, 255, 255},   // J
    {255, 165, 0, 255}, // L
};
constexpr SDL_Color kGrey{128, 128, 128, 255};

constexpr SDL_Color kAsteroidColors[4] = {
    {172, 138, 104, 255}, // Small
    {130, 150, 176, 255}, // Hard
    {210, 120, 82, 255},  // Loose
    {198, 78, 200, 255},  // Heavy
};

constexpr float kAtlasCell = 90.0f;

bool validKind(int kind)
{
    return kind >= 0 && kind < kKinds;
}

std::uint16_t shapeMask(int kind, int rotation)
{
    return validKind(kind) ? pieceShapes[kind][rotation & 3] : 0;
}

bool maskHas(std::uint16_t mask, int col, int row)
{
    return ((mask >> (row * 4 + col)) & 1) != 0;
}

// Drawing state carried from frame to frame, shared by every game and mode.
struct ViewState
{
    bool clockStarted = false;
    Uint32 previousTicks = 0;
    FallingPiece fallingPiece;
};

ViewState& viewState()
{
    static ViewState state;
    return state;
}

float frameMs(ViewState& state, Uint32 now)
{
    if (!state.clockStarted) {
        state.clockStarted = true;
        state.previousTicks = now;
    }
    float dtMs = static_cast<float>(static_cast<Uint32>(now - state.previousTicks));
    if (dtMs > 100.0f) {
        dtMs = 16.0f;
    }
    state.previousTicks = now;
    return dtMs;
}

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

// The faint grey field behind the blocks, pulled toward the falling piece and swaying by under
// two units around the well's corner. Returns whether the attractor is on.
bool drawBoardStarfield(SDL_Renderer* sdl, const Game& game, const BoardLayout& l, float dt)
{
    stepBoardStarfield(static_cast<int>(l.boardW), static_cast<int>(l.boardH), dt);

    const Piece& current = game.current;
    const std::uint16_t mask = shapeMask(static_cast<int>(current.kind), current.rotation);
    float sumX = 0.0f;
    float sumY = 0.0f;
    int blocks = 0;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (maskHas(mask, c, r)) {
                sumX += (static_cast<float>(current.x + c) + 0.5f) * l.cell;
                sumY += (static_cast<float>(current.y + r) + 0.5f) * l.cell;
                ++blocks;
            }
        }
    }
    const bool attractorActive = blocks > 0;
    if (attractorActive) {
        const float cx = std::clamp(sumX / blocks, 0.0f, l.boardW);
        const float cy = std::clamp(sumY / blocks, 0.0f, l.boardH);
        boardStarfield.setAttractor(cx, cy, 2.2f * l.cell);
    } else {
        boardStarfield.setAttractor(0.0f, 0.0f, 0.0f);
    }

    if (sdl) {
        setBlend(sdl, SDL_BLENDMODE_BLEND);
        drawBoardStarfieldAt(sdl, l.boardX, l.boardY, static_cast<float>(SDL_GetTicks()) / 1000.0f);
    }
    return attractorActive;
}

} // namespace

SDL_Color pieceFallbackColor(int kind)
{
    return validKind(kind) ? kFallbackColors[kind] : kGrey;
}

SDL_Color boardValueColor(int value)
{
    if (value >= 1 && value <= kKinds) {
        return kFallbackColors[value - 1];
    }
    return {0, 0, 0, 255};
}

SDL_Color asteroidBaseColor(int type)
{
    return type >= 0 && type < 4 ? kAsteroidColors[type] : SDL_Color{0, 0, 0, 255};
}

void drawBlock(renderer::Renderer& draw, SDL_Texture* blocksTex, float x, float y, float size, int kind)
{
    if (blocksTex && validKind(kind)) {
        // The inner 86 x 86 of each 90 x 90 atlas cell keeps the neighbours from bleeding in.
        const SDL_FRect src{kind * kAtlasCell + 2.0f, 2.0f, 86.0f, 86.0f};
        const SDL_FRect dst{x, y, size, size};
        draw.renderTextureF(blocksTex, &src, &dst);
        return;
    }
    // One unit short: a dark seam between neighbouring squares.
    fill(draw, x, y, size - 1, size - 1, pieceFallbackColor(kind));
}

void drawBlock(renderer::Renderer& draw, const ScaledAtlas& blocks, float x, float y, float size, int kind)
{
    SDL_Texture* copy = nullptr;
    SDL_FRect src{};
    if (validKind(kind) && blocks.tile(kind, 0, size, &copy, &src)) {
        const SDL_FRect dst{x, y, size, size};
        draw.renderTextureF(copy, &src, &dst);
        return;
    }
    drawBlock(draw, blocks.source(), x, y, size, kind);
}

void drawAsteroidCell(renderer::Renderer& draw, SDL_Renderer* sdl, const ScaledAtlas& asteroids, float x, float y,
                      float size, const AsteroidCell& cell)
{
    const int type = static_cast<int>(cell.type);
    SDL_Texture* copy = nullptr;
    SDL_FRect src{};
    if (!cell.falls && asteroids.tile((type >= 0 && type < 4) ? type : 0,
                                      std::min(static_cast<int>(cell.damageStage), 2), size, &copy, &src)) {
        const SDL_FRect dst{x, y, size, size};
        draw.renderTextureF(copy, &src, &dst);
        return;
    }
    drawAsteroidCell(draw, sdl, asteroids.source(), x, y, size, cell);
}

void drawAsteroidCell(renderer::Renderer& draw, SDL_Renderer* sdl, SDL_Texture* asteroidsTex, float x, float y,
                      float size, const AsteroidCell& cell)
{
    const int type = static_cast<int>(cell.type);
    if (asteroidsTex) {
        const int column = (type >= 0 && type < 4) ? type : 0;
        const int row = std::min(static_cast<int>(cell.damageStage), 2);
        const SDL_FRect src{column * kAtlasCell, row * kAtlasCell, kAtlasCell, kAtlasCell};
        const SDL_FRect dst{x, y, size, size};
        draw.renderTextureF(asteroidsTex, &src, &dst);
    } else {
        const SDL_Color base = asteroidBaseColor(type);
        const double k = std::clamp(static_cast<double>(cell.hitPoints) / 3.0, 0.25, 1.0);
        auto shade = [k](Uint8 ch) { return static_cast<Uint8>(static_cast<int>(ch * k + (1.0 - k) * 40.0)); };
        fill(draw, x, y, size - 1, size - 1, {shade(base.r), shade(base.g), shade(base.b), 255});
        setBlend(sdl, SDL_BLENDMODE_BLEND);
        outline(draw, x + 1, y + 1, size - 2, size - 2, {base.r, base.g, base.b, 220});
    }
    if (cell.falls) {
        // A warm ring marks an asteroid that will drop.
        auto drawInsetOutline = [&](float d, SDL_Color c) {
            outline(draw, x + d, y + d, size - 2 * d, size - 2 * d, c);
        };
        setBlend(sdl, SDL_BLENDMODE_BLEND);
        drawInsetOutline(2.0f, {255, 230, 120, 180});
    }
}

void drawPiece(renderer::Renderer& draw, SDL_Renderer* sdl, SDL_Texture* blocksTex, const Piece& piece, float originX,
               float originY, float cell, bool ghost, float offsetX, float offsetY)
{
    const int kind = static_cast<int>(piece.kind);
    if (!validKind(kind)) {
        return;
    }
    const std::uint16_t mask = shapeMask(kind, piece.rotation);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!maskHas(mask, c, r)) {
                continue;
            }
            const float px = (piece.x + c) * cell + originX + offsetX;
            const float py = (piece.y + r) * cell + originY + offsetY;
            if (ghost) {
                setBlend(sdl, SDL_BLENDMODE_BLEND);
                fill(draw, px + 2, py + 2, cell - 4, cell - 4, {180, 180, 180, 20});
                outline(draw, px + 1, py + 1, cell - 2, cell - 2, {180, 180, 180, 30});
            } else {
                drawBlock(draw, blocksTex, px, py, cell, kind);
            }
        }
    }
}

void drawPieceIcon(renderer::Renderer& draw, SDL_Texture* blocksTex, int kind, float x, float y, float cell)
{
    if (!validKind(kind)) {
        return;
    }
    const std::uint16_t mask = shapeMask(kind, 0);
    int minC = 4, maxC = -1, minR = 4, maxR = -1;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (maskHas(mask, c, r)) {
                minC = std::min(minC, c);
                maxC = std::max(maxC, c);
                minR = std::min(minR, r);
                maxR = std::max(maxR, r);
            }
        }
    }
    if (maxC < 0) {
        minC = maxC = minR = maxR = 0;
    }
    const float ox = std::roundf((4 * cell - (maxC - minC + 1) * cell) / 2 - minC * cell);
    const float oy = std::roundf((4 * cell - (maxR - minR + 1) * cell) / 2 - minR * cell);
    if (blocksTex) {
        draw.setTextureAlphaMod(blocksTex, 180);
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (maskHas(mask, c, r)) {
                drawBlock(draw, blocksTex, x + ox + c * cell, y + oy + r * cell, cell, kind);
            }
        }
    }
    if (blocksTex) {
        draw.setTextureAlphaMod(blocksTex, 255);
    }
}

void drawBlock(SDL_Renderer* renderer, SDL_Texture* blocksTex, float x, float y, float size, int kind)
{
    renderer::SDLRendererImpl draw(renderer);
    drawBlock(draw, blocksTex, x, y, size, kind);
}

void drawAsteroidCell(SDL_Renderer* renderer, SDL_Texture* asteroidsTex, float x, float y, float size,
                      const AsteroidCell& cell)
{
    renderer::SDLRendererImpl draw(renderer);
    drawAsteroidCell(draw, renderer, asteroidsTex, x, y, size, cell);
}

void drawPiece(SDL_Renderer* renderer, SDL_Texture* blocksTex, const Piece& piece, float originX, float originY,
               float cell, bool ghost, float offsetX, float offsetY)
{
    renderer::SDLRendererImpl draw(renderer);
    drawPiece(draw, renderer, blocksTex, piece, originX, originY, cell, ghost, offsetX, offsetY);
}

void drawPieceIcon(SDL_Renderer* renderer, SDL_Texture* blocksTex, int kind, float x, float y, float cell)
{
    renderer::SDLRendererImpl draw(renderer);
    drawPieceIcon(draw, blocksTex, kind, x, y, cell);
}

LineClearStart planLineClearStart(const std::vector<int>& clearedRows, bool gameOver, bool effectIdle)
{
    LineClearStart plan;
    if (clearedRows.empty() || gameOver || !effectIdle) {
        return plan;
    }
    plan.start = true;
    plan.sparkBurst = clearedRows.size() == 4;
    return plan;
}

void renderGame(renderer::Renderer& draw, SDL_Renderer* sdl, const SingleBoardFrame& frame)
{
    if (!frame.game || !frame.font) {
        return;
    }
    SingleBoardFrame f = frame;
    const Game& game = *f.game;
    ViewState& state = viewState();
    const Uint32 now = SDL_GetTicks();
    const float dtMs = frameMs(state, now);

    const BoardLayout l = computeBoardLayout(f.canvasW, f.canvasH, f.scale, f.outW, f.outH);
    f.blocksScaled = ScaledAtlas::forFrame(sdl, f.blocksTex, kBlockAtlasGrid, l.cell, f.scale);
    f.asteroidsScaled = ScaledAtlas::forFrame(sdl, f.asteroidsTex, kAsteroidAtlasGrid, l.cell, f.scale);

    // 1. Line-clear start.
    if (f.lineClear) {
        const LineClearStart plan = planLineClearStart(game.clearedRows, game.gameOver, !f.lineClear->isActive());
        if (plan.start) {
            const std::vector<int> rows = game.clearedRows;
            f.lineClear->start(rows, static_cast<int>(l.boardX), static_cast<int>(l.boardY), static_cast<int>(l.cell),
                               kCols, 0, 0);
        }
        if (plan.sparkBurst) {
            spawnSparkBurst(l.boardX + l.boardW / 2, l.boardY + l.boardH / 2);
        }
    }

    FontTextPainter fontText(f.font, sdl);
    TextPainter& text = f.text ? *f.text : fontText;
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
    particleFrame.attractorActive = drawBoardStarfield(sdl, game, l, dt);
    BoardParticles& particles = boardParticles();
    particles.stepMotes(draw, sdl, particleFrame, viewRandom());
    if (sdl) {
        SDL_SetRenderDrawBlendMode(sdl, savedBlend);
    }

    // 7. NEXT box, its preview hidden while the spawn transition shows it; 8. the transition.
    drawNextBox(draw, sdl, text, f.blocksTex, f.nextPanelTex, game.next, l, !transition);
    drawSpawnTransition(draw, f.blocksTex);

    // 9, 10. Locked cells and asteroids with their animations, the hard-drop dust.
    CellEffects effects;
    workOutCellEffects(game, f.lineClear, f, l, effects);
    particles.spawnHardDropDust(game, particleFrame, effects.shift, viewRandom());
    drawLockedCells(draw, sdl, game, f, l, effects, now);

    // 11. Debris.
    particles.stepDebris(draw, sdl, particleFrame);

    // 12. Falling piece and its ghost, not while the spawn transition draws the new piece.
    if (!effects.dissolving && !transition) {
        state.fallingPiece.draw(draw, sdl, game, f, l, dtMs);
    }

    // 13. Line-clear effect, then the four-row sparks.
    if (f.lineClear && f.lineClear->isActive()) {
        f.lineClear->setGap(0, 0);
        if (f.lineClear->getState() == LineClearEffect::Flash) {
            f.lineClear->renderFlash(static_cast<int>(l.boardX), static_cast<int>(l.boardY), static_cast<int>(l.cell));
        } else {
            f.lineClear->renderParticles(f.blocksTex);
        }
    }
    sparkBursts().update(dt);
    sparkBursts().draw(draw, sdl);

    // 14. Statistics, score panel, debug line and HOLD box.
    drawStatisticsPanel(draw, text, f.blocksTex, game, l);
    const PanelRect scoreBox =
        drawScorePanel(draw, sdl, text, f.scorePanelTex, game, game.elapsedSeconds(), f.debugEnabled, l);
    if (f.missionText && game.mode == GameMode::Challenge) {
        drawMissionLog(text, *f.missionText, f.missionAlpha, l);
    }
    drawDebugLine(text, game, f.canvasW, f.debugEnabled);
    drawHoldBox(draw, sdl, text, f.blocksTex, f.holdPanelTex, game.hold, scoreBox, l.cell);
}

void renderGame(SDL_Renderer* renderer, const Game* game, Font* font, LineClearEffect* lineClear,
                SDL_Texture* blocksTex, SDL_Texture* asteroidsTex, SDL_Texture* statisticsPanelTex,
                SDL_Texture* scorePanelTex, SDL_Texture* nextPanelTex, SDL_Texture* holdPanelTex, bool countdownActive,
                float canvasW, float canvasH, float scale, float outW, float outH, bool challengeClearActive,
                const std::vector<int>* challengeClearOrder, double challengeClearTimer, double challengeClearDuration,
                const std::string* missionText, float missionAlpha)
{
    SingleBoardFrame f;
    f.game = game;
    f.font = font;
    f.lineClear = lineClear;
    f.blocksTex = blocksTex;
    f.asteroidsTex = asteroidsTex;
    f.statisticsPanelTex = statisticsPanelTex;
    f.scorePanelTex = scorePanelTex;
    f.nextPanelTex = nextPanelTex;
    f.holdPanelTex = holdPanelTex;
    f.countdownActive = countdownActive;
    f.canvasW = canvasW;
    f.canvasH = canvasH;
    f.scale = scale;
    f.outW = outW;
    f.outH = outH;
    f.challengeClearActive = challengeClearActive;
    f.challengeClearOrder = challengeClearOrder;
    f.challengeClearTimer = challengeClearTimer;
    f.challengeClearDuration = challengeClearDuration;
    f.missionText = missionText;
    f.missionAlpha = missionAlpha;
    {
        Settings& settings = Settings::instance();
        const std::lock_guard<std::mutex> lock(settings.mutex);
        f.smoothScroll = settings.smoothScroll;
        f.debugEnabled = settings.debugEnabled;
    }
    renderer::SDLRendererImpl draw(renderer);
    renderGame(draw, renderer, f);
}

} // namespace GameRenderer
