#pragma once

#include <cstdint>
#include <random>

// A seeded stand-in for a player: held directions and soft drop that last a few ticks, and now
// and then a turn, a hold or a hard drop. The same seed gives the same bytes on every machine.
class RandomNetInput
{
public:
    explicit RandomNetInput(std::uint32_t seed, int hardDropOneIn = 40);
    std::uint8_t next();

private:
    std::mt19937 rng_;
    int hardDropOneIn_;
    std::uint8_t held_ = 0;
    int heldTicksLeft_ = 0;
};
