#pragma once

#include <array>

// Rule tables shared by the single-board and co-op models: gravity by level, rotation kicks,
// line-clear points and the level formula.

struct GravityRow
{
    int framesPerRow;
    double multiplier;
};

inline constexpr int gravityLevels = 30;

// Frames per row for levels 0..29.
inline constexpr std::array<GravityRow, gravityLevels> levelGravityTable{
    {{48, 1.0}, {43, 1.0}, {38, 1.0}, {33, 1.0}, {28, 1.0}, {23, 1.0}, {18, 1.0}, {13, 1.0}, {8, 1.0}, {6, 1.0},
     {5, 1.0},  {5, 1.0},  {5, 1.0},  {4, 1.0},  {4, 1.0},  {4, 1.0},  {3, 1.0},  {3, 1.0},  {3, 1.0}, {2, 1.0},
     {2, 1.0},  {2, 1.0},  {2, 1.0},  {2, 1.0},  {2, 1.0},  {2, 1.0},  {2, 1.0},  {2, 1.0},  {2, 1.0}, {1, 1.0}}};

// One frame at 60.0988 Hz: the time unit of the gravity table.
inline constexpr double gravityFrameMs = 16.639267339780496;

struct KickOffset
{
    int dx;
    int dy; // > 0 is down
};

// Kick candidates of the single-board rotation, tried in order; the same for both directions and
// every starting rotation.
inline constexpr std::array<KickOffset, 7> kickOffsets{{{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}, {0, 1}}};

inline constexpr std::array<KickOffset, 13> iKickOffsets{
    {{0, 0}, {-2, 0}, {2, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-2, -1}, {2, -1}, {1, 2}, {-1, 2}, {-2, 1}, {2, 1}}};

// Gravity interval of a level in ms: the level is clamped to 0..29, then
// framesPerRow * multiplier * gravityFrameMs * speedMultiplier, in that order.
double gravityIntervalMs(int level, double speedMultiplier);

// Base points of a lock clearing `rows` rows (40, 100, 300, 1200; 0 otherwise). Models multiply
// them by level + 1.
int lineClearPoints(int rows);

// The level that `lines` cleared rows reach in a game started at `startLevel`.
int levelForLines(int startLevel, int lines);
