/*
 * Runs one well shared by two players, from falling pieces to scored and removed rows. Player
 * calls act on the current piece at once, while update advances gravity for player 0, then player
 * 1. A resting piece goes through lockPiece, which stores its blocks, finds and scores full rows
 * and brings in the next piece. Full rows stay in the well until removeRows takes them out, called
 * by applyLineClears or, when lineClearDelayTicks is above 0, by the countdown in update.
 */
#include "game/CoopGame.h"

#include <algorithm>
#include <cmath>

#include "game/Fnv1a64.h"
#include "game/PieceBag.h"
#include "game/RuleTables.h"

namespace {

// Three columns in from the left edge of the player's own half, so 10 + 3 = 13 for player 1.
int spawnColumn(int playerIndex)
{
    return playerIndex == 0 ? 3 : 13;
}

// A fresh preview: the kind parked at the co-op slot position.
Piece parkedKind(int kind)
{
    Piece piece = parkedPiece(0);
    piece.kind = static_cast<PieceKind>(kind);
    return piece;
}

// One bit per listed row of the well; entries outside it are ignored.
std::uint32_t rowMask(const std::vector<int>& rows)
{
    std::uint32_t mask = 0;
    for (int row : rows) {
        if (row >= 0 && row < CoopGame::height) {
            mask |= 1u << row;
        }
    }
    return mask;
}

Fnv1a64 hashOf(const CoopGame& game)
{
    Fnv1a64 sink;
    game.feedState(sink);
    return sink;
}

} // namespace

CoopGame::CoopGame(int firstLevel)
{
    reset(firstLevel);
}

CoopPlayer* CoopGame::playerAt(int player)
{
    return player == 0 || player == 1 ? &players[static_cast<std::size_t>(player)] : nullptr;
}

int CoopGame::getScore(int player) const
{
    return player == 0 || player == 1 ? players[static_cast<std::size_t>(player)].score : 0;
}

void CoopGame::resetCounters(int firstLevel)
{
    score = 0;
    lines = 0;
    fourLineClears = 0;
    combo = 0;
    maxCombo = 0;
    multiLineClears = 0;
    level = firstLevel;
    startLevel = firstLevel;
    piecesSpawned = 0;
    elapsedMs = 0.0;
}

// Starts a new game but keeps speedMultiplier, lineClearDelayTicks and the callbacks. Without a
// seed the generators draw from std::random_device, so two copies would get different pieces.
void CoopGame::reset(int firstLevel, std::optional<std::uint32_t> seed)
{
    cells.fill(CoopCell{});
    for (auto& row : rowHalfFull) {
        row = {false, false};
    }
    clearedRows.clear();
    hardDropCells.clear();
    hardDropEffectMs = 0.0;
    lineClearTicksLeft = 0;
    tickedRows_ = 0;

    resetCounters(firstLevel);
    gravityMs = gravityIntervalMs(startLevel, speedMultiplier);
    gameOver = false;

    for (int i = 0; i < 2; ++i) {
        CoopPlayer& p = players[static_cast<std::size_t>(i)];
        p = CoopPlayer{};
        p.index = i;
        p.level = firstLevel;
    }

    if (seed) {
        players[0].rng.seed(*seed);
        players[1].rng.seed(*seed ^ secondPlayerSeedXor);
    } else {
        std::random_device device;
        players[0].rng.seed(device());
        players[1].rng.seed(device());
    }

    refillBag(players[0].bag, players[0].rng);
    refillBag(players[1].bag, players[1].rng);

    spawnNext(players[0]);
    spawnNext(players[1]);
    updateRowHalfFlags();
}

void CoopGame::update(double dtMs)
{
    // A NaN would poison both gravity accumulators for good: no comparison with it ever holds.
    if (gameOver || !std::isfinite(dtMs)) {
        return;
    }
    elapsedMs += dtMs;
    applyGravity(players[0], dtMs);
    applyGravity(players[1], dtMs);

    if (lineClearDelayTicks <= 0) {
        tickedRows_ = 0;
    } else if (tickedRows_ != 0) {
        // With a delay of 2, a lock in this update sets 2 and this step makes it 1; the next call
        // makes it 0 and the one after that removes the rows.
        if (lineClearTicksLeft > 0) {
            --lineClearTicksLeft;
        } else {
            removeRows(tickedRows_);
            tickedRows_ = 0;
            clearedRows.clear();
        }
    }
    updateRowHalfFlags();
}

void CoopGame::updateEffects(double dtMs)
{
    if (hardDropEffectMs > 0.0 && std::isfinite(dtMs)) {
        hardDropEffectMs = std::max(hardDropEffectMs - dtMs, 0.0);
    }
}

void CoopGame::applyGravity(CoopPlayer& p, double dtMs)
{
    if (p.toppedOut) {
        return;
    }
    const double interval = p.softDrop ? std::max(gravityMs / 5.0, softDropMinIntervalMs) : gravityMs;
    if (!(interval > 0.0)) {
        return; // a zero interval would never leave the loop below
    }
    p.fallAccumulatorMs += dtMs;
    while (p.fallAccumulatorMs >= interval) {
        p.fallAccumulatorMs -= interval;
        Piece lower = p.current;
        lower.y += 1;
        if (!collides(p, lower)) {
            p.current = lower;
            p.groundedMs = 0.0;
            if (p.softDrop) {
                score += 1;
                p.score += 1;
            }
        } else {
            // The lock delay grows by whole intervals: at 800 ms the first blocked step already
            // passes 500 and locks, while at a soft-drop interval of 160 ms the sums are 160, 320,
            // 480 and 640, so the fourth locks.
            p.groundedMs += interval;
            if (p.groundedMs >= lockDelayMs) {
                lockPiece(p);
                return;
            }
        }
    }
}

void CoopGame::setSoftDrop(int player, bool on)
{
    CoopPlayer* p = playerAt(player);
    if (!p) {
        return;
    }
    const double soft = std::max(gravityMs / 5.0, softDropMinIntervalMs);
    const double oldInterval = p->softDrop ? soft : gravityMs;
    const double newInterval = on ? soft : gravityMs;
    p->softDrop = on;
    // Keeps the progress towards the next row: 400 ms of an 800 ms interval is half, so a switch
    // to a 160 ms interval leaves 80 ms. Unscaled, the 400 ms would count as two rows at the next
    // update.
    if (oldInterval > 0.0 && newInterval > 0.0) {
        const double fraction = std::clamp(p->fallAccumulatorMs / oldInterval, 0.0, 1.0);
        p->fallAccumulatorMs = newInterval * fraction;
    }
}

bool CoopGame::move(int player, int dx)
{
    CoopPlayer* p = playerAt(player);
    if (!p || gameOver || p->toppedOut) {
        return false;
    }
    Piece moved = p->current;
    moved.x += dx;
    if (collides(*p, moved)) {
        return false;
    }
    // groundedMs is left alone here and in rotate, so shifting or turning a resting piece does not
    // restart its lock delay; falling a row does.
    p->current = moved;
    return true;
}

void CoopGame::rotate(int player, int dir)
{
    CoopPlayer* p = playerAt(player);
    if (!p || gameOver || p->toppedOut) {
        return;
    }
    Piece candidate = p->current;
    // The C++ remainder keeps the sign: from rotation 0 with dir -1 it is -1, and adding 4 gives
    // 3.
    candidate.rotation = ((candidate.rotation + dir) % 4 + 4) % 4;
    const int x = candidate.x;
    // The piece's own column comes first, then one to the left, then one to the right. Each is
    // also tried up to two rows lower before the next, and the first fit wins.
    for (int dx : {0, -1, 1}) {
        candidate.x = x + dx;
        if (tryPlaceRotated(player, candidate)) {
            return;
        }
    }
}

bool CoopGame::tryPlaceRotated(int player, const Piece& candidate)
{
    CoopPlayer* p = playerAt(player);
    if (!p) {
        return false;
    }
    int top = candidate.y;
    anyBlock(candidate, [&top](int, int y) {
        top = y;
        return true;
    });
    // A piece reaching above the well is pushed down into it: with top at -1 the tries are 1, 2
    // and 3 rows down, otherwise 0, 1 and 2.
    const int push = top < 0 ? -top : 0;
    for (int d = push; d <= push + 2; ++d) {
        Piece moved = candidate;
        moved.y += d;
        if (!collides(*p, moved)) {
            p->current = moved;
            return true;
        }
    }
    return false;
}

void CoopGame::hardDrop(int player)
{
    CoopPlayer* p = playerAt(player);
    if (!p || gameOver || p->toppedOut) {
        return;
    }
    hardDropCells.clear();
    int rows = 0;
    for (;;) {
        Piece lower = p->current;
        lower.y += 1;
        if (collides(*p, lower)) {
            break;
        }
        p->current = lower;
        ++rows;
        p->groundedMs = 0.0;
        forEachBlock(p->current, [this](int x, int y) {
            if (y >= 0) {
                hardDropCells.emplace_back(x, y);
            }
        });
    }
    // One point per row fallen, as with soft drop. A piece already at rest scores nothing and
    // starts no glow, but still locks.
    if (rows > 0) {
        score += rows;
        p->score += rows;
        hardDropEffectMs = hardDropGlowMs;
    }
    lockPiece(*p);
}

void CoopGame::hold(int player)
{
    CoopPlayer* p = playerAt(player);
    if (!p || gameOver || p->toppedOut || !p->canHold) {
        return;
    }
    if (p->hold.kind == PieceKind::None) {
        p->hold = p->current;
        spawnNext(*p);
    } else {
        const Piece incoming = spawnPiece(p->hold.kind, spawnColumn(p->index));
        p->hold = p->current;
        p->current = incoming;
        p->sequence += 1;
        piecesSpawned += 1;
        // A swapped-in piece that overlaps the stack ends the game like a blocked spawn.
        if (collides(*p, p->current)) {
            p->toppedOut = true;
            gameOver = true;
        }
    }
    // Must follow spawnNext, which sets canHold to true; set earlier, the player could hold again
    // straight away.
    p->canHold = false;
    p->groundedMs = 0.0;
}

// Each piece is confined to its owner's half, so the two falling pieces never need testing against
// each other. Blocks above the well pass, but must still keep within the side limits.
bool CoopGame::collides(const CoopPlayer& player, const Piece& piece) const
{
    const int minX = player.index == 0 ? 0 : halfWidth;
    const int maxX = minX + halfWidth - 1;
    return anyBlock(piece, [&](int x, int y) {
        return x < minX || x > maxX || y >= height ||
               (y >= 0 && cells[static_cast<std::size_t>(x + y * width)].occupied);
    });
}

void CoopGame::spawnNext(CoopPlayer& p)
{
    // A game's first spawn finds no preview and draws two kinds, one to play and one to show;
    // later spawns draw one.
    if (p.next.kind == PieceKind::None) {
        refillBagIfEmpty(p.bag, p.rng);
        p.next = parkedKind(p.bag.back());
        p.bag.pop_back();
    }
    p.current = spawnPiece(p.next.kind, spawnColumn(p.index));
    refillBagIfEmpty(p.bag, p.rng);
    p.next = parkedKind(p.bag.back());
    p.bag.pop_back();

    p.sequence += 1;
    p.canHold = true;
    p.softDrop = false;
    p.groundedMs = 0.0;
    p.fallAccumulatorMs = 0.0;
    piecesSpawned += 1;

    if (collides(p, p.current)) {
        p.toppedOut = true;
        gameOver = true;
    }
}

void CoopGame::lockPiece(CoopPlayer& p)
{
    const int kind = static_cast<int>(p.current.kind);
    forEachBlock(p.current, [&](int x, int y) {
        if (y >= 0 && y < height && x >= 0 && x < width) {
            cells[static_cast<std::size_t>(x + y * width)] = CoopCell{kind + 1, p.index, true};
        }
    });

    // Counts only rows this lock has newly filled. A lock that fills none also ends the shared
    // combo, so either player can break it.
    const int fresh = markFullRows();
    if (fresh == 0) {
        combo = 0;
        p.combo = 0;
    } else {
        scoreLines(p, fresh);
        if (onLinesCleared) {
            onLinesCleared(fresh);
        }
    }
    if (lineClearDelayTicks > 0 && !clearedRows.empty()) {
        // A countdown already running is not restarted: rows filled meanwhile join it and go at
        // the same tick as the first ones.
        if (tickedRows_ == 0) {
            lineClearTicksLeft = lineClearDelayTicks;
        }
        tickedRows_ |= rowMask(clearedRows);
    }
    spawnNext(p);
}

// Lists every row that is full now, waiting ones included, but returns only how many are new. If
// row 18 is waiting and a lock fills row 17, the list becomes 17, 18 and the result is 1.
int CoopGame::markFullRows()
{
    // Rows still waiting for their removal were scored by an earlier lock.
    const std::uint32_t pending = rowMask(clearedRows) | tickedRows_;
    // The pending mask has to be taken before this, or waiting rows would be scored twice.
    // tickedRows_ still knows them when a caller has already emptied the list.
    clearedRows.clear();
    updateRowHalfFlags();
    int fresh = 0;
    for (int row = 0; row < height; ++row) {
        const std::array<bool, 2>& half = rowHalfFull[static_cast<std::size_t>(row)];
        if (half[0] && half[1]) {
            clearedRows.push_back(row);
            if (!(pending & (1u << row))) {
                ++fresh;
            }
        }
    }
    return fresh;
}

void CoopGame::scoreLines(CoopPlayer& p, int rows)
{
    const int points = lineClearPoints(rows);
    score += points * (level + 1);
    p.score += points * (p.level + 1);

    combo += 1;

    // Both players get the lines and one point per row, whoever cleared them. The shared score
    // does not get these points, so it is not the sum of the two.
    for (CoopPlayer& each : players) {
        each.score += rows;
        each.lines += rows;
    }
    lines += rows;

    maxCombo = std::max(maxCombo, combo);
    if (rows >= 2) {
        multiLineClears += 1;
    }
    if (rows == 4) {
        fourLineClears += 1;
    }

    p.combo += 1;
    p.maxCombo = std::max(p.maxCombo, p.combo);
    if (rows >= 2) {
        p.multiLineClears += 1;
    }
    if (rows == 4) {
        p.fourLineClears += 1;
    }

    const int reached = levelForLines(startLevel, lines);
    if (reached > level) {
        level = reached;
        gravityMs = gravityIntervalMs(level, speedMultiplier);
        if (onLevelUp) {
            onLevelUp(reached);
        }
    }
    // Refreshes only the locking player's level. The partner's lines have grown too, so its level
    // catches up at its own next clear.
    p.level = std::max(p.level, levelForLines(startLevel, p.lines));
}

// clearedRows is not emptied here: a second call with the same list would remove the rows that
// have since moved into those places.
void CoopGame::applyLineClears()
{
    if (lineClearDelayTicks > 0) {
        return; // update() removes them at their tick
    }
    removeRows(rowMask(clearedRows));
}

// Compacts the well in place from the bottom up. target is never above row, so no row is
// overwritten before it is copied. With rows 17 and 19 listed, row 18 moves to 19, row 16 to 18,
// and rows 0 and 1 end up empty.
void CoopGame::removeRows(std::uint32_t listed)
{
    if (listed == 0) {
        return;
    }
    int target = height - 1;
    for (int row = height - 1; row >= 0; --row) {
        if (listed & (1u << row)) {
            continue;
        }
        if (target != row) {
            std::copy_n(cells.begin() + row * width, width, cells.begin() + target * width);
        }
        --target;
    }
    for (; target >= 0; --target) {
        std::fill_n(cells.begin() + target * width, width, CoopCell{});
    }
}

// Foretells what removeRows will do without moving anything: with rows 17 and 19 waiting, row 18
// gets 1 and row 16 gets 2.
std::array<int, CoopGame::height> CoopGame::pendingRowDrops() const
{
    const std::uint32_t removed = rowMask(clearedRows) | tickedRows_;
    std::array<int, height> drops{};
    int below = 0;
    for (int row = height - 1; row >= 0; --row) {
        if (removed & (1u << row)) {
            ++below;
        } else {
            drops[static_cast<std::size_t>(row)] = below;
        }
    }
    return drops;
}

// removeRows leaves these flags stale, so they are rebuilt at the end of update and again before
// markFullRows reads them.
void CoopGame::updateRowHalfFlags()
{
    for (int row = 0; row < height; ++row) {
        bool left = true;
        bool right = true;
        for (int x = 0; x < width; ++x) {
            if (!cells[static_cast<std::size_t>(x + row * width)].occupied) {
                (x < halfWidth ? left : right) = false;
            }
        }
        rowHalfFull[static_cast<std::size_t>(row)] = {left, right};
    }
}

// feedState leaves out the gravity and lock timers, soft drop, the generators and the rows
// awaiting removal, so a difference there shows only once it changes a cell, a piece or a counter.
std::uint64_t CoopGame::stateHash() const
{
    return hashOf(*this).value;
}
