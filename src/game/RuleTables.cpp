/*
 * Computes gravity, line points and levels from their arguments and constant tables alone, with no
 * state kept between calls.
 */
#include "game/RuleTables.h"

#include <algorithm>

double gravityIntervalMs(int level, double speedMultiplier)
{
    const GravityRow& row = levelGravityTable[static_cast<std::size_t>(std::clamp(level, 0, gravityLevels - 1))];
    // Evaluated left to right in double precision: both network peers must get the same bits.
    return static_cast<double>(row.framesPerRow) * row.multiplier * gravityFrameMs * speedMultiplier;
}

int lineClearPoints(int rows)
{
    switch (rows) {
    case 1:
        return 40;
    case 2:
        return 100;
    case 3:
        return 300;
    case 4:
        return 1200;
    default:
        return 0;
    }
}

int levelForLines(int startLevel, int lines)
{
    // Start level 0 reaches level 1 at 10 lines and level 2 at 20; start level 5 holds until 60
    // lines, then rises every 10.
    const int threshold = (startLevel + 1) * 10;
    if (lines < threshold) {
        return startLevel;
    }
    return startLevel + 1 + (lines - threshold) / 10;
}
