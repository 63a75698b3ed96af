#include "game/Game.h"

#include <algorithm>
#include <cmath>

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

int topBlockRow(const Piece& piece)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (pieceHasBlock(piece, c, r)) {
                return piece.y + r;
            }
        }
    }
    return piece.y;
}

int asteroidHitPoints(AsteroidType type)
{
    switch (type) {
    case AsteroidType::Small:
        return 1;
    case AsteroidType::Hard:
    case AsteroidType::Loose:
        return 2;
    case AsteroidType::Heavy:
        return 3;
    }
    return 1;
}

struct AsteroidWeights
{
    int small;
    int hard;
    int loose;
};

AsteroidWeights asteroidWeights(int level)
{
    if (level < 10) {
        return {100, 0, 0};
    }
    if (level < 20) {
        return {80, 20, 0};
    }
    if (level < 40) {
        return {60, 20, 20};
    }
    if (level < 60) {
        return {45, 25, 30};
    }
    return {25, 25, 30};
}

AsteroidType clampedAsteroidType(int value)
{
    return static_cast<AsteroidType>(std::clamp(value, 0, 3));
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
    gameOver = false;
    endCounter = 0;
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

    if (mode == GameMode::Challenge) {
        startChallenge(std::max(startLevel, 1));
    }
}

bool Game::collides(const Piece& piece) const
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!pieceHasBlock(piece, c, r)) {
                continue;
            }
            const int x = piece.x + c;
            const int y = piece.y + r;
            if (x < 0 || x >= width || y >= height) {
                return true;
            }
            if (y >= 0 && board[static_cast<std::size_t>(cellIndex(x, y))] != 0) {
                return true;
            }
        }
    }
    return false;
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
    if (collides(current)) {
        endGame();
        return;
    }
    bag.pop_back();
    pieceCounts[static_cast<std::size_t>(kind)] += 1;
    canHold = true;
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
    canHold = false;
}

void Game::move(int dx)
{
    if (paused || gameOver) {
        return;
    }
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
    hardDropCells.clear();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!pieceHasBlock(current, c, r)) {
                continue;
            }
            const int x = current.x + c;
            const int y = current.y + r;
            if (x >= 0 && x < width && y >= 0 && y < height) {
                hardDropCells.emplace_back(x, y);
            }
        }
    }
    hardDrops += 1;
    lockPiece();
    hardDropEffectMs = hardDropEffectDurationMs;
}

void Game::lockPiece()
{
    const int stored = static_cast<int>(current.kind) + 1;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!pieceHasBlock(current, c, r)) {
                continue;
            }
            const int x = current.x + c;
            const int y = current.y + r;
            if (y < 0) {
                endGame();
            } else if (y < height && x >= 0 && x < width) {
                board[static_cast<std::size_t>(cellIndex(x, y))] = stored;
            }
        }
    }

    const int n = findFullRows();
    if (n == 0) {
        combo = 0;
    } else {
        lines += n;
        combo += 1;
        score += lineClearPoints(n) * (level + 1);
        maxCombo = std::max(maxCombo, combo);
        if (n >= 2) {
            multiLineClears += 1;
        }
        if (n == 4) {
            fourLineClears += 1;
        }
        if (mode == GameMode::Challenge) {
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
    clearedRows = std::move(all);
    if (mode == GameMode::Challenge && !fresh.empty()) {
        reportAsteroidHits(fresh);
    }
    return static_cast<int>(fresh.size());
}

bool Game::isAsteroidCell(int index, AsteroidType& type) const
{
    const int value = board[static_cast<std::size_t>(index)];
    if (value >= asteroidBoardBase) {
        type = clampedAsteroidType(value - asteroidBoardBase);
        return true;
    }
    const AsteroidCell& record = asteroids[static_cast<std::size_t>(index)];
    if (record.present != 0) {
        type = clampedAsteroidType(record.type);
        return true;
    }
    return false;
}

void Game::reportAsteroidHits(const std::vector<int>& rows)
{
    bool found = false;
    AsteroidType last = AsteroidType::Small;
    for (int y : rows) {
        for (int x = 0; x < width; ++x) {
            AsteroidType type;
            if (isAsteroidCell(cellIndex(x, y), type)) {
                found = true;
                last = type;
            }
        }
    }
    if (found && !asteroidEventFired && onAsteroidDestroyed) {
        asteroidEventFired = true;
        onAsteroidDestroyed(last);
    }
}

std::array<int, Game::cellCount> Game::pendingCollapseDrops() const
{
    std::array<int, cellCount> drops{};
    std::array<bool, height> cleared{};
    for (int y : clearedRows) {
        if (y >= 0 && y < height) {
            cleared[static_cast<std::size_t>(y)] = true;
        }
    }
    for (int x = 0; x < width; ++x) {
        int removedBelow = 0;
        for (int y = height - 1; y >= 0; --y) {
            const auto index = static_cast<std::size_t>(cellIndex(x, y));
            if (!cleared[static_cast<std::size_t>(y)]) {
                drops[index] = removedBelow;
                continue;
            }
            const AsteroidCell& record = asteroids[index];
            if (record.present != 0 && record.hitPoints > 1) {
                drops[index] = removedBelow; // survives its hit and keeps its place in the stack
            } else {
                ++removedBelow;
            }
        }
    }
    return drops;
}

void Game::collapseRows()
{
    std::array<bool, height> cleared{};
    for (int y : clearedRows) {
        if (y >= 0 && y < height) {
            cleared[static_cast<std::size_t>(y)] = true;
        }
    }
    const std::array<int, cellCount> drops = pendingCollapseDrops();

    std::array<int, cellCount> freshBoard{};
    std::array<AsteroidCell, cellCount> freshRecords{};
    int destroyed = 0;
    AsteroidType lastDestroyed = AsteroidType::Small;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const auto from = static_cast<std::size_t>(cellIndex(x, y));
            const auto to = static_cast<std::size_t>(cellIndex(x, y + drops[from]));
            if (!cleared[static_cast<std::size_t>(y)]) {
                freshBoard[to] = board[from];
                freshRecords[to] = asteroids[from];
                continue;
            }
            AsteroidCell record = asteroids[from];
            if (record.present == 0) {
                continue; // a block of a cleared row
            }
            if (record.hitPoints > 0) {
                record.hitPoints -= 1;
            }
            const AsteroidType type = clampedAsteroidType(record.type);
            if (record.hitPoints == 0) {
                ++destroyed;
                lastDestroyed = type;
                continue;
            }
            record.damageStage = static_cast<std::uint8_t>(std::min(record.damageStage + 1, 3));
            if (type == AsteroidType::Loose || type == AsteroidType::Heavy) {
                record.falls = 1;
            }
            freshBoard[to] = asteroidBoardBase + static_cast<int>(type);
            freshRecords[to] = record;
        }
    }
    board = freshBoard;
    asteroids = freshRecords;

    // The count follows the records, so a level always ends once its last asteroid is gone.
    asteroidsRemaining = static_cast<int>(
        std::count_if(asteroids.begin(), asteroids.end(), [](const AsteroidCell& a) { return a.present != 0; }));
    if (destroyed > 0 && !asteroidEventFired && onAsteroidDestroyed) {
        onAsteroidDestroyed(lastDestroyed);
    }
}

void Game::settleAsteroids()
{
    if (asteroidsRemaining < 1) {
        return;
    }
    bool moved = true;
    while (moved) {
        moved = false;
        for (int y = height - 2; y >= 0; --y) {
            for (int x = 0; x < width; ++x) {
                const auto from = static_cast<std::size_t>(cellIndex(x, y));
                const auto below = static_cast<std::size_t>(cellIndex(x, y + 1));
                if (asteroids[from].present == 0 || asteroids[from].falls != 1 || board[below] != 0) {
                    continue;
                }
                board[below] = board[from];
                asteroids[below] = asteroids[from];
                board[from] = 0;
                asteroids[from] = AsteroidCell{};
                moved = true;
            }
        }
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
    settleAsteroids();
    finishChallengeClear();
    clearedRows.clear();
}

void Game::setPaused(bool p)
{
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
    if (paused && pauseStartCounter != 0 && now >= pauseStartCounter) {
        pausedTicks += now - pauseStartCounter;
    }
    if (now < startCounter || now - startCounter < pausedTicks) {
        return 0.0;
    }
    return static_cast<double>(now - pausedTicks - startCounter) / static_cast<double>(ModelServices::frequency());
}

void Game::startChallenge(int levelArg)
{
    mode = GameMode::Challenge;
    const int first = std::clamp(levelArg, 1, challengeLevels);
    resetCounters(first);
    if (challengeSeedBase == 0) {
        challengeSeedBase = ModelServices::ticks();
    }
    challengeAdvancePending = false;
    nextChallengeLevel = 0;
    setupChallengeLevel(first, false);
}

void Game::setupChallengeLevel(int levelArg, bool keepStats)
{
    const int l = std::clamp(levelArg, 1, challengeLevels);
    challengeLevel = l;
    level = l;
    startLevel = l;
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
    spawnNext();

    gravityMs = gravityIntervalMs(0, speedMultiplier);
    const double divisor = 1.0 + 0.02 * static_cast<double>(l);
    if (divisor > 0.0) {
        gravityMs /= divisor;
    }

    placeAsteroids(l);

    if (onLevelUp) {
        onLevelUp(level);
    }
}

void Game::placeAsteroids(int levelArg)
{
    const int target = std::clamp(levelArg, 1, challengeLevels);
    const int bandHeight = std::clamp(levelArg / 3 + 2, 2, 10);
    const int bandTop = std::max(0, height - 1 - bandHeight);
    const int bandRows = height - bandTop;
    const AsteroidWeights weights = asteroidWeights(target);
    int attempts = 0;
    while (asteroidsRemaining < target) {
        if (attempts >= 16 * target) {
            ModelServices::logf(ModelServices::LogLevel::Warn, "[CHALLENGE] Placed %d/%d asteroids for level %d",
                                asteroidsRemaining, target, levelArg);
            return;
        }
        ++attempts;
        // One draw per statement: the order column, row, type is part of the layout.
        const int x = drawIndexBelow(challengeRng, width);
        const int y = bandTop + drawIndexBelow(challengeRng, bandRows);
        const auto index = static_cast<std::size_t>(cellIndex(x, y));
        if (board[index] != 0 || asteroids[index].present != 0) {
            continue;
        }
        const int r = drawIndexBelow(challengeRng, 100);
        AsteroidType type = AsteroidType::Heavy;
        if (r < weights.small) {
            type = AsteroidType::Small;
        } else if (r < weights.small + weights.hard) {
            type = AsteroidType::Hard;
        } else if (r < weights.small + weights.hard + weights.loose) {
            type = AsteroidType::Loose;
        }
        board[index] = asteroidBoardBase + static_cast<int>(type);
        asteroids[index] =
            AsteroidCell{static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(asteroidHitPoints(type)), 0, 0, 1};
        asteroidsRemaining += 1;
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
