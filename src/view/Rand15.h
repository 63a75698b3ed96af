#pragma once

#include <cstdlib>

// The particle effects and the flat star field treat the standard generator as a 15-bit source.
// glibc's RAND_MAX is 2^31 - 1, so every such draw goes through here.
inline int rand15()
{
    return std::rand() & 0x7FFF;
}

// One draw as a fraction in 0..1.
inline float rand15Unit()
{
    return static_cast<float>(rand15()) / 32767.0f;
}
