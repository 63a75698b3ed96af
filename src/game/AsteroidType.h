#pragma once

// Asteroid kinds of the challenge mode; a board cell holds 100 + type.
enum class AsteroidType : int
{
    Small = 0, // 1 hit point
    Hard = 1,  // 2 hit points, stays where it is once damaged
    Loose = 2, // 2 hit points, falls once damaged
    Heavy = 3, // 3 hit points, falls once damaged
};

inline constexpr int asteroidBoardBase = 100;
