#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "game/CoopCell.h"
#include "game/CoopPlayer.h"
#include "game/Piece.h"

// Two players on one 20 x 20 well: player 0 owns columns 0..9, player 1 columns 10..19, and a
// row clears only when both halves are full. The model is deterministic given the start level,
// the seed and the calls made on it (network co-op runs two copies in lockstep), so it uses no
// clock, no global randomness and no unordered container.
class CoopGame
{
public:
    static constexpr int width = 20;
    static constexpr int height = 20;
    static constexpr int halfWidth = 10;
    static constexpr int cellCount = width * height;
    static constexpr double lockDelayMs = 500.0;
    static constexpr double softDropMinIntervalMs = 5.0;
    static constexpr double hardDropGlowMs = 320.0;
    static constexpr std::uint32_t secondPlayerSeedXor = 0x9e3779b9u;
    // Ticks (at 60 per second) that the line-clear animation lasts: its three phases end on the
    // 11th, 55th and 21st update of 1/60 s, so the model removes rows no earlier than the animation
    // shown over them ends.
    static constexpr int lineClearTicks = 87;

    explicit CoopGame(int startLevel);

    void reset(int startLevel, std::optional<std::uint32_t> seed = std::nullopt);
    void update(double dtMs);
    void updateEffects(double dtMs);

    void setSoftDrop(int player, bool on);
    // Shifts the player's piece by dx columns when the game runs and the shifted piece fits.
    bool move(int player, int dx);
    void rotate(int player, int dir);
    bool tryPlaceRotated(int player, const Piece& candidate);
    void hardDrop(int player);
    void hold(int player);

    bool collides(const CoopPlayer& player, const Piece& piece) const;
    void spawnNext(CoopPlayer& player);
    void applyLineClears();
    void updateRowHalfFlags();
    // How many rows each row of the well moves down when the rows waiting for removal go (0 for
    // those rows themselves); the view's collapse follows it.
    std::array<int, height> pendingRowDrops() const;

    std::uint64_t stateHash() const;
    // The byte stream behind stateHash, fed to any sink with put(std::uint8_t).
    template <typename Sink> void feedState(Sink& sink) const;
    template <typename Sink> void hashPlayer(Sink& sink, const CoopPlayer& player) const;

    bool isGameOver() const { return gameOver; }
    int getScore(int player) const;
    int getLines() const { return lines; }
    int getLevel() const { return level; }
    int elapsedSeconds() const { return static_cast<int>(elapsedMs / 1000.0); }

    std::array<CoopCell, cellCount> cells{};               // index x + y * 20, y 0 at the top
    std::array<std::array<bool, 2>, height> rowHalfFull{}; // per row: left full, right full
    std::array<CoopPlayer, 2> players{};
    int score = 0;
    int lines = 0;
    int level = 1;
    int fourLineClears = 0;
    int combo = 0;
    int maxCombo = 0;
    int multiLineClears = 0;
    int startLevel = 0;
    double gravityMs = 800.0;
    double speedMultiplier = 1.0;
    bool gameOver = false;
    double elapsedMs = 0.0;
    std::vector<int> clearedRows; // full rows of the last lock, top row first
    double hardDropEffectMs = 0.0;
    std::vector<std::pair<int, int>> hardDropCells;
    std::uint64_t piecesSpawned = 0;
    std::function<void(int)> onLinesCleared;
    std::function<void(int)> onLevelUp;

    // When above 0, update() itself removes the rows full at a lock this many calls after the
    // lock's tick, so that two lockstep copies remove them at the same tick whatever their frame
    // timing; applyLineClears then does nothing, and a caller that empties `clearedRows` at the
    // end of its animation changes nothing in the model. 0 (the default, kept across reset)
    // leaves the removal to the caller.
    int lineClearDelayTicks = 0;
    int lineClearTicksLeft = 0;

private:
    // The shared score, lines, level, combo counters and play clock, for a new game.
    void resetCounters(int firstLevel);
    CoopPlayer* playerAt(int player);
    void applyGravity(CoopPlayer& player, double dtMs);
    void lockPiece(CoopPlayer& player);
    int markFullRows();
    void removeRows(std::uint32_t rows);
    void scoreLines(CoopPlayer& player, int rows);

    std::uint32_t tickedRows_ = 0; // rows awaiting the model's own removal, bit per row

    template <typename Sink> static void putI32(Sink& sink, std::int32_t v);
    template <typename Sink> static void putU64(Sink& sink, std::uint64_t v);
    template <typename Sink> static void putPiece(Sink& sink, const Piece& piece);
};

template <typename Sink> void CoopGame::putI32(Sink& sink, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) {
        sink.put(static_cast<std::uint8_t>(u >> shift));
    }
}

template <typename Sink> void CoopGame::putU64(Sink& sink, std::uint64_t v)
{
    for (int shift = 0; shift < 64; shift += 8) {
        sink.put(static_cast<std::uint8_t>(v >> shift));
    }
}

template <typename Sink> void CoopGame::putPiece(Sink& sink, const Piece& piece)
{
    sink.put(static_cast<std::uint8_t>(static_cast<int>(piece.kind)));
    putI32(sink, piece.rotation);
    putI32(sink, piece.x);
    putI32(sink, piece.y);
}

template <typename Sink> void CoopGame::hashPlayer(Sink& sink, const CoopPlayer& player) const
{
    sink.put(player.index != 0 ? 1 : 0);
    putPiece(sink, player.current);
    putPiece(sink, player.next);
    putPiece(sink, player.hold);
    sink.put(player.canHold ? 1 : 0);
    sink.put(player.toppedOut ? 1 : 0);
    for (int v : {player.score, player.lines, player.level, player.fourLineClears, player.combo, player.maxCombo,
                  player.multiLineClears}) {
        putI32(sink, v);
    }
    putU64(sink, player.sequence);
    putI32(sink, static_cast<std::int32_t>(player.bag.size()));
    for (int kind : player.bag) {
        sink.put(static_cast<std::uint8_t>(kind));
    }
}

template <typename Sink> void CoopGame::feedState(Sink& sink) const
{
    for (const CoopCell& cell : cells) {
        sink.put(cell.occupied ? 1 : 0);
        sink.put(cell.owner != 0 ? 1 : 0);
        sink.put(static_cast<std::uint8_t>(cell.value < 0 ? 0 : (cell.value > 255 ? 255 : cell.value)));
    }
    hashPlayer(sink, players[0]);
    hashPlayer(sink, players[1]);
    for (int v : {score, lines, level, fourLineClears, combo, maxCombo, multiLineClears, startLevel}) {
        putI32(sink, v);
    }
    putU64(sink, piecesSpawned);
}
