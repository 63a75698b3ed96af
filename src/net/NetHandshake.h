#pragma once

#include <cstdint>

#include "game/RuleTables.h"

// What the host fixes for both machines before a network game starts.
struct NetHandshake
{
    // The highest start level a joiner takes: the last one the rule tables give a speed of their
    // own. The start level is part of the state hash, so the joiner plays the level as written
    // or refuses the game; it never plays another one.
    static constexpr int maxStartLevel = gravityLevels - 1;

    std::uint32_t seed = 0;
    std::uint32_t startTick = 0;
    std::uint8_t startLevel = 0;

    bool startLevelPlayable() const { return startLevel <= maxStartLevel; }
};
