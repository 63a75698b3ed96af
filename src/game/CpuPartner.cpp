/*
 * Plays player 0 of the co-op game. When that player's piece sequence changes, update asks
 * findBestPlacement for a target rotation and column, found by scoring trial drops on copies of
 * the well. That call and the following ones turn the piece first and then shift it at a limited
 * pace, through CoopGame's own rotate and move. Nothing here drops the piece; the game's gravity
 * brings it down.
 */
#include "game/CpuPartner.h"

#include <algorithm>
#include <cstdlib>

#include "game/CoopGame.h"

namespace {

constexpr int rows = CoopGame::height;
constexpr int columns = CoopGame::width;
constexpr int halfColumns = CoopGame::halfWidth;

// Whether the piece fits in the left half; rows above the well always fit.
bool fitsLeftHalf(const CpuPartner::Grid& grid, const Piece& piece)
{
    return !anyBlock(piece, [&grid](int x, int y) {
        return x < 0 || x >= halfColumns ||
               (y >= 0 && (y >= rows || grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
    });
}

// Scores the left half after a trial drop; higher is better. Full rows are not removed first, so
// they still add height. A row full on both sides earns 12000 + 6000 = 18000. A column whose only
// block is at row 17 has height 3 and two holes, costing 12 and 360.
double evaluate(const CpuPartner::Grid& grid, int x)
{
    int fullRows = 0;
    int leftFullRows = 0;
    for (const auto& row : grid) {
        const bool left = std::all_of(row.begin(), row.begin() + halfColumns, [](bool b) { return b; });
        if (left) {
            ++leftFullRows;
            if (std::all_of(row.begin() + halfColumns, row.end(), [](bool b) { return b; })) {
                ++fullRows;
            }
        }
    }

    std::array<int, halfColumns> heights{};
    int holes = 0;
    for (int c = 0; c < halfColumns; ++c) {
        int top = rows;
        for (int r = 0; r < rows; ++r) {
            if (grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) {
                top = r;
                break;
            }
        }
        heights[static_cast<std::size_t>(c)] = rows - top;
        for (int r = top + 1; r < rows; ++r) {
            if (!grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) {
                ++holes;
            }
        }
    }
    int aggregateHeight = 0;
    int bumpiness = 0;
    for (int c = 0; c < halfColumns; ++c) {
        aggregateHeight += heights[static_cast<std::size_t>(c)];
        if (c + 1 < halfColumns) {
            bumpiness += std::abs(heights[static_cast<std::size_t>(c)] - heights[static_cast<std::size_t>(c + 1)]);
        }
    }
    // The pull towards column 3, where player 0's pieces spawn, is 1 point per column, so it
    // mostly settles near ties.
    return 12000.0 * fullRows + 6000.0 * leftFullRows - 180.0 * holes - 4.0 * aggregateHeight - 10.0 * bumpiness -
           static_cast<double>(std::abs(x - 3));
}

} // namespace

void CpuPartner::reset()
{
    lastSequence = 0;
    planValid = false;
    targetRotation = 0;
    targetX = 10;
    moveTimerMs = 0.0;
    rotateTimerMs = 0.0;
    lastDirection = 0;
}

void CpuPartner::stampPiece(Grid& grid, const Piece& piece)
{
    forEachBlock(piece, [&grid](int x, int y) {
        if (x >= 0 && x < columns && y >= 0 && y < rows) {
            grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
        }
    });
}

// Considers straight drops only, not whether the stack blocks the way sideways to the column. Of
// equal scores the first found is kept.
CpuPlacement CpuPartner::findBestPlacement(const CoopGame& game) const
{
    Grid grid{};
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                game.cells[static_cast<std::size_t>(x + y * columns)].occupied;
        }
    }
    const Piece& current = game.players[0].current;
    CpuPlacement best;
    for (int rotation = 0; rotation < 4; ++rotation) {
        if (pieceMask(current.kind, rotation) == 0) {
            continue; // no blocks (kind None): nothing to place, and it would drop forever
        }
        for (int x = -3; x <= 13; ++x) {
            Piece place{current.kind, rotation, x, current.y};
            if (!fitsLeftHalf(grid, place)) {
                // The stack may block the piece's current row in this column, so a start at row -2
                // is tried before the column is given up.
                place.y = -2;
                if (!fitsLeftHalf(grid, place)) {
                    continue;
                }
            }
            Piece lower = place;
            for (++lower.y; fitsLeftHalf(grid, lower); ++lower.y) {
                place = lower;
            }
            Grid copy = grid;
            stampPiece(copy, place);
            const double score = evaluate(copy, x);
            if (score > best.score) {
                best = CpuPlacement{score, rotation, x};
            }
        }
    }
    return best;
}

void CpuPartner::update(CoopGame& game, [[maybe_unused]] int player, double dtMs)
{
    const CoopPlayer& self = game.players[0];
    // sequence rises on spawns and hold swaps, so one plan serves one piece; it is not made anew
    // when rows are removed meanwhile.
    if (self.sequence != lastSequence) {
        lastSequence = self.sequence;
        planValid = false;
        moveTimerMs = 0.0;
        lastDirection = 0;
        rotateTimerMs = 0.0;
    }
    if (!planValid) {
        const CpuPlacement plan = findBestPlacement(game);
        targetRotation = plan.rotation;
        targetX = plan.x;
        planValid = true;
        moveTimerMs = 0.0;
        rotateTimerMs = 0.0;
        lastDirection = 0;
    }

    // A NaN becomes 0 as well, since no comparison with it holds, and a negative step cannot
    // lengthen the timers.
    const double dt = dtMs > 0.0 ? dtMs : 0.0;
    if (moveTimerMs > 0.0) {
        moveTimerMs = std::max(moveTimerMs - dt, 0.0);
    }
    if (rotateTimerMs > 0.0) {
        rotateTimerMs = std::max(rotateTimerMs - dt, 0.0);
    }

    // Counts forward turns: from rotation 1 to 0 the difference -1 becomes 3, done as one turn
    // back. Two turns take two rotate calls, spaced by rotateDelayMs.
    const int turns = ((targetRotation - self.current.rotation) % 4 + 4) % 4;
    if (turns != 0) {
        if (rotateTimerMs <= 0.0) {
            game.rotate(0, turns == 3 ? -1 : 1);
            rotateTimerMs = rotateDelayMs;
        }
        // Shifting waits until the rotation is right, because rotate may itself move the piece a
        // column sideways.
        lastDirection = 0;
        moveTimerMs = 0.0;
        return;
    }

    const int x = game.players[0].current.x;
    if (x == targetX) {
        lastDirection = 0;
        moveTimerMs = 0.0;
        return;
    }
    const int dir = x < targetX ? 1 : -1;
    // The first step in a direction is immediate, the second waits firstMoveDelayMs and later ones
    // repeatMoveDelayMs. The result of move is ignored, so a blocked step is tried again after the
    // delay.
    if (dir == lastDirection) {
        if (moveTimerMs <= 0.0) {
            game.move(0, dir);
            moveTimerMs = repeatMoveDelayMs;
        }
    } else {
        game.move(0, dir);
        moveTimerMs = firstMoveDelayMs;
        lastDirection = dir;
    }
}
