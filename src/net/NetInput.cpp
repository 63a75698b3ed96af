/*
 * Turns one player's keys into the input byte of a lockstep tick and applies such bytes to the
 * co-op model. Held keys are read from the keyboard state when the byte is sampled, while presses
 * become bits through netPressBit and wait in a pending byte. applyNetInput treats local and
 * remote bytes alike.
 */
#include "net/NetInput.h"

#include "game/CoopGame.h"
#include "net/NetInputBits.h"

namespace {

struct HeldColumn
{
    SDL_Scancode left;
    SDL_Scancode right;
    SDL_Scancode softDrop;
};

constexpr HeldColumn leftColumn{SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_S};
constexpr HeldColumn rightColumn{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN};

} // namespace

std::uint8_t sampleLocalNetInput(const std::uint8_t* keyboard, bool localIsLeft, std::uint8_t& pendingNetInput)
{
    std::uint8_t bits = 0;
    if (keyboard) {
        const HeldColumn& keys = localIsLeft ? leftColumn : rightColumn;
        if (keyboard[keys.left]) {
            bits |= NetInputBits::Left;
        }
        if (keyboard[keys.right]) {
            bits |= NetInputBits::Right;
        }
        if (keyboard[keys.softDrop]) {
            bits |= NetInputBits::SoftDrop;
        }
    }
    // A key hit and released between two samples still counts, and clearing the queue keeps one
    // press from acting on several ticks. With A held and W queued, the left player's byte is 0x01
    // | 0x08 = 0x09.
    bits |= pendingNetInput & NetInputBits::used;
    pendingNetInput = 0;
    return bits;
}

std::uint8_t netPressBit(SDL_Scancode key, bool localIsLeft, bool upRotatesClockwise)
{
    if (localIsLeft) {
        switch (key) {
        case SDL_SCANCODE_W:
            return NetInputBits::RotateCW;
        case SDL_SCANCODE_Q:
            return NetInputBits::RotateCCW;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_E:
            return NetInputBits::HardDrop;
        case SDL_SCANCODE_LCTRL:
            return NetInputBits::Hold;
        default:
            return 0;
        }
    }
    switch (key) {
    case SDL_SCANCODE_UP:
        // Only Up follows the setting; right Alt turns counter-clockwise either way, and the left
        // column ignores it.
        return upRotatesClockwise ? NetInputBits::RotateCW : NetInputBits::RotateCCW;
    case SDL_SCANCODE_RALT:
        return NetInputBits::RotateCCW;
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_RSHIFT:
        return NetInputBits::HardDrop;
    case SDL_SCANCODE_RCTRL:
        return NetInputBits::Hold;
    default:
        return 0;
    }
}

void applyNetInput(CoopGame& coop, int player, std::uint8_t bits, CoopMoveState& moves, const NetSoundHook& playSound)
{
    bits &= NetInputBits::used;
    // Set on each tick, also to false, so that letting go of the key ends the soft drop.
    coop.setSoftDrop(player, (bits & NetInputBits::SoftDrop) != 0);
    // The same delayed auto-shift as the keyboard controls, stepped by one tick.
    const int dir = stepHeldMove(moves, (bits & NetInputBits::Left) != 0, (bits & NetInputBits::Right) != 0, netTickMs);
    if (dir != 0) {
        coop.move(player, dir);
    }
    // The order of these steps must be the same on both machines, or their models drift apart.
    // Moves and turns come before the hard drop, so a byte with both drops the piece where they
    // left it.
    if (bits & NetInputBits::RotateCW) {
        coop.rotate(player, 1);
    }
    if (bits & NetInputBits::RotateCCW) {
        coop.rotate(player, -1);
    }
    if (bits & NetInputBits::HardDrop) {
        // Calling an empty std::function throws, and the hook is empty by default.
        if (playSound) {
            playSound("hard_drop", 0.7f);
        }
        coop.hardDrop(player);
    }
    if (bits & NetInputBits::Hold) {
        coop.hold(player);
    }
}
