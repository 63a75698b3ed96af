#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "game/AsteroidCell.h"
#include "game/AsteroidType.h"
#include "game/GameMode.h"
#include "game/Piece.h"

// The one-player rules engine: a 10 x 20 well with one falling piece, hold and next, the
// seven-piece bag, gravity by level, kicked rotation, soft and hard drop, locking without delay,
// line clears, scoring and levels; in Challenge mode also the asteroid levels. A plain model: the
// views read its fields directly. Main thread only.
class Game
{
public:
    static constexpr int width = 10;
    static constexpr int height = 20;
    static constexpr int cellCount = width * height;
    static constexpr int challengeLevels = 100;
    static constexpr double hardDropEffectDurationMs = 320.0;

    std::array<int, cellCount> board{}; // x + y * 10; 0 empty, 1..7 kind + 1, 100..103 an asteroid
    Piece current = parkedPiece();
    Piece hold = parkedPiece();
    Piece next = parkedPiece(); // copy of the bag's last kind at its spawn place
    bool canHold = true;
    bool paused = false;
    std::vector<int> bag;
    std::mt19937 bagRng; // seeded once from std::random_device, never reseeded
    std::array<int, 7> pieceCounts{};
    int score = 0;
    int lines = 0;
    int level = 1;
    int fourLineClears = 0;
    int combo = 0;
    int maxCombo = 0;
    int multiLineClears = 0;
    double gravityMs = 800.0;
    double fallAccumulatorMs = 0.0;
    std::uint64_t startCounter = 0; // 0 = never started
    std::uint64_t pausedCounterTotal = 0;
    std::uint64_t pauseStartCounter = 0; // 0 when no pause is open
    std::uint64_t endCounter = 0;        // the counter when the game ended; 0 while it runs
    bool gameOver = false;
    int startLevel = 0;
    bool softDrop = false;
    std::vector<int> clearedRows; // full rows waiting for applyLineClear, bottom row first
    std::function<void(int)> onLinesCleared;
    std::function<void(int)> onLevelUp;
    std::function<void(AsteroidType)> onAsteroidDestroyed;
    double speedMultiplier = 1.0;
    double hardDropEffectMs = 0.0;
    std::vector<std::pair<int, int>> hardDropCells; // (x, y) where the last hard drop came to rest
    int hardDrops = 0;
    std::uint64_t piecesSpawned = 0;
    GameMode mode = GameMode::Classic;

    int challengeLevel = 1;
    int asteroidsRemaining = 0;
    bool challengeComplete = false;
    std::array<AsteroidCell, cellCount> asteroids{};
    std::uint32_t challengeSeedBase = 0; // ticks at the first challenge start; never reset
    std::mt19937 challengeRng;           // reseeded for every level
    bool challengeAdvancePending = false;
    int nextChallengeLevel = 0;
    bool asteroidEventFired = false;

    explicit Game(int startLevel = 0);

    void reset(int startLevel);
    void setMode(GameMode m) { mode = m; }
    GameMode getMode() const { return mode; }

    void update(double dtMs);
    void move(int dx);
    void rotate(int dir);
    void hardDrop();
    void setSoftDrop(bool on);
    void spawnNext();
    // Hold: stores the current kind and brings in the held one (or the next piece when the slot
    // was empty). A swapped-in piece that does not fit ends the game.
    void swapHold();
    void applyLineClear();

    void setPaused(bool p);
    bool isPaused() const { return paused; }
    double elapsedSeconds() const;

    bool isGameOver() const { return gameOver; }
    int getScore() const { return score; }
    int getLines() const { return lines; }
    int getLevel() const { return level; }

    bool collides(const Piece& piece) const;
    bool tryMoveDown();

    // Rows each cell falls when applyLineClear removes the pending rows: a kept cell falls by the
    // removed cells below it in its column, so a surviving asteroid keeps its column's stack up.
    // 0 for cells that vanish. The play view's collapse moves cells by these amounts.
    std::array<int, cellCount> pendingCollapseDrops() const;

    void startChallenge(int level);
    void setupChallengeLevel(int level, bool keepStats);
    void advanceChallengeLevel();
    int takeChallengeAdvance();
    int getChallengeLevel() const { return challengeLevel; }

    static constexpr int cellIndex(int x, int y) { return x + y * width; }

private:
    // Score, lines, level, piece counts, the combo counters and the play clock, for a new game.
    void resetCounters(int firstLevel);
    // Ends the game and stops its clock.
    void endGame();
    void lockPiece();
    int findFullRows();
    void reportAsteroidHits(const std::vector<int>& rows);
    void collapseRows();
    void finishChallengeClear();
};
