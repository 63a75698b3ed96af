#pragma once

#include <cstdint>

// What the host fixes for both machines before a network game starts.
struct NetHandshake
{
    std::uint32_t seed = 0;
    std::uint32_t startTick = 0;
    std::uint8_t startLevel = 0;

    // The level the joiner starts at: the byte comes from the peer, the game knows levels 0..19.
    int clampedStartLevel() const { return startLevel > 19 ? 19 : startLevel; }
};
