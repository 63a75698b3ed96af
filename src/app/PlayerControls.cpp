/*
 * Turns held keys into soft drops and sideways moves for one or two players. The readers copy an
 * SDL keyboard array into plain flags, and the step functions combine those flags with a
 * CoopMoveState that carries the key repeat from frame to frame. That state must therefore be the
 * same object in each frame, one per player.
 */
#include "app/PlayerControls.h"

#include <SDL_scancode.h>

#include "game/CoopGame.h"
#include "game/CpuPartner.h"
#include "game/Game.h"

SinglePlayerHeld stepSinglePlayerHeld(CoopMoveState& state, bool inPlaying, bool paused, const HeldKeys& keys,
                                      double dtMs)
{
    SinglePlayerHeld out;
    if (!inPlaying) {
        clearHeldMove(state);
        return out;
    }
    out.softDrop = keys.softDrop && !paused;
    // The previous flags follow the keys during a pause, so a key pressed then and still held is
    // already known as down when play resumes.
    if (paused) {
        state.timer = 0.0;
        state.prevLeft = keys.left;
        state.prevRight = keys.right;
        return out;
    }
    out.move = stepHeldMove(state, keys.left, keys.right, dtMs);
    return out;
}

void applySinglePlayerControls(Game& game, CoopMoveState& state, bool inPlaying, const HeldKeys& keys, double dtMs)
{
    const SinglePlayerHeld held = stepSinglePlayerHeld(state, inPlaying, game.isPaused(), keys, dtMs);
    // Set on every call, so releasing DOWN, pausing or leaving Playing switches the soft drop off
    // again.
    game.setSoftDrop(held.softDrop);
    if (held.move != 0) {
        game.move(held.move);
    }
}

HeldKeys readSinglePlayerKeys(const std::uint8_t* keyboard)
{
    HeldKeys keys;
    if (keyboard) {
        keys.left = keyboard[SDL_SCANCODE_LEFT] != 0;
        keys.right = keyboard[SDL_SCANCODE_RIGHT] != 0;
        keys.softDrop = keyboard[SDL_SCANCODE_DOWN] != 0;
    }
    return keys;
}

CoopHeldKeys readLocalCoopKeys(const std::uint8_t* keyboard)
{
    CoopHeldKeys keys;
    if (keyboard) {
        keys.left.left = keyboard[SDL_SCANCODE_A] != 0;
        keys.left.right = keyboard[SDL_SCANCODE_D] != 0;
        keys.left.softDrop = keyboard[SDL_SCANCODE_S] != 0;
        // Player 1 uses the same keys as the single player.
        keys.right = readSinglePlayerKeys(keyboard);
    }
    return keys;
}

namespace {

void handleLocalCoopPlayerKeys(CoopGame& coop, int player, CoopMoveState& move, const HeldKeys& keys, double dtMs)
{
    coop.setSoftDrop(player, keys.softDrop);
    // The repeat state is stepped even if the move is then refused, so it keeps following the keys
    // after the player has topped out.
    const int dir = stepHeldMove(move, keys.left, keys.right, dtMs);
    if (dir != 0 && !coop.isGameOver() && !coop.players[player].toppedOut) {
        coop.move(player, dir);
    }
}

} // namespace

void stepLocalCoop(CoopGame& coop, std::array<CoopMoveState, 2>& moves, CpuPartner* partner, bool paused,
                   const CoopHeldKeys& keys, double dtMs)
{
    if (paused) {
        coop.setSoftDrop(0, false);
        coop.setSoftDrop(1, false);
        clearHeldMove(moves[0]);
        clearHeldMove(moves[1]);
        return;
    }
    // With a partner the human is player 1. DOWN is passed to player 0 before the partner's
    // update, and moves[0] is cleared so that no held key survives there.
    if (partner) {
        handleLocalCoopPlayerKeys(coop, 1, moves[1], keys.right, dtMs);
        coop.setSoftDrop(0, keys.right.softDrop);
        clearHeldMove(moves[0]);
        partner->update(coop, 0, dtMs);
    } else {
        handleLocalCoopPlayerKeys(coop, 0, moves[0], keys.left, dtMs);
        handleLocalCoopPlayerKeys(coop, 1, moves[1], keys.right, dtMs);
    }
    // Input goes in first, so this frame's moves count in this frame's update.
    coop.update(dtMs);
    coop.updateEffects(dtMs);
}
