#pragma once

#include <array>
#include <cstdint>

#include "game/CoopMoveState.h"

class CoopGame;
class CpuPartner;
class Game;

// Movement keys of one player as held this frame.
struct HeldKeys
{
    bool left = false;
    bool right = false;
    bool softDrop = false;
};

// What the single player's held keys do this frame.
struct SinglePlayerHeld
{
    bool softDrop = false;
    int move = 0; // -1, 0 or +1 columns
};

// Outside Playing the keys count as released; while paused nothing moves and the repeat timer
// stays 0, but the previous flags still follow the keys.
SinglePlayerHeld stepSinglePlayerHeld(CoopMoveState& state, bool inPlaying, bool paused, const HeldKeys& keys,
                                      double dtMs);

// The single player's held keys applied to the model (soft drop and sideways moves).
void applySinglePlayerControls(Game& game, CoopMoveState& state, bool inPlaying, const HeldKeys& keys, double dtMs);

// LEFT, RIGHT and DOWN from an SDL keyboard state array (null: nothing held).
HeldKeys readSinglePlayerKeys(const std::uint8_t* keyboard);

// Held keys of both co-op players at one keyboard: player 0 (left half) A, D, S; player 1 (right
// half) LEFT, RIGHT, DOWN.
struct CoopHeldKeys
{
    HeldKeys left;
    HeldKeys right;
};
CoopHeldKeys readLocalCoopKeys(const std::uint8_t* keyboard);

// One frame of local co-op: the players' held keys (or, with `partner`, the computer steering
// player 0 while DOWN also speeds it up), then the model stepped by dtMs. While the game is
// paused both soft drops are off, all move state is cleared and the model stands still.
void stepLocalCoop(CoopGame& coop, std::array<CoopMoveState, 2>& moves, CpuPartner* partner, bool paused,
                   const CoopHeldKeys& keys, double dtMs);
