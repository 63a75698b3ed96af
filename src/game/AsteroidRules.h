#pragma once

#include <array>
#include <random>
#include <vector>

#include "game/AsteroidCell.h"
#include "game/AsteroidType.h"
#include "game/Game.h"

// The asteroid levels' rules on the one-player board: placement, the damage a clear deals, the
// fall of damaged asteroids. Game owns the board and the records and fires the callbacks; these
// functions only rewrite the two arrays.

using BoardCells = std::array<int, Game::cellCount>;
using AsteroidRecords = std::array<AsteroidCell, Game::cellCount>;

// Clears an asteroid of this type can take before it is destroyed (Small 1, Hard and Loose 2, Heavy 3).
int asteroidHitPoints(AsteroidType type);

// Percent chances of Small, Hard and Loose on a level; the rest is Heavy.
struct AsteroidWeights
{
    int small;
    int hard;
    int loose;
};
AsteroidWeights asteroidWeights(int level);

// A stored type value as an AsteroidType, out-of-range values clamped.
AsteroidType clampedAsteroidType(int value);

// Whether the cell holds an asteroid (by its board value or its record), and which type.
bool asteroidAt(const BoardCells& board, const AsteroidRecords& asteroids, int index, AsteroidType& type);

// Whether any cell of the rows holds an asteroid; `last` is the type of the last one met, scanning
// the rows in order and each row left to right.
bool lastAsteroidInRows(const BoardCells& board, const AsteroidRecords& asteroids, const std::vector<int>& rows,
                        AsteroidType& last);

// Places up to `level` (clamped to 1..100) asteroids on an empty board in the level's band at the
// bottom, drawn from `rng` column, row, type; gives up (with a log line) after 16 tries per
// asteroid. Returns how many were placed.
int placeAsteroids(BoardCells& board, AsteroidRecords& asteroids, std::mt19937& rng, int level);

// Rows each cell falls when the cleared rows are removed: a kept cell falls by the removed cells
// below it in its column, so a surviving asteroid keeps its column's stack up. 0 for cells that vanish.
std::array<int, Game::cellCount> collapseDrops(const AsteroidRecords& asteroids, const std::vector<int>& clearedRows);

struct CollapseResult
{
    int destroyed = 0;
    AsteroidType lastDestroyed = AsteroidType::Small;
};

// Removes the cleared rows: their blocks vanish, each asteroid in them takes a hit (destroyed at
// 0 hit points, otherwise damaged in place, Loose and Heavy then falling), and every kept cell
// moves down by its collapse drop.
CollapseResult collapseClearedRows(BoardCells& board, AsteroidRecords& asteroids, const std::vector<int>& clearedRows);

// Lets falling asteroids drop into empty cells below until none can move.
void settleAsteroids(BoardCells& board, AsteroidRecords& asteroids);

int countAsteroids(const AsteroidRecords& asteroids);
