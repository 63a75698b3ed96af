/*
 * Produces one byte of input bits per call from a seeded generator: a direction held for several
 * ticks, plus independent chances of a turn, a hard drop or a hold.
 */
#include "RandomNetInput.h"

#include <array>

#include "net/NetInputBits.h"

// A value of 0 or less becomes 1, a hard drop on every tick, and keeps the modulo in next from
// dividing by zero.
RandomNetInput::RandomNetInput(std::uint32_t seed, int hardDropOneIn)
    : rng_(seed), hardDropOneIn_(hardDropOneIn > 0 ? hardDropOneIn : 1)
{
}

std::uint8_t RandomNetInput::next()
{
    // Plain modulo draws: std distributions may differ between standard libraries.
    if (heldTicksLeft_ <= 0) {
        // Long holds reach the walls, so the pieces spread over the whole half.
        static constexpr std::array<std::uint8_t, 7> choices{0,
                                                             NetInputBits::Left,
                                                             NetInputBits::Right,
                                                             NetInputBits::Left,
                                                             NetInputBits::Right,
                                                             NetInputBits::SoftDrop,
                                                             NetInputBits::Left | NetInputBits::Right};
        held_ = choices[rng_() % choices.size()];
        // A hold lasts 1 to 40 ticks.
        heldTicksLeft_ = 1 + static_cast<int>(rng_() % 40);
    }
    --heldTicksLeft_;
    std::uint8_t bits = held_;
    // The four draws below happen on each call whatever the results, and their order is part of
    // the sequence: swapping two changes what a seed plays.
    if (rng_() % 20 == 0) {
        bits |= NetInputBits::RotateCW;
    }
    if (rng_() % 45 == 0) {
        bits |= NetInputBits::RotateCCW;
    }
    if (rng_() % static_cast<std::uint32_t>(hardDropOneIn_) == 0) {
        bits |= NetInputBits::HardDrop;
    }
    if (rng_() % 150 == 0) {
        bits |= NetInputBits::Hold;
    }
    return bits;
}
