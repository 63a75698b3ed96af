/*
 * Draws blocks, pieces and asteroid cells from their atlases, or as flat squares when there is no
 * texture, and runs the line-clear effect of a play view. The overloads taking an SDL_Renderer
 * forward to those taking the drawing interface; whole pieces and icons go block by block through
 * drawBlock. The overloads taking a ScaledAtlas try a pre-scaled tile first and fall back to the
 * source texture. In a frame startLineClear decides whether an effect begins, and drawLineClear
 * then shows whatever is running. Ghosts, falling asteroids and untextured asteroids leave the
 * renderer's blend mode on.
 */
#include "view/GameRenderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "game/AsteroidCell.h"
#include "game/Piece.h"
#include "graphics/Renderer.h"
#include "graphics/SDLRendererImpl.h"
#include "view/BurstParticle.h"
#include "view/DrawPrimitives.h"
#include "view/LineClearEffect.h"

namespace GameRenderer {

namespace {

using viewdraw::fill;
using viewdraw::outline;
using viewdraw::setBlend;

// Kinds run 0..6 and index both the colour table and the columns of the block atlas; board values
// are one higher.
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

// Side of one source cell in both atlases. Blocks are picked by column alone, asteroids by type as
// the column and damage stage as the row.
constexpr float kAtlasCell = 90.0f;

bool validKind(int kind)
{
    return kind >= 0 && kind < kKinds;
}

} // namespace

SDL_Color pieceFallbackColor(int kind)
{
    return validKind(kind) ? kFallbackColors[kind] : kGrey;
}

// Value 1 gives the first colour, cyan, and 7 the last, orange; negative values and those above 7
// come out black like an empty cell.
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

// Kind 2 samples x from 182 to 268, inside its cell of 180 to 270. An invalid kind never indexes
// the atlas: it becomes a grey square even when the texture is there.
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
    // The copy and its source rectangle are used only when tile() reports success; otherwise the
    // source atlas is scaled while drawing.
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
    // A falling asteroid skips the pre-scaled copy because only the texture overload below draws
    // its ring. Type and damage stage are limited here just as there, so both paths pick the same
    // picture.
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
        // Fewer hit points pull the colour toward a dark grey of 40. Three or more keep the base
        // colour; at zero k stops at 0.25, so a channel of 172 becomes 43 + 30 = 73.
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
        // The textured path has not touched the blend mode, and without blending the ring's alpha
        // of 180 would have no effect.
        setBlend(sdl, SDL_BLENDMODE_BLEND);
        drawInsetOutline(2.0f, {255, 230, 120, 180});
    }
}

// The offsets are canvas units added after the cell scaling, so a piece can sit between cells. A
// ghost ignores the texture and the kind's colour: each block is a faint grey fill inset by 2
// within an outline inset by 1.
void drawPiece(renderer::Renderer& draw, SDL_Renderer* sdl, SDL_Texture* blocksTex, const Piece& piece, float originX,
               float originY, float cell, bool ghost, float offsetX, float offsetY)
{
    const int kind = static_cast<int>(piece.kind);
    if (!validKind(kind)) {
        return;
    }
    forEachBlock(piece, [&](int x, int y) {
        const float px = x * cell + originX + offsetX;
        const float py = y * cell + originY + offsetY;
        if (ghost) {
            setBlend(sdl, SDL_BLENDMODE_BLEND);
            fill(draw, px + 2, py + 2, cell - 4, cell - 4, {180, 180, 180, 20});
            outline(draw, px + 1, py + 1, cell - 2, cell - 2, {180, 180, 180, 30});
        } else {
            drawBlock(draw, blocksTex, px, py, cell, kind);
        }
    });
}

// Centres the piece's first rotation in a box of 4 x 4 cells at (x, y), using the extent of its
// filled cells rather than the whole mask.
void drawPieceIcon(renderer::Renderer& draw, SDL_Texture* blocksTex, int kind, float x, float y, float cell)
{
    if (!validKind(kind)) {
        return;
    }
    // At (0, 0) the blocks' board cells are their mask cells.
    const Piece piece{static_cast<PieceKind>(kind), 0, 0, 0};
    // The starting values lie outside the mask's 0..3, so the first block replaces them all; maxC
    // stays -1 only when there is no block.
    int minC = 4, maxC = -1, minR = 4, maxR = -1;
    forEachBlock(piece, [&](int c, int r) {
        minC = std::min(minC, c);
        maxC = std::max(maxC, c);
        minR = std::min(minR, r);
        maxR = std::max(maxR, r);
    });
    if (maxC < 0) {
        minC = maxC = minR = maxR = 0;
    }
    // Subtracting the first filled column and row cancels the mask's empty margin. With a cell of
    // 10 and blocks in columns 0..2 and rows 1..2, ox is (40 - 30) / 2 - 0 = 5 and oy is (40 - 20)
    // / 2 - 10 = 0.
    const float ox = std::roundf((4 * cell - (maxC - minC + 1) * cell) / 2 - minC * cell);
    const float oy = std::roundf((4 * cell - (maxR - minR + 1) * cell) / 2 - minR * cell);
    if (blocksTex) {
        // Alpha modulation is state of the shared texture, so it goes back to 255 after the loop;
        // otherwise later blocks would be translucent too. The flat fallback squares stay opaque.
        draw.setTextureAlphaMod(blocksTex, 180);
    }
    forEachBlock(piece,
                 [&](int c, int r) { drawBlock(draw, blocksTex, x + ox + c * cell, y + oy + r * cell, cell, kind); });
    if (blocksTex) {
        draw.setTextureAlphaMod(blocksTex, 255);
    }
}

void drawBlock(SDL_Renderer* renderer, SDL_Texture* blocksTex, float x, float y, float size, int kind)
{
    // The parameter has the same name as the namespace, which is allowed: a name before :: is
    // looked up only among namespaces and types.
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

// Three rows start the effect without sparks, four rows start both. While an effect is running the
// plan stays empty, so rows still listed as cleared neither restart it nor add a second burst.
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

void startLineClear(LineClearEffect* effect, const std::vector<int>& clearedRows, bool gameOver,
                    const LineClearWell& well, SparkBursts& bursts)
{
    if (!effect) {
        return;
    }
    const LineClearStart plan = planLineClearStart(clearedRows, gameOver, !effect->isActive());
    if (plan.start) {
        const std::vector<int> rows = clearedRows;
        // Position and cell size are truncated to whole units, 100.7 to 100, and drawLineClear
        // passes the flash the same truncated values so that both use one grid.
        effect->start(rows, static_cast<int>(well.x), static_cast<int>(well.y), static_cast<int>(well.cell),
                      well.columns, well.gap, well.gapColumn);
    }
    if (plan.sparkBurst) {
        bursts.add(makeSparkBurst(well.x + well.w / 2, well.y + well.h / 2));
    }
}

void drawLineClear(renderer::Renderer& draw, SDL_Renderer* sdl, LineClearEffect* effect, const LineClearWell& well,
                   SDL_Texture* blocksTex, SparkBursts& bursts, float dt)
{
    if (effect && effect->isActive()) {
        effect->setGap(well.gap, std::min(effect->getColumns(), well.gapColumn));
        // In an active effect, each state other than Flash is drawn as particles.
        if (effect->getState() == LineClearEffect::Flash) {
            effect->renderFlash(static_cast<int>(well.x), static_cast<int>(well.y), static_cast<int>(well.cell));
        } else {
            effect->renderParticles(blocksTex);
        }
    }
    // Outside the condition on purpose: sparks keep moving and fading after the effect has ended,
    // or with no effect at all. They age before they are drawn.
    bursts.update(dt);
    bursts.draw(draw, sdl);
}

} // namespace GameRenderer
