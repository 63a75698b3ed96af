#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <SDL_scancode.h>

#include "game/CoopMoveState.h"

class CoopGame;

// One tick of lockstep time, also the model's dt for the tick (1000 / 60 ms).
inline constexpr double netTickMs = 1000.0 / 60.0;

// The local player's byte for the next tick: the held keys of its column (left half: A, D, S;
// right half: the arrows) from `keyboard` (null: nothing held), OR the presses queued in
// `pendingNetInput`, which are consumed.
std::uint8_t sampleLocalNetInput(const std::uint8_t* keyboard, bool localIsLeft, std::uint8_t& pendingNetInput);

// The one-shot bit that a key press gives the local player in a network game; 0 for every key
// that is not one of its press keys.
std::uint8_t netPressBit(SDL_Scancode key, bool localIsLeft, bool upRotatesClockwise);

// Sounds that applying a byte makes (the id and volume of the sound effect).
using NetSoundHook = std::function<void(const std::string& id, float volume)>;

// Applies one player's byte for one tick: soft drop, sideways moves with delayed auto-shift and
// repeat counted in ticks, then turns, hard drop and hold. The result depends only on the byte,
// the move state and the model, so both machines get the same.
void applyNetInput(CoopGame& coop, int player, std::uint8_t bits, CoopMoveState& moves,
                   const NetSoundHook& playSound = {});
