#pragma once

#include <cstdint>

// One asteroid record per board cell (index x + y * 10, like the board).
struct AsteroidCell
{
    std::uint8_t type = 0;        // AsteroidType
    std::uint8_t hitPoints = 0;   // clears it can still take
    std::uint8_t falls = 0;       // 1: drops into empty cells below (a damaged Loose or Heavy)
    std::uint8_t damageStage = 0; // 0 undamaged, +1 per hit up to 3
    std::uint8_t present = 0;     // 1 when the record describes an asteroid

    bool operator==(const AsteroidCell&) const = default;
};
