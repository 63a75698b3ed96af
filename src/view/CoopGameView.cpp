/*
 * Draws one frame of the two-player well from back to front. renderCoopGame gathers its arguments
 * and the smooth-scroll setting into a CoopFrame and calls CoopGameView::render, which turns the
 * canvas size into the CoopLayout that the helpers place things by. The game is read through const
 * references; what changes from frame to frame is the view's own smoothing, fade and cleared-row
 * state and the shared PlayEffects. Order matters: smoothFallOffset may start a fade that
 * drawSpawnFade uses in the same frame, and some helpers rely on the blend mode render has set
 * before them.
 */
#include "view/CoopGameView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL.h>

#include "data/Settings.h"
#include "game/CoopGame.h"
#include "graphics/Renderer.h"
#include "graphics/SDLRendererImpl.h"
#include "view/CoopDividerEffect.h"
#include "view/CoopLayout.h"
#include "view/CoopPanels.h"
#include "view/DrawPrimitives.h"
#include "view/GameRenderer.h"
#include "view/LineClearEffect.h"
#include "view/PlayEffects.h"
#include "view/TextPainter.h"

namespace {

using viewdraw::fill;
using viewdraw::setBlend;

constexpr int kCols = CoopGame::width;
constexpr int kRows = CoopGame::height;
constexpr int kCells = CoopGame::cellCount;

const CoopPlayer& playerOf(const CoopGame& game, int player)
{
    // The mask folds the index to 0 or 1. smoothFallOffset and drawSpawnFade index their own
    // arrays without it, so they must be given 0 or 1.
    return game.players[static_cast<std::size_t>(player & 1)];
}

bool occupiedAt(const CoopGame& game, int x, int y)
{
    // Cells are stored row by row across both halves: with 20 columns, x 3 and y 2 is cell 43. The
    // range isn't checked here; hardDropGlow tests its coordinates first.
    return game.cells[static_cast<std::size_t>(x + y * kCols)].occupied;
}

// The piece one row lower no longer fits: it rests on the floor or the stack.
bool resting(const CoopGame& game, const CoopPlayer& player)
{
    Piece lower = player.current;
    ++lower.y;
    return game.collides(player, lower);
}

void drawWell(renderer::Renderer& draw, const CoopLayout& l)
{
    // Painted over one another: the larger first rectangle remains as a border of 3 units, and the
    // gap's strip covers the middle of the second.
    fill(draw, l.wellX - 3, l.wellY - 3, l.wellW + 6, l.wellH + 6, {100, 120, 200, 255});
    fill(draw, l.wellX, l.wellY, l.wellW, l.wellH, {20, 25, 35, 255});
    fill(draw, l.wellX + l.halfW, l.wellY, CoopLayout::gap, l.wellH, {12, 14, 18, 255});
}

// Inner lines of each half only: none on the outer edges or in the gap.
void drawGrid(renderer::Renderer& draw, const CoopLayout& l)
{
    draw.setDrawColor({40, 45, 60, 255});
    for (int i = 1; i < 10; ++i) {
        draw.drawLine(l.wellX + i * l.cell, l.wellY, l.wellX + i * l.cell, l.wellY + l.wellH);
        draw.drawLine(l.rightX + i * l.cell, l.wellY, l.rightX + i * l.cell, l.wellY + l.wellH);
    }
    for (int j = 1; j < kRows; ++j) {
        const float y = l.wellY + j * l.cell;
        draw.drawLine(l.wellX, y, l.wellX + l.halfW, y);
        draw.drawLine(l.rightX, y, l.rightX + l.halfW, y);
    }
}

// The board star field behind one half, pulled toward that half's piece; both halves sway alike.
void starfieldPass(PlayEffects& effects, SDL_Renderer* sdl, float x, const std::optional<SDL_FPoint>& centroid,
                   const CoopLayout& l, Uint32 now)
{
    if (centroid) {
        effects.boardStarfield.setAttractor(centroid->x, centroid->y, 2.2f * l.cell);
    } else {
        // Both halves share one star field, so without a piece the attractor is zeroed; otherwise
        // the pull set for the other half would carry over.
        effects.boardStarfield.setAttractor(0.0f, 0.0f, 0.0f);
    }
    if (!sdl) {
        return;
    }
    effects.drawBoardStarfieldAt(sdl, x, l.wellY, static_cast<float>(now) * 0.001f);
}

void drawHalfRowTints(renderer::Renderer& draw, const CoopGame& game, const CoopLayout& l)
{
    for (int r = 0; r < kRows; ++r) {
        const auto& half = game.rowHalfFull[static_cast<std::size_t>(r)];
        const float y = l.rowY(r);
        // The low alphas need blending, which render switches on before this call.
        if (half[0] && half[1]) {
            fill(draw, l.wellX, y, l.halfW, l.cell, {140, 210, 255, 45});
            fill(draw, l.rightX, y, l.halfW, l.cell, {140, 210, 255, 45});
        } else if (half[0]) {
            fill(draw, l.wellX, y, l.halfW, l.cell, {90, 140, 220, 35});
        } else if (half[1]) {
            fill(draw, l.rightX, y, l.halfW, l.cell, {90, 140, 220, 35});
        }
    }
}

// The cells the last hard drop passed and up to four filled cells below each shake while the
// glow runs, less the further down they are.
struct HardDropGlow
{
    float intensity = 0.0f; // 0: nothing shakes
    std::array<float, kCells> weight{};
};

HardDropGlow hardDropGlow(const CoopGame& game)
{
    HardDropGlow glow;
    if (game.hardDropEffectMs <= 0.0) {
        return glow;
    }
    // Squaring makes the shake die down early: with 160 ms left t is 0.5 and the intensity 0.25.
    // Anything above 320 ms counts as full strength.
    const float t = std::clamp(static_cast<float>(game.hardDropEffectMs) / 320.0f, 0.0f, 1.0f);
    glow.intensity = t * t;
    for (const auto& [x, y] : game.hardDropCells) {
        if (x < 0 || x >= kCols || y < 0 || y >= kRows) {
            continue;
        }
        glow.weight[static_cast<std::size_t>(x + y * kCols)] = 1.0f;
        for (int k = 1; k <= 4 && y + k < kRows; ++k) {
            if (!occupiedAt(game, x, y + k)) {
                break;
            }
            float& w = glow.weight[static_cast<std::size_t>(x + (y + k) * kCols)];
            // The weights going down are 0.65, 0.3, 0.15 and 0.15, the lower limit taking over
            // from the third cell. The outer max keeps the stronger value where dropped cells
            // share a column. An empty cell ends the walk, so blocks beneath a hole aren't
            // reached.
            w = std::max(w, std::max(1.0f - 0.35f * k, 0.15f));
        }
    }
    return glow;
}

void drawLockedCells(renderer::Renderer& draw, const CoopGame& game, const CoopLayout& l, const ScaledAtlas& blocks,
                     const std::array<float, kRows>& shift, Uint32 now)
{
    const HardDropGlow glow = hardDropGlow(game);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const CoopCell& cell = game.cells[static_cast<std::size_t>(c + r * kCols)];
            // A cell's value is one above the index handed to drawBlock, so zero or less has no
            // block to draw.
            if (!cell.occupied || cell.value <= 0) {
                continue;
            }
            float x = l.columnX(c);
            float y = l.rowY(r) + shift[static_cast<std::size_t>(r)];
            const float w = glow.weight[static_cast<std::size_t>(c + r * kCols)];
            if (glow.intensity > 0.0f && w > 0.0f) {
                // The column and row term gives neighbours different phases, so the cells don't
                // move as one slab. The remainder keeps the tick count small enough for a float to
                // resolve single milliseconds. At full intensity a cell of weight 1 strays up to 6
                // units sideways and 4.5 vertically.
                const float phase =
                    static_cast<float>(now % 10000) * 0.018f + static_cast<float>((37 * c + 61 * r) % 113);
                const float f = 2.0f + 1.3f * w;
                const float a = 6.0f * glow.intensity * w;
                x += std::sin(f * phase) * a;
                y += std::cos((f + 1.1f) * phase) * a * 0.75f;
            }
            GameRenderer::drawBlock(draw, blocks, x, y, l.cell, cell.value - 1);
        }
    }
}

// The ghost: the piece dropped as far as the model lets it, drawn as a faint outlined square per
// block.
void drawGhost(renderer::Renderer& draw, SDL_Renderer* sdl, const CoopGame& game, const CoopPlayer& player,
               const CoopLayout& l)
{
    Piece ghost = player.current;
    // Sinks a copy one row at a time until collides refuses the next row; that refusal is the only
    // way out of the loop. The starting position itself isn't tested.
    for (;;) {
        Piece lower = ghost;
        ++lower.y;
        if (game.collides(player, lower)) {
            break;
        }
        ghost = lower;
    }
    setBlend(sdl, SDL_BLENDMODE_BLEND);
    forEachBlock(ghost, [&](int column, int row) {
        if (row < 0) {
            return;
        }
        const float x = l.columnX(column);
        const float y = l.rowY(row);
        fill(draw, x + 2, y + 2, l.cell - 4, l.cell - 4, {180, 180, 180, 20});
        const SDL_FRect edge{x + 1, y + 1, l.cell - 2, l.cell - 2};
        draw.setDrawColor({180, 180, 180, 30});
        draw.drawRect(&edge);
    });
}

// The row test uses the logical row, so a block above the top stays hidden even when the offset
// has moved it partly into the well. cell is a parameter because a fade passes the size it was
// started with.
void drawPieceBlocks(renderer::Renderer& draw, const Piece& piece, const CoopLayout& l, const ScaledAtlas& blocks,
                     SDL_FPoint offset, float cell)
{
    forEachBlock(piece, [&](int column, int row) {
        if (row >= 0) {
            GameRenderer::drawBlock(draw, blocks, l.columnX(column) + offset.x, l.wellY + row * cell + offset.y, cell,
                                    static_cast<int>(piece.kind));
        }
    });
}

} // namespace

// Returns how far from its logical cell the piece is drawn, and advances the sideways glide by
// this frame's time, so it must run once per player per frame. Without smooth scrolling the offset
// is zero; the sequence is still recorded, so switching the option on in mid-piece starts no fade.
SDL_FPoint CoopGameView::smoothFallOffset(const CoopGame& game, int player, const CoopLayout& l, bool smoothScroll,
                                          float dtMs, Uint32 now)
{
    const CoopPlayer& p = playerOf(game, player);
    FallSmoothing& m = smoothing_[static_cast<std::size_t>(player)];
    const float px = static_cast<float>(p.current.x);
    if (!smoothScroll) {
        m = {true, p.sequence, px};
        return {0.0f, 0.0f};
    }
    if (!m.valid || m.sequence != p.sequence) {
        m = {true, p.sequence, px}; // a new piece starts at its column and fades in
        fades_[static_cast<std::size_t>(player)] = {true, p.sequence, now, 200.0f, l.cell};
    } else {
        // Covers dtMs / 55 of the remaining distance. A piece moved from column 4 to 5 in an 11 ms
        // frame glides to 4.2 and is drawn 0.8 cells left of its new column; 55 ms or more closes
        // the gap without overshooting.
        m.visualX += (px - m.visualX) * std::clamp(dtMs / 55.0f, 0.0f, 1.0f);
    }
    SDL_FPoint offset{(m.visualX - px) * l.cell, 0.0f};
    if (game.gravityMs > 0.0) {
        // Soft drop takes a fifth of the interval, but at least 5 ms. With gravity at 500 ms that
        // is 100, so 50 ms accumulated moves the piece half a cell. Zero gravity skips the block
        // and with it a division by zero.
        const double interval = p.softDrop ? std::max(game.gravityMs / 5.0, 5.0) : game.gravityMs;
        const double frac = std::clamp(std::clamp(p.fallAccumulatorMs, 0.0, interval) / interval, 0.0, 1.0);
        // A resting piece gets no slide, or it would sink visibly into the floor or stack while
        // its accumulator fills.
        const float limit = resting(game, p) ? 0.0f : l.cell;
        offset.y = std::min(l.cell * static_cast<float>(frac), limit);
    }
    return offset;
}

void CoopGameView::drawSpawnFade(renderer::Renderer& draw, const CoopGame& game, int player, const CoopLayout& l,
                                 const ScaledAtlas& blocks, SDL_FPoint offset, Uint32 now)
{
    SDL_Texture* blocksTex = blocks.source();
    SpawnFade& f = fades_[static_cast<std::size_t>(player)];
    const CoopPlayer& p = playerOf(game, player);
    if (!f.active) {
        return;
    }
    // The piece this fade was started for has been replaced. This happens with smooth scrolling
    // off, when a new piece starts no fade of its own.
    if (f.sequence != p.sequence) {
        f.active = false;
        return;
    }
    // The unsigned difference stays right when the tick count wraps. After 50 of 200 ms t is 0.25
    // and the alpha 63.75, rounded to 64. A duration of zero counts as finished.
    const float t =
        f.durationMs > 0.0f
            ? std::clamp(static_cast<float>(static_cast<Uint32>(now - f.startTicks)) / f.durationMs, 0.0f, 1.0f)
            : 1.0f;
    if (blocksTex) {
        draw.setTextureAlphaMod(blocksTex, static_cast<Uint8>(std::lround(t * 255.0f)));
    }
    drawPieceBlocks(draw, p.current, l, blocks, offset, f.cellSize);
    // The alpha stays with the texture, which later draws share, so it is made opaque again here.
    if (blocksTex) {
        draw.setTextureAlphaMod(blocksTex, 255);
    }
    if (t >= 1.0f) {
        f.active = false; // from here the piece is drawn normally, this frame included
    }
}

void CoopGameView::render(renderer::Renderer& draw, SDL_Renderer* sdl, const CoopFrame& f, Uint32 now)
{
    if (!f.game || !f.font) {
        return;
    }
    const CoopGame& game = *f.game;

    // Frame time; the divider moves first (on the very first frame its rectangle is still empty).
    const float dtMs = clock_.stepMs(now);
    // Held to 33 ms so that a stall doesn't throw the sparks across the strip in one step. The
    // glide gets the unclamped dtMs and limits its own step.
    const float dt = std::clamp(dtMs / 1000.0f, 0.0f, 0.033f);
    PlayEffects& effects = *effects_;
    CoopDividerEffect& divider = effects.divider;
    divider.update(dt);

    const CoopLayout l = computeCoopLayout(f.canvasW, f.canvasH, f.scale, f.outW, f.outH);
    const ScaledAtlas blocks = ScaledAtlas::forFrame(sdl, f.blocksTex, kBlockAtlasGrid, l.cell, f.scale);

    // The line-clear effect over the full rows, with the gap between the halves.
    const GameRenderer::LineClearWell well{
        l.wellX, l.wellY, l.wellW, l.wellH, l.cell, kCols, static_cast<int>(CoopLayout::gap), CoopGame::halfWidth};
    GameRenderer::startLineClear(f.lineClear, game.clearedRows, false, well, effects.sparkBursts);

    // Rows fall as the model will move them when the clear is applied.
    std::array<float, kRows> shift{};
    if (f.lineClear && f.lineClear->getState() == LineClearEffect::Collapse) {
        const float p = f.lineClear->getCollapseProgress();
        const auto drops = game.pendingRowDrops();
        const float cellPx = static_cast<float>(static_cast<int>(l.cell));
        for (std::size_t r = 0; r < shift.size(); ++r) {
            if (drops[r] > 0) {
                // The cube makes rows start slowly and land fast. At progress 0.5, a row with two
                // rows to drop and a cell of 30.7 units, cut to 30, has moved 0.125 * 2 * 30 = 7.5
                // units.
                shift[r] = p * p * p * static_cast<float>(drops[r]) * cellPx;
            }
        }
    }

    drawWell(draw, l);
    // Centres a strip 4 units wide in the gap. This comes before the burst check below because
    // startBurst spawns its sparks from this rectangle.
    divider.rect = {l.wellX + l.halfW + (CoopLayout::gap - 4.0f) / 2.0f, l.wellY, 4.0f, l.wellH};
    drawGrid(draw, l);

    // One board star field the size of a half serves both halves.
    effects.stepBoardStarfield(static_cast<int>(l.halfW), static_cast<int>(l.wellH), dt);

    // Relative to each half, so the same pair can steer both the shared star field and the motes.
    const std::optional<SDL_FPoint> centroids[2] = {GameRenderer::coopPieceCentroid(game, 0, l.cell),
                                                    GameRenderer::coopPieceCentroid(game, 1, l.cell)};
    SDL_BlendMode savedBlend = SDL_BLENDMODE_NONE;
    if (sdl) {
        SDL_GetRenderDrawBlendMode(sdl, &savedBlend);
    }
    setBlend(sdl, SDL_BLENDMODE_BLEND);
    starfieldPass(effects, sdl, l.wellX, centroids[0], l, now);
    starfieldPass(effects, sdl, l.rightX, centroids[1], l, now);

    const CoopMotes::Frame moteFrame{l.cell, l.halfW, l.wellH, l.wellY, dt, dtMs, f.paused};
    motes_.updateDriftParticles(draw, motes_.halves[0], moteFrame, centroids[0], l.wellX);
    motes_.updateDriftParticles(draw, motes_.halves[1], moteFrame, centroids[1], l.rightX);
    setBlend(sdl, savedBlend);
    setBlend(sdl, SDL_BLENDMODE_BLEND);

    drawHalfRowTints(draw, game, l);
    setBlend(sdl, SDL_BLENDMODE_NONE);

    // The divider's mode: a burst when the clear has just been removed, else what the rows say.
    if (hadClearedRows_ && game.clearedRows.empty()) {
        divider.startBurst();
    }
    hadClearedRows_ = !game.clearedRows.empty();
    divider.chooseMode(CoopDividerEffect::modeForRows(game.rowHalfFull));

    drawLockedCells(draw, game, l, blocks, shift, now);

    SDL_FPoint offsets[2];
    // Separate loops layer both players alike: fading pieces, then ghosts, then opaque pieces. The
    // offsets come first because working them out can start a fade.
    for (int p = 0; p < 2; ++p) {
        offsets[p] = smoothFallOffset(game, p, l, f.smoothScroll, dtMs, now);
    }
    for (int p = 0; p < 2; ++p) {
        drawSpawnFade(draw, game, p, l, blocks, offsets[p], now);
    }
    for (int p = 0; p < 2; ++p) {
        drawGhost(draw, sdl, game, playerOf(game, p), l);
    }
    for (int p = 0; p < 2; ++p) {
        const CoopPlayer& player = playerOf(game, p);
        const SpawnFade& fade = fades_[static_cast<std::size_t>(p)];
        // A fade that finished in this frame has already cleared its active flag, so the piece is
        // drawn here at once and no frame shows it missing.
        if (!(fade.active && fade.sequence == player.sequence)) {
            drawPieceBlocks(draw, player.current, l, blocks, offsets[p], l.cell);
        }
    }

    // The four-row bursts age and show here too, so they never pile up during a co-op game.
    GameRenderer::drawLineClear(draw, sdl, f.lineClear, well, f.blocksTex, effects.sparkBursts, dt);

    divider.render(draw, sdl);
    // The divider leaves BLEND on, so the mode is set again for what follows.
    setBlend(sdl, SDL_BLENDMODE_NONE);

    // With ten columns to a half, each box is 8.5 cells wide. The left one starts a full cell in
    // and the right one half a cell in, so their margins mirror each other about the gap.
    const float boxW = l.halfW - 1.5f * l.cell;
    GameRenderer::drawPiecePreview(draw, f.blocksTex, f.nextPanelTex, l.wellX + l.cell, l.wellY - 120.0f, boxW, 96.0f,
                                   l.cell, playerOf(game, 0).next);
    GameRenderer::drawPiecePreview(draw, f.blocksTex, f.nextPanelTex, l.rightX + 0.5f * l.cell, l.wellY - 120.0f, boxW,
                                   96.0f, l.cell, playerOf(game, 1).next);

    // Built even when f.text is given, and kept to the end of the function because text may refer
    // to it.
    FontTextPainter fontText(f.font, sdl);
    TextPainter& text = f.text ? *f.text : fontText;
    GameRenderer::drawCoopPlayerPanel(draw, text, f.scorePanelTex, playerOf(game, 0), game.startLevel, game.elapsedMs,
                                      "PLAYER 1", {0, l.leftAnchor - 20.0f, l.leftAnchor + 160.0f, l.wellY, l.wellH});
    GameRenderer::drawCoopPlayerPanel(draw, text, f.scorePanelTex, playerOf(game, 1), game.startLevel, game.elapsedMs,
                                      "PLAYER 2", {1, l.rightAnchor, l.rightAnchor + 200.0f, l.wellY, l.wellH});
    GameRenderer::drawCoopScore(text, playerOf(game, 0).score, playerOf(game, 1).score, l.wellX + l.wellW / 2,
                                l.wellY + l.wellH);
}

namespace GameRenderer {

std::optional<SDL_FPoint> coopPieceCentroid(const CoopGame& game, int player, float cell)
{
    const Piece& piece = playerOf(game, player).current;
    // Columns run across both halves, so the right player's are shifted first: with a half width
    // of 10, a block in column 14 has its centre at 4.5 cells.
    const int s = (player & 1) ? CoopGame::halfWidth : 0;
    float sumX = 0.0f;
    float sumY = 0.0f;
    int blocks = 0;
    forEachBlock(piece, [&](int x, int y) {
        sumX += (static_cast<float>(x - s) + 0.5f) * cell;
        sumY += (static_cast<float>(y) + 0.5f) * cell;
        ++blocks;
    });
    if (blocks == 0) {
        return std::nullopt;
    }
    // Blocks above the top row count with negative heights, so the average can lie above the well
    // and is then raised to 0.
    return SDL_FPoint{std::clamp(sumX / blocks, 0.0f, 10.0f * cell), std::clamp(sumY / blocks, 0.0f, 20.0f * cell)};
}

void renderCoopGame(CoopGameView& view, SDL_Renderer* renderer, const CoopGame* game, Font* font,
                    LineClearEffect* lineClear, SDL_Texture* blocksTex, SDL_Texture* scorePanelTex,
                    SDL_Texture* nextPanelTex, bool paused, float canvasW, float canvasH, float scale, float outW,
                    float outH)
{
    if (!renderer || !game || !font) {
        return;
    }
    CoopFrame f;
    f.game = game;
    f.font = font;
    f.lineClear = lineClear;
    f.blocksTex = blocksTex;
    f.scorePanelTex = scorePanelTex;
    f.nextPanelTex = nextPanelTex;
    f.paused = paused;
    f.canvasW = canvasW;
    f.canvasH = canvasH;
    f.scale = scale;
    f.outW = outW;
    f.outH = outH;
    // Read on each call, so a changed setting shows in the next frame. f.text stays null, which
    // makes render fall back to the font.
    Settings::instance().withValues([&](SettingsValues& settings) { f.smoothScroll = settings.smoothScroll; });
    renderer::SDLRendererImpl draw(renderer);
    view.render(draw, renderer, f, SDL_GetTicks());
}

} // namespace GameRenderer
