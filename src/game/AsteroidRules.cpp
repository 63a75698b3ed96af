/*
 * Places asteroids on the board, damages them when rows are cleared and lets loosened ones drop.
 * An asteroid lives in two parallel arrays, as a board value of asteroidBoardBase plus its type
 * and as a record with its hit points, so both have to change together. Rows count downwards, with
 * height - 1 at the bottom. A clear goes through collapseClearedRows, which takes its distances
 * from collapseDrops and sets the `falls` mark that settleAsteroids acts on.
 */
#include "game/AsteroidRules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "game/ModelServices.h"
#include "game/PieceBag.h"

namespace {

constexpr int width = Game::width;
constexpr int height = Game::height;

// Rows off the board are ignored, and a row listed twice counts once, so it cannot hit its
// asteroids twice.
std::array<bool, Game::height> clearedRowFlags(const std::vector<int>& clearedRows)
{
    std::array<bool, height> cleared{};
    for (int y : clearedRows) {
        if (y >= 0 && y < height) {
            cleared[static_cast<std::size_t>(y)] = true;
        }
    }
    return cleared;
}

} // namespace

int asteroidHitPoints(AsteroidType type)
{
    switch (type) {
    case AsteroidType::Small:
        return 1;
    case AsteroidType::Hard:
    case AsteroidType::Loose:
        return 2;
    case AsteroidType::Heavy:
        return 3;
    }
    return 1;
}

AsteroidWeights asteroidWeights(int level)
{
    if (level < 10) {
        return {100, 0, 0};
    }
    if (level < 20) {
        return {80, 20, 0};
    }
    if (level < 40) {
        return {60, 20, 20};
    }
    if (level < 60) {
        return {45, 25, 30};
    }
    // These add up to 80, so draws of 80 to 99 in placeAsteroids become Heavy. The rows above add
    // up to 100 and leave no room for it.
    return {25, 25, 30};
}

AsteroidType clampedAsteroidType(int value)
{
    return static_cast<AsteroidType>(std::clamp(value, 0, 3));
}

// The board value decides first and the record is the fallback. `type` is left untouched when the
// result is false.
bool asteroidAt(const BoardCells& board, const AsteroidRecords& asteroids, int index, AsteroidType& type)
{
    const int value = board[static_cast<std::size_t>(index)];
    if (value >= asteroidBoardBase) {
        type = clampedAsteroidType(value - asteroidBoardBase);
        return true;
    }
    const AsteroidCell& record = asteroids[static_cast<std::size_t>(index)];
    if (record.present != 0) {
        type = clampedAsteroidType(record.type);
        return true;
    }
    return false;
}

// "Last" follows the order of `rows`, then left to right. The rows are used as given, so each must
// lie on the board.
bool lastAsteroidInRows(const BoardCells& board, const AsteroidRecords& asteroids, const std::vector<int>& rows,
                        AsteroidType& last)
{
    bool found = false;
    for (int y : rows) {
        for (int x = 0; x < width; ++x) {
            AsteroidType type;
            if (asteroidAt(board, asteroids, Game::cellIndex(x, y), type)) {
                found = true;
                last = type;
            }
        }
    }
    return found;
}

int placeAsteroids(BoardCells& board, AsteroidRecords& asteroids, std::mt19937& rng, int level)
{
    const int target = std::clamp(level, 1, Game::challengeLevels);
    // Higher levels reach further up: level 12 gives 12 / 3 + 2 = 6, and the band covers 7 rows
    // because the bottom row comes on top of that. From level 24 the height stays at 10.
    const int bandHeight = std::clamp(level / 3 + 2, 2, 10);
    const int bandTop = std::max(0, height - 1 - bandHeight);
    const int bandRows = height - bandTop;
    const AsteroidWeights weights = asteroidWeights(target);
    int placed = 0;
    int attempts = 0;
    while (placed < target) {
        // Draws that hit an occupied cell count too, so a crowded band ends the loop instead of
        // spinning forever. Level 5 gets 80 attempts.
        if (attempts >= 16 * target) {
            ModelServices::logf(ModelServices::LogLevel::Warn, "[CHALLENGE] Placed %d/%d asteroids for level %d",
                                placed, target, level);
            return placed;
        }
        ++attempts;
        // One draw per statement: the order column, row, type is part of the layout.
        const int x = drawIndexBelow(rng, width);
        const int y = bandTop + drawIndexBelow(rng, bandRows);
        const auto index = static_cast<std::size_t>(Game::cellIndex(x, y));
        // A rejected cell has used up two draws but none for a type, so the layout depends on the
        // board's earlier contents as well as on the generator.
        if (board[index] != 0 || asteroids[index].present != 0) {
            continue;
        }
        // Compares with running totals: for weights 45, 25 and 30, a draw of 50 is not below 45
        // but is below 70, so it becomes Hard.
        const int r = drawIndexBelow(rng, 100);
        AsteroidType type = AsteroidType::Heavy;
        if (r < weights.small) {
            type = AsteroidType::Small;
        } else if (r < weights.small + weights.hard) {
            type = AsteroidType::Hard;
        } else if (r < weights.small + weights.hard + weights.loose) {
            type = AsteroidType::Loose;
        }
        board[index] = asteroidBoardBase + static_cast<int>(type);
        asteroids[index] =
            AsteroidCell{static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(asteroidHitPoints(type)), 0, 0, 1};
        placed += 1;
    }
    return placed;
}

// Gives the number of rows each cell falls, counted per column because a surviving asteroid holds
// up its own column only. Say rows 18 and 19 are cleared and 19 is the bottom: an asteroid with 2
// hit points at 19 stays, the block at 18 goes, and the cell at 17 falls 1 row to rest on the
// asteroid.
std::array<int, Game::cellCount> collapseDrops(const AsteroidRecords& asteroids, const std::vector<int>& clearedRows)
{
    std::array<int, Game::cellCount> drops{};
    const std::array<bool, height> cleared = clearedRowFlags(clearedRows);
    for (int x = 0; x < width; ++x) {
        int removedBelow = 0;
        for (int y = height - 1; y >= 0; --y) {
            const auto index = static_cast<std::size_t>(Game::cellIndex(x, y));
            if (!cleared[static_cast<std::size_t>(y)]) {
                drops[index] = removedBelow;
                continue;
            }
            const AsteroidCell& record = asteroids[index];
            // Has to agree with collapseClearedRows, which takes one point and removes what
            // reaches 0; otherwise two cells could land on the same spot.
            if (record.present != 0 && record.hitPoints > 1) {
                drops[index] = removedBelow; // survives its hit and keeps its place in the stack
            } else {
                ++removedBelow;
            }
        }
    }
    return drops;
}

CollapseResult collapseClearedRows(BoardCells& board, AsteroidRecords& asteroids, const std::vector<int>& clearedRows)
{
    const std::array<bool, height> cleared = clearedRowFlags(clearedRows);
    const std::array<int, Game::cellCount> drops = collapseDrops(asteroids, clearedRows);

    // Built from empty arrays, so cells that nothing falls into come out clear.
    BoardCells freshBoard{};
    AsteroidRecords freshRecords{};
    CollapseResult result;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const auto from = static_cast<std::size_t>(Game::cellIndex(x, y));
            const auto to = static_cast<std::size_t>(Game::cellIndex(x, y + drops[from]));
            if (!cleared[static_cast<std::size_t>(y)]) {
                freshBoard[to] = board[from];
                freshRecords[to] = asteroids[from];
                continue;
            }
            AsteroidCell record = asteroids[from];
            if (record.present == 0) {
                continue; // a block of a cleared row
            }
            // The count is unsigned: taking 1 from 0 would wrap to 255 and make the asteroid
            // nearly indestructible.
            if (record.hitPoints > 0) {
                record.hitPoints -= 1;
            }
            const AsteroidType type = clampedAsteroidType(record.type);
            if (record.hitPoints == 0) {
                ++result.destroyed;
                // Rows are scanned from the bottom up, so this ends as the rightmost one destroyed
                // in the highest such row.
                result.lastDestroyed = type;
                continue;
            }
            record.damageStage = static_cast<std::uint8_t>(std::min(record.damageStage + 1, 3));
            if (type == AsteroidType::Loose || type == AsteroidType::Heavy) {
                record.falls = 1;
            }
            freshBoard[to] = asteroidBoardBase + static_cast<int>(type);
            freshRecords[to] = record;
        }
    }
    board = freshBoard;
    asteroids = freshRecords;
    return result;
}

// Repeats passes until one moves nothing. Going from the bottom up moves the lower asteroid of a
// falling stack first and frees the cell for the one above, so the stack drops together, one row
// per pass.
void settleAsteroids(BoardCells& board, AsteroidRecords& asteroids)
{
    bool moved = true;
    while (moved) {
        moved = false;
        for (int y = height - 2; y >= 0; --y) {
            for (int x = 0; x < width; ++x) {
                const auto from = static_cast<std::size_t>(Game::cellIndex(x, y));
                const auto below = static_cast<std::size_t>(Game::cellIndex(x, y + 1));
                if (asteroids[from].present == 0 || asteroids[from].falls != 1 || board[below] != 0) {
                    continue;
                }
                board[below] = board[from];
                asteroids[below] = asteroids[from];
                board[from] = 0;
                asteroids[from] = AsteroidCell{};
                moved = true;
            }
        }
    }
}

// Counts records, so an asteroid known by its board value alone is not included, although
// asteroidAt would find it.
int countAsteroids(const AsteroidRecords& asteroids)
{
    return static_cast<int>(
        std::count_if(asteroids.begin(), asteroids.end(), [](const AsteroidCell& a) { return a.present != 0; }));
}
