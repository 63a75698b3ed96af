#pragma once

#include <array>
#include <cstdint>

#include "game/CpuPlacement.h"
#include "game/Piece.h"

class CoopGame;

// Steers the left co-op player (player 0): plans one placement per piece on a copy of the well,
// then turns and shifts the piece there with human-like delays. Gravity and the lock delay do
// the dropping; the partner never drops or holds.
class CpuPartner
{
public:
    using Grid = std::array<std::array<bool, 20>, 20>; // [row][column]

    CpuPartner() = default;

    // Forgets the plan and the steering timers; the three delays stay.
    void reset();
    // `player` is accepted for the caller's symmetry; the partner always steers player 0.
    void update(CoopGame& game, int player, double dtMs);
    CpuPlacement findBestPlacement(const CoopGame& game) const;
    static void stampPiece(Grid& grid, const Piece& piece);

    std::uint64_t lastSequence = 0;
    bool planValid = false;
    int targetRotation = 0;
    int targetX = 10;
    double firstMoveDelayMs = 170.0;
    double repeatMoveDelayMs = 40.0;
    double rotateDelayMs = 110.0;
    double moveTimerMs = 0.0;
    int lastDirection = 0;
    double rotateTimerMs = 0.0;
};
