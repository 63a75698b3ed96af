/*
 * Fades a new piece out of the NEXT box and into the well while the following piece fades into the
 * box. Starting stores both pieces, their places and the start tick; each draw derives progress
 * from the tick, turns it into two alphas and draws the masks at the stored places. Start and draw
 * must be given ticks of the same clock.
 */
#include "view/SpawnTransition.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "game/Game.h"
#include "graphics/Renderer.h"
#include "view/BoardLayout.h"
#include "view/GameRenderer.h"
#include "view/SidePanels.h"

namespace {

void drawMask(renderer::Renderer& draw, SDL_Texture* blocksTex, const Piece& piece, float x, float y, float cell)
{
    // The mask cells: the piece's blocks as if it stood at (0, 0).
    const Piece atOrigin{piece.kind, piece.rotation, 0, 0};
    forEachBlock(atOrigin, [&](int c, int r) {
        GameRenderer::drawBlock(draw, blocksTex, x + c * cell, y + r * cell, cell, static_cast<int>(piece.kind));
    });
}

void setAlpha(renderer::Renderer& draw, SDL_Texture* blocksTex, Uint8 alpha)
{
    if (blocksTex) {
        draw.setTextureAlphaMod(blocksTex, alpha);
    }
}

} // namespace

SpawnTransitionAlphas spawnTransitionAlphas(float t)
{
    SpawnTransitionAlphas a;
    a.out = static_cast<Uint8>(std::lroundf((1.0f - t) * 255.0f));
    a.in = static_cast<Uint8>(std::lroundf(t * 255.0f));
    return a;
}

float spawnTransitionDurationMs(float seconds)
{
    // The floor also keeps the division in the progress away from zero: 0 seconds gives 100 ms.
    return std::max(seconds * 1000.0f, 100.0f);
}

float spawnTransitionProgress(Uint32 now, Uint32 startTicks, float durationMs)
{
    // Unsigned subtraction survives the tick counter's wrap: from 4294967290 to 10 is 16 ms.
    const Uint32 elapsed = now - startTicks;
    return std::clamp(static_cast<float>(elapsed) / durationMs, 0.0f, 1.0f);
}

void SpawnTransition::start(const Game& game, const BoardLayout& l, float seconds, Uint32 now)
{
    piece = game.current;
    const SDL_FPoint from = GameRenderer::nextPreviewPlace(piece, l.nextX, l.nextY, l.nextW, l.nextH, l.cell);
    fromX = from.x;
    fromY = from.y;
    toX = piece.x * l.cell + l.boardX;
    toY = piece.y * l.cell + l.boardY;
    next = game.next;
    const SDL_FPoint nextFrom = GameRenderer::nextPreviewPlace(next, l.nextX, l.nextY, l.nextW, l.nextH, l.cell);
    nextFromX = nextFrom.x;
    nextFromY = nextFrom.y;
    cell = l.cell;
    spawnTransitionActive = true;
    startTicks = now;
    durationMs = spawnTransitionDurationMs(seconds);
}

void SpawnTransition::draw(renderer::Renderer& draw, SDL_Texture* blocksTex, Uint32 now)
{
    if (!spawnTransitionActive) {
        return;
    }
    const float t = spawnTransitionProgress(now, startTicks, durationMs);
    const SpawnTransitionAlphas a = spawnTransitionAlphas(t);
    if (a.out != 0) {
        setAlpha(draw, blocksTex, a.out);
        drawMask(draw, blocksTex, piece, fromX, fromY, cell);
        // The alpha belongs to the texture, which other drawing shares, so it is put back to 255
        // after each mask.
        setAlpha(draw, blocksTex, 255);
    }
    if (a.in != 0) {
        setAlpha(draw, blocksTex, a.in);
        drawMask(draw, blocksTex, piece, toX, toY, cell);
        setAlpha(draw, blocksTex, 255);
        setAlpha(draw, blocksTex, a.in);
        drawMask(draw, blocksTex, next, nextFromX, nextFromY, cell);
        setAlpha(draw, blocksTex, 255);
    }
    // Cleared only after drawing, so the frame at progress 1 still shows the incoming pieces.
    if (t >= 1.0f) {
        spawnTransitionActive = false;
    }
}
