/*
 * Draws the falling piece and its ghost, easing the drawn position toward the game's own without
 * changing the game. The sideways glide is kept in the members from frame to frame, while the
 * downward slide is worked out afresh from the gravity timer.
 */
#include "view/FallingPiece.h"

#include <algorithm>

#include "game/Game.h"
#include "game/Piece.h"
#include "graphics/Renderer.h"
#include "view/BoardLayout.h"
#include "view/GameRenderer.h"

namespace GameRenderer {

namespace {

// The piece one row lower no longer fits: it rests on the floor or the stack.
bool resting(const Game& game, const Piece& piece)
{
    Piece lower = piece;
    ++lower.y;
    return game.collides(lower);
}

} // namespace

void FallingPiece::draw(renderer::Renderer& draw, SDL_Renderer* sdl, const Game& game, const SingleBoardFrame& f,
                        const BoardLayout& l, float dtMs)
{
    const Piece& current = game.current;
    const bool smooth = f.smoothScroll && !game.paused;

    float xOffset = 0.0f;
    if (smooth) {
        const float target = static_cast<float>(current.x);
        float from = target;
        // Only the same piece continues from its last drawn column; a new one starts at its
        // target, so it does not slide in from where the previous piece ended.
        if (smoothValid_ && smoothSerial_ == game.piecesSpawned) {
            from = smoothX_;
        } else {
            smoothSerial_ = game.piecesSpawned;
            smoothValid_ = true;
        }
        // Covers a share of the remaining distance: moving from column 4 to 5 with dtMs 11 gives t
        // 0.2, a drawn column of 4.2 and an offset of -0.8 cell.
        const float t = std::clamp(dtMs / 55.0f, 0.0f, 1.0f);
        smoothX_ = from + (target - from) * t;
        xOffset = (smoothX_ - target) * l.cell;
    } else {
        // Kept in step while smoothing is off, so switching it on or resuming starts from the true
        // column.
        smoothSerial_ = game.piecesSpawned;
        smoothX_ = static_cast<float>(current.x);
        smoothValid_ = true;
    }

    float yOffset = 0.0f;
    if (smooth && game.gravityMs > 0) {
        double interval = game.gravityMs;
        // Soft drop shortens the interval the slide is measured against: 500 ms becomes 100, so 25
        // ms accumulated shows a quarter of a cell.
        if (game.softDrop) {
            interval = std::max(interval / 5.0, 5.0);
        }
        const double frac = std::clamp(std::clamp(game.fallAccumulatorMs, 0.0, interval) / interval, 0.0, 1.0);
        // A resting piece gets no slide, or it would be drawn sinking into the floor or the stack.
        yOffset = resting(game, current) ? 0.0f : std::min(l.cell * static_cast<float>(frac), l.cell);
    }

    const int kind = static_cast<int>(current.kind);
    if (kind >= 0 && kind < pieceKindCount) {
        Piece ghost = current;
        // Ends only on a collision below, so it is entered for real kinds only. The ghost takes no
        // glide offset and marks the true landing column.
        while (!resting(game, ghost)) {
            ++ghost.y;
        }
        drawPiece(draw, sdl, f.blocksTex, ghost, l.boardX, l.boardY, l.cell, true, 0.0f, 0.0f);
    }

    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (pieceHasBlock(current, c, r)) {
                drawBlock(draw, f.blocksScaled, (current.x + c) * l.cell + l.boardX + xOffset,
                          (current.y + r) * l.cell + l.boardY + yOffset, l.cell, kind);
            }
        }
    }
}

} // namespace GameRenderer
