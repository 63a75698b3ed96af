/*
 * Turns held left and right keys into single-column steps: one at the press, then repeats paced by
 * the timer in the player's record.
 */
#include "game/CoopMoveState.h"

int stepHeldMove(CoopMoveState& state, bool left, bool right, double dtMs, double autoShiftMs, double autoRepeatMs)
{
    const int dir = (left && !right) ? -1 : (right && !left) ? 1 : 0;
    int move = 0;
    if (dir == 0) {
        state.timer = 0.0;
    } else if (!(dir < 0 ? state.prevLeft : state.prevRight)) {
        move = dir;
        state.timer = autoShiftMs;
    } else {
        state.timer -= dtMs;
        if (state.timer <= 0.0) {
            move = dir;
            // At 5 ms left, a 16 ms frame gives -11, then 29 with a 40 ms repeat.
            state.timer += autoRepeatMs; // the remainder carries over
        }
    }
    state.prevLeft = left;
    state.prevRight = right;
    return move;
}

void clearHeldMove(CoopMoveState& state)
{
    state = CoopMoveState{};
}
