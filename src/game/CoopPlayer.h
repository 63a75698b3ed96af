#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "game/Piece.h"

// One player of the co-op game: its falling piece, hold slot, preview, bag and counters.
struct CoopPlayer
{
    int index = 0; // 0 left half, 1 right half
    Piece current = parkedPiece(0);
    Piece hold = parkedPiece(0); // kind None when empty
    Piece next = parkedPiece(0); // kind None before the first spawn
    std::uint64_t sequence = 0;  // pieces brought in: spawns and hold swaps
    bool canHold = true;
    bool softDrop = false;
    bool toppedOut = false;
    double fallAccumulatorMs = 0.0;
    double groundedMs = 0.0; // lock-delay time gathered while the piece cannot fall
    int score = 0;
    int lines = 0;
    int level = 0;
    int fourLineClears = 0;
    int combo = 0;
    int maxCombo = 0;
    int multiLineClears = 0;
    std::vector<int> bag;
    std::mt19937 rng;
};
