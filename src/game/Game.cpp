/*
 * Runs one falling-piece game on a flat 200-cell board. Time goes into update, which turns it into
 * single-row steps; when a step fails, lockPiece writes the piece to the board, scores it and
 * spawns the next from the back of the bag. Full rows are only listed in clearedRows at that point
 * and stay on the board until the caller runs applyLineClear, so play can go on in between. In
 * Challenge mode that call also settles asteroids and, once none remain, pauses the game with an
 * advance pending, which takeChallengeAdvance hands out once.
 */
#include "game/Game.h"

#include <algorithm>
#include <cmath>

#include "game/AsteroidRules.h"
#include "game/ModelServices.h"
#include "game/PieceBag.h"
#include "game/RuleTables.h"

namespace {

std::uint32_t randomSeed()
{
    try {
        std::random_device device;
        return device();
    } catch (const std::exception&) {
        // No entropy source: the clock still gives every game object its own deal.
        return static_cast<std::uint32_t>(ModelServices::counter());
    }
}

// Blocks are visited from the mask's top row, so stopping at the first one gives the highest row.
// A piece without blocks gives its own y.
int topBlockRow(const Piece& piece)
{
    int top = piece.y;
    anyBlock(piece, [&top](int, int y) {
        top = y;
        return true;
    });
    return top;
}

} // namespace

Game::Game(int startLevelArg) : bagRng(randomSeed())
{
    reset(startLevelArg);
}

void Game::reset(int startLevelArg)
{
    board.fill(0);
    asteroids.fill(AsteroidCell{});
    asteroidsRemaining = 0;

    bag.clear();
    resetCounters(startLevelArg);

    challengeComplete = false;
    challengeAdvancePending = false;
    nextChallengeLevel = 0;

    gravityMs = gravityIntervalMs(startLevel, speedMultiplier);

    fallAccumulatorMs = 0.0;
    // Must be cleared before spawnNext below, which does nothing once the game is over.
    gameOver = false;
    paused = false;
    hardDropEffectMs = 0.0;
    hardDropCells.clear();
    hardDrops = 0;
    // Rows of the previous game must not be removed from the new board.
    clearedRows.clear();
    softDrop = false;
    asteroidEventFired = false;

    hold = parkedPiece();
    canHold = true;

    refillBag(bag, bagRng);
    piecesSpawned = 0;
    spawnNext();

    // The level set-up repeats the deal on an empty board and zeroes the counters again, so the
    // piece spawned above is dropped and leaves no trace in the statistics.
    if (mode == GameMode::Challenge) {
        startChallenge(std::max(startLevel, 1));
    }
}

bool Game::collides(const Piece& piece) const
{
    return anyBlock(piece, [this](int x, int y) {
        // Cells above the board count as free, so a piece may stick out at the top. The bounds are
        // tested first because they keep the board index in range.
        return x < 0 || x >= width || y >= height || (y >= 0 && board[static_cast<std::size_t>(cellIndex(x, y))] != 0);
    });
}

bool Game::tryMoveDown()
{
    Piece moved = current;
    moved.y += 1;
    if (collides(moved)) {
        return false;
    }
    current = moved;
    return true;
}

void Game::spawnNext()
{
    if (gameOver) {
        return;
    }
    refillBagIfEmpty(bag, bagRng);
    const auto kind = static_cast<PieceKind>(bag.back());
    current = spawnPiece(kind);
    // On a blocked spawn the kind stays in the bag and is not counted.
    if (collides(current)) {
        endGame();
        return;
    }
    bag.pop_back();
    pieceCounts[static_cast<std::size_t>(kind)] += 1;
    canHold = true;
    // Refilling straight after the pop means the preview has a kind to show even when the seventh
    // piece was just taken.
    refillBagIfEmpty(bag, bagRng);
    next = spawnPiece(static_cast<PieceKind>(bag.back()));
    piecesSpawned += 1;
}

void Game::swapHold()
{
    if (!canHold || paused || gameOver) {
        return;
    }
    const PieceKind held = hold.kind;
    hold = spawnPiece(current.kind);
    if (held == PieceKind::None) {
        spawnNext();
    } else {
        current = spawnPiece(held);
        if (collides(current)) {
            endGame();
        }
    }
    // Has to come last: spawnNext sets canHold to true, which would otherwise allow a second swap
    // with the same piece.
    canHold = false;
}

void Game::move(int dx)
{
    if (paused || gameOver) {
        return;
    }
    // Only the destination is tested, not the columns passed on the way when dx is larger than
    // one.
    Piece moved = current;
    moved.x += dx;
    if (!collides(moved)) {
        current = moved;
    }
}

void Game::rotate(int dir)
{
    if (paused || gameOver) {
        return;
    }
    // The double modulo keeps the result in 0..3 for negative turns: rotation 0 with dir -1 gives
    // -1, then 3, then 3.
    const int rotation = ((current.rotation + dir) % 4 + 4) % 4;
    const bool isI = current.kind == PieceKind::I;
    const KickOffset* kicks = isI ? iKickOffsets.data() : kickOffsets.data();
    const std::size_t count = isI ? iKickOffsets.size() : kickOffsets.size();
    for (std::size_t i = 0; i < count; ++i) {
        Piece candidate{current.kind, rotation, current.x + kicks[i].dx, current.y + kicks[i].dy};
        if (collides(candidate)) {
            continue;
        }
        const int top = topBlockRow(candidate);
        // A turned piece may not stick out above the board. With its top block at row -1 it is
        // pushed down one row, and since that can hit something, the new place is tested again
        // before it is accepted.
        if (top < 0) {
            candidate.y -= top;
            if (collides(candidate)) {
                continue;
            }
        }
        current = candidate;
        return;
    }
}

void Game::update(double dtMs)
{
    if (paused || gameOver || !std::isfinite(dtMs)) {
        return;
    }
    // Read once per call, so a level-up inside the loop changes the speed from the next update on.
    const double interval = softDrop ? gravityMs / 5.0 : gravityMs;
    // A zero, negative or NaN interval would never be used up.
    if (!(interval > 0.0)) {
        return;
    }
    fallAccumulatorMs += dtMs;
    while (fallAccumulatorMs >= interval) {
        if (tryMoveDown()) {
            if (softDrop) {
                score += 1;
            }
        } else {
            lockPiece();
            if (gameOver) {
                return;
            }
        }
        // The remainder is carried over: with an interval of 100, 30 stored and 250 added, two
        // steps run and 80 stays for the next call.
        fallAccumulatorMs -= interval;
    }
}

void Game::setSoftDrop(bool on)
{
    if (gameOver || softDrop == on) {
        return;
    }
    const double oldInterval = softDrop ? gravityMs / 5.0 : gravityMs;
    const double newInterval = on ? gravityMs / 5.0 : gravityMs;
    softDrop = on;
    if (oldInterval > 0.0 && newInterval > 0.0) {
        // Keeps the share of the current row already waited. At 800 ms gravity with 400 stored,
        // turning soft drop on gives 80 of 160; keeping the 400 would drop two rows at once.
        const double fraction = std::clamp(fallAccumulatorMs / oldInterval, 0.0, 1.0);
        fallAccumulatorMs = newInterval * fraction;
    }
}

void Game::hardDrop()
{
    if (paused || gameOver) {
        return;
    }
    int rows = 0;
    while (tryMoveDown()) {
        ++rows;
    }
    score += rows;
    // Recorded before lockPiece, which replaces the current piece with the next one.
    hardDropCells.clear();
    forEachBlock(current, [this](int x, int y) {
        if (x >= 0 && x < width && y >= 0 && y < height) {
            hardDropCells.emplace_back(x, y);
        }
    });
    hardDrops += 1;
    lockPiece();
    hardDropEffectMs = hardDropEffectDurationMs;
}

void Game::lockPiece()
{
    const int stored = static_cast<int>(current.kind) + 1;
    // A block above the board ends the game, but the remaining blocks are still stored and any
    // rows they complete still score.
    forEachBlock(current, [&](int x, int y) {
        if (y < 0) {
            endGame();
        } else if (y < height && x >= 0 && x < width) {
            board[static_cast<std::size_t>(cellIndex(x, y))] = stored;
        }
    });

    const int n = findFullRows();
    if (n == 0) {
        combo = 0;
    } else {
        lines += n;
        combo += 1;
        // Uses the level before this clear raises it: four rows at level 2 give 1200 * 3 = 3600.
        score += lineClearPoints(n) * (level + 1);
        maxCombo = std::max(maxCombo, combo);
        if (n >= 2) {
            multiLineClears += 1;
        }
        if (n == 4) {
            fourLineClears += 1;
        }
        if (mode == GameMode::Challenge) {
            // Lines never raise the level or the gravity here; both change only with the challenge
            // level.
            level = challengeLevel;
        } else {
            const int reached = levelForLines(startLevel, lines);
            if (reached > level) {
                level = reached;
                gravityMs = gravityIntervalMs(reached, speedMultiplier);
                if (onLevelUp) {
                    onLevelUp(reached);
                }
            }
        }
        if (onLinesCleared) {
            onLinesCleared(n);
        }
    }

    if (!gameOver) {
        spawnNext();
    }
}

int Game::findFullRows()
{
    // Rows still waiting for applyLineClear are full as well; they stay listed but were scored by
    // the lock that completed them, so only the newly completed rows count.
    std::vector<int> fresh;
    std::vector<int> all;
    for (int y = height - 1; y >= 0; --y) {
        bool full = true;
        for (int x = 0; x < width && full; ++x) {
            full = board[static_cast<std::size_t>(cellIndex(x, y))] != 0;
        }
        if (!full) {
            continue;
        }
        all.push_back(y);
        if (std::find(clearedRows.begin(), clearedRows.end(), y) == clearedRows.end()) {
            fresh.push_back(y);
        }
    }
    // Row numbers stay valid because nothing shifts the board before applyLineClear. The list is
    // rebuilt from the bottom up, old and new rows together.
    clearedRows = std::move(all);
    if (mode == GameMode::Challenge && !fresh.empty()) {
        reportAsteroidHits(fresh);
    }
    return static_cast<int>(fresh.size());
}

void Game::reportAsteroidHits(const std::vector<int>& rows)
{
    AsteroidType last = AsteroidType::Small;
    // Reports at the moment of the lock, ahead of the removal. The flag then stops collapseRows
    // from reporting the same clear again, until finishChallengeClear resets it.
    if (lastAsteroidInRows(board, asteroids, rows, last) && !asteroidEventFired && onAsteroidDestroyed) {
        asteroidEventFired = true;
        onAsteroidDestroyed(last);
    }
}

// Only meaningful before applyLineClear, which empties the row list this is computed from.
std::array<int, Game::cellCount> Game::pendingCollapseDrops() const
{
    return collapseDrops(asteroids, clearedRows);
}

void Game::collapseRows()
{
    const CollapseResult result = collapseClearedRows(board, asteroids, clearedRows);
    // The count follows the records, so a level always ends once its last asteroid is gone.
    asteroidsRemaining = countAsteroids(asteroids);
    if (result.destroyed > 0 && !asteroidEventFired && onAsteroidDestroyed) {
        onAsteroidDestroyed(result.lastDestroyed);
    }
}

void Game::finishChallengeClear()
{
    asteroidEventFired = false;
    if (mode != GameMode::Challenge || asteroidsRemaining >= 1) {
        return;
    }
    const int following = challengeLevel + 1;
    if (following <= challengeLevels) {
        challengeAdvancePending = true;
        nextChallengeLevel = following;
        // Holds the game still until the next level is set up, which lifts the pause. After level
        // 100 there is no next level, so the challenge is marked complete instead.
        setPaused(true);
    } else {
        challengeComplete = true;
        challengeAdvancePending = false;
        nextChallengeLevel = 0;
    }
}

void Game::applyLineClear()
{
    if (clearedRows.empty() || gameOver) {
        return;
    }
    collapseRows();
    if (asteroidsRemaining >= 1) {
        settleAsteroids(board, asteroids);
    }
    finishChallengeClear();
    // Emptied last, since the collapse reads the list; afterwards a second call does nothing.
    clearedRows.clear();
}

void Game::setPaused(bool p)
{
    // A repeated pause must not move the start of the open one, or the time before it would count
    // as play.
    if (paused == p) {
        return;
    }
    if (p) {
        pauseStartCounter = ModelServices::counter();
        paused = true;
        return;
    }
    if (pauseStartCounter != 0) {
        pausedCounterTotal += ModelServices::counter() - pauseStartCounter;
    }
    pauseStartCounter = 0;
    paused = false;
}

void Game::resetCounters(int firstLevel)
{
    pieceCounts.fill(0);
    score = 0;
    lines = 0;
    level = firstLevel;
    startLevel = firstLevel;
    fourLineClears = 0;
    combo = 0;
    maxCombo = 0;
    multiLineClears = 0;
    startCounter = ModelServices::counter();
    pausedCounterTotal = 0;
    pauseStartCounter = 0;
    endCounter = 0;
}

void Game::endGame()
{
    // Several blocks of one lock can call this; the first call fixes the end time.
    if (!gameOver) {
        endCounter = ModelServices::counter();
    }
    gameOver = true;
}

double Game::elapsedSeconds() const
{
    if (startCounter == 0) {
        return 0.0;
    }
    // The clock stops when the game ends; the name entry that follows is not play time.
    const std::uint64_t now = gameOver && endCounter != 0 ? endCounter : ModelServices::counter();
    std::uint64_t pausedTicks = pausedCounterTotal;
    // An open pause is not in the total yet. The comparison with now avoids unsigned wrap-around
    // when the pause began after the game ended.
    if (paused && pauseStartCounter != 0 && now >= pauseStartCounter) {
        pausedTicks += now - pauseStartCounter;
    }
    // Guards the unsigned subtraction below. With start 1000, now 9000, 2000 paused ticks and a
    // frequency of 1000, the result is 6 seconds.
    if (now < startCounter || now - startCounter < pausedTicks) {
        return 0.0;
    }
    return static_cast<double>(now - pausedTicks - startCounter) / static_cast<double>(ModelServices::frequency());
}

void Game::startChallenge(int levelArg)
{
    mode = GameMode::Challenge;
    const int first = std::clamp(levelArg, 1, challengeLevels);
    // Zero means not chosen yet. Once set, the base outlives reset, so a level replayed on this
    // object starts from the same seed.
    if (challengeSeedBase == 0) {
        challengeSeedBase = ModelServices::ticks();
    }
    // The level's set-up clears the counters, the clock and the pending advance.
    setupChallengeLevel(first, false);
}

// With keepStats the score, lines, piece counts and clock run on from the previous level and only
// the combo restarts.
void Game::setupChallengeLevel(int levelArg, bool keepStats)
{
    const int l = std::clamp(levelArg, 1, challengeLevels);
    challengeLevel = l;
    level = l;
    startLevel = l;
    // Each level gets its own seed, independent of how many numbers earlier levels drew: base 5000
    // gives 5003 for level 3.
    challengeRng.seed(challengeSeedBase + static_cast<std::uint32_t>(l));
    challengeComplete = false;
    challengeAdvancePending = false;
    nextChallengeLevel = 0;

    if (!keepStats) {
        resetCounters(l);
    } else {
        combo = 0;
    }

    board.fill(0);
    asteroids.fill(AsteroidCell{});
    asteroidsRemaining = 0;
    clearedRows.clear();
    hardDropCells.clear();
    hardDrops = 0;
    asteroidEventFired = false;

    fallAccumulatorMs = 0.0;
    gameOver = false;
    endCounter = 0;
    canHold = true;
    // Written directly: an open pause (the one a cleared level starts) counts as play time.
    paused = false;
    pauseStartCounter = 0;
    softDrop = false;
    hold = parkedPiece();

    bag.clear();
    refillBag(bag, bagRng);
    piecesSpawned = 0;
    // Runs after the board and gameOver are cleared and before the asteroids are placed, so this
    // spawn cannot end the game.
    spawnNext();

    // Starts from level 0 gravity at each level and speeds up through the divisor alone: level 50
    // divides by 2, halving the interval.
    gravityMs = gravityIntervalMs(0, speedMultiplier);
    const double divisor = 1.0 + 0.02 * static_cast<double>(l);
    if (divisor > 0.0) {
        gravityMs /= divisor;
    }

    asteroidsRemaining = placeAsteroids(board, asteroids, challengeRng, l);

    if (onLevelUp) {
        onLevelUp(level);
    }
}

void Game::advanceChallengeLevel()
{
    if (mode != GameMode::Challenge || challengeComplete) {
        return;
    }
    const int following = challengeLevel + 1;
    challengeAdvancePending = false;
    nextChallengeLevel = 0;
    if (following > challengeLevels) {
        challengeComplete = true;
    } else {
        setupChallengeLevel(following, true);
    }
}

// Returns the waiting level number once and 0 otherwise. It neither starts that level nor lifts
// the pause; the caller has to do that.
int Game::takeChallengeAdvance()
{
    if (!challengeAdvancePending) {
        return 0;
    }
    const int following = nextChallengeLevel;
    challengeAdvancePending = false;
    nextChallengeLevel = 0;
    return following;
}
