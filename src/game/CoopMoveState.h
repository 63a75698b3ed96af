#pragma once

// Held sideways movement of one player: delayed auto-shift, then auto-repeat. The single player
// and each co-op player (local or network) keep one record.
struct CoopMoveState
{
    bool prevLeft = false;  // left key held in the previous frame or tick
    bool prevRight = false; // right key held in the previous frame or tick
    double timer = 0.0;     // ms until the next repeated move
};

inline constexpr double kAutoShiftDelayMs = 170.0;
inline constexpr double kAutoRepeatMs = 40.0;

// Advances `state` by one frame of dtMs with the left and right keys as held now, and returns the
// move to make this frame: -1 (left), +1 (right) or 0. Holding both keys or neither moves nothing.
int stepHeldMove(CoopMoveState& state, bool left, bool right, double dtMs, double autoShiftMs = kAutoShiftDelayMs,
                 double autoRepeatMs = kAutoRepeatMs);

// Forgets the held keys and the timer (keys released, game paused, or a computer-driven player).
void clearHeldMove(CoopMoveState& state);
