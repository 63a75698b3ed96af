#pragma once

#include <random>

namespace GameRenderer {

// A float in [0, 1) from the top 24 bits of one 32-bit output.
inline float unitRandom(std::mt19937& rng)
{
    return static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f);
}

// a + (b - a) x u with u = unitRandom.
inline float uniformRandom(std::mt19937& rng, float a, float b)
{
    return a + (b - a) * unitRandom(rng);
}

} // namespace GameRenderer
