/*
 * Checks the asteroid rules on bare arrays, without running a game. Each board test sets up a
 * BoardCells grid and an AsteroidRecords array over the same cell indexes, calls one rule
 * function, then reads both back. A board cell and its record must agree, so asteroids placed by
 * hand go in through putAsteroid, which writes the two together.
 */
#include "game/AsteroidRules.h"

#include <gtest/gtest.h>

namespace {

AsteroidCell record(AsteroidType type, int hitPoints, int falls = 0)
{
    // Braced initialisation rejects narrowing from int, hence the casts.
    return AsteroidCell{static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(hitPoints),
                        static_cast<std::uint8_t>(falls), 0, 1};
}

void putAsteroid(BoardCells& board, AsteroidRecords& asteroids, int x, int y, AsteroidCell cell)
{
    const auto index = static_cast<std::size_t>(Game::cellIndex(x, y));
    // The board holds the type offset by asteroidBoardBase, while the record holds the plain type.
    board[index] = asteroidBoardBase + cell.type;
    asteroids[index] = cell;
}

} // namespace

TEST(AsteroidRulesTest, HitPointsAndBandWeights)
{
    EXPECT_EQ(asteroidHitPoints(AsteroidType::Small), 1);
    EXPECT_EQ(asteroidHitPoints(AsteroidType::Hard), 2);
    EXPECT_EQ(asteroidHitPoints(AsteroidType::Loose), 2);
    EXPECT_EQ(asteroidHitPoints(AsteroidType::Heavy), 3);

    struct Row
    {
        int level;
        int small;
        int hard;
        int loose;
    };
    // The three weights sum to 100 up to level 40 (45 + 25 + 30) but to 80 at levels 60 and 100.
    // Levels 60 and 100 expect the same row, so the weights have stopped changing by then.
    for (const Row& row : {Row{1, 100, 0, 0}, Row{9, 100, 0, 0}, Row{10, 80, 20, 0}, Row{20, 60, 20, 20},
                           Row{40, 45, 25, 30}, Row{60, 25, 25, 30}, Row{100, 25, 25, 30}}) {
        SCOPED_TRACE(row.level);
        const AsteroidWeights w = asteroidWeights(row.level);
        EXPECT_EQ(w.small, row.small);
        EXPECT_EQ(w.hard, row.hard);
        EXPECT_EQ(w.loose, row.loose);
    }
    // Numbers outside the enum go to the nearest end.
    EXPECT_EQ(clampedAsteroidType(-4), AsteroidType::Small);
    EXPECT_EQ(clampedAsteroidType(9), AsteroidType::Heavy);
}

TEST(AsteroidRulesTest, PlacementFillsTheBandFromAnEmptyBoard)
{
    BoardCells board{};
    AsteroidRecords asteroids{};
    std::mt19937 rng(7);
    EXPECT_EQ(placeAsteroids(board, asteroids, rng, 12), 12);
    EXPECT_EQ(countAsteroids(asteroids), 12);
    // Only the rows above the lowest seven are checked cell by cell; the count above covers the
    // rest.
    for (int y = 0; y < Game::height - 7; ++y) { // level 12: a band of 6 rows above the floor row
        for (int x = 0; x < Game::width; ++x) {
            EXPECT_EQ(board[static_cast<std::size_t>(Game::cellIndex(x, y))], 0) << x << "," << y;
        }
    }
}

TEST(AsteroidRulesTest, ClearDamagesSurvivorsInPlaceAndDropsTheRest)
{
    BoardCells board{};
    AsteroidRecords asteroids{};
    const int bottom = Game::height - 1;
    for (int x = 0; x < Game::width; ++x) {
        board[static_cast<std::size_t>(Game::cellIndex(x, bottom))] = 1;
    }
    // Both asteroids replace blocks of the full row. The clear takes one hit point from each, so
    // Small goes from 1 to 0 and is destroyed, while Loose goes from 2 to 1 and stays.
    putAsteroid(board, asteroids, 0, bottom, record(AsteroidType::Small, 1));
    putAsteroid(board, asteroids, 1, bottom, record(AsteroidType::Loose, 2));
    board[static_cast<std::size_t>(Game::cellIndex(2, bottom - 1))] = 3; // a block above the clear

    // Taken before the collapse, because the collapse changes the records that the drops are
    // worked out from.
    const std::array<int, Game::cellCount> drops = collapseDrops(asteroids, {bottom});
    EXPECT_EQ(drops[static_cast<std::size_t>(Game::cellIndex(2, bottom - 1))], 1);
    EXPECT_EQ(drops[static_cast<std::size_t>(Game::cellIndex(1, bottom - 1))], 0); // the Loose one holds it up

    const CollapseResult result = collapseClearedRows(board, asteroids, {bottom});
    EXPECT_EQ(result.destroyed, 1);
    EXPECT_EQ(result.lastDestroyed, AsteroidType::Small);
    EXPECT_EQ(board[static_cast<std::size_t>(Game::cellIndex(2, bottom))], 3);
    const AsteroidCell& survivor = asteroids[static_cast<std::size_t>(Game::cellIndex(1, bottom))];
    EXPECT_EQ(survivor.hitPoints, 1);
    EXPECT_EQ(survivor.damageStage, 1);
    EXPECT_EQ(survivor.falls, 1);
    EXPECT_EQ(countAsteroids(asteroids), 1);

    // Starts as a type that is not expected, so Loose can only come from the call.
    AsteroidType last = AsteroidType::Heavy;
    EXPECT_TRUE(lastAsteroidInRows(board, asteroids, {bottom}, last));
    EXPECT_EQ(last, AsteroidType::Loose);
}

TEST(AsteroidRulesTest, FallingAsteroidsSettleOntoTheStack)
{
    BoardCells board{};
    AsteroidRecords asteroids{};
    // Its falls flag is 1, so it drops from row 5 to row 11, just above the block in row 12.
    putAsteroid(board, asteroids, 4, 5, record(AsteroidType::Heavy, 2, 1));
    putAsteroid(board, asteroids, 6, 5, record(AsteroidType::Hard, 1, 0));
    board[static_cast<std::size_t>(Game::cellIndex(4, 12))] = 2;

    settleAsteroids(board, asteroids);
    EXPECT_EQ(asteroids[static_cast<std::size_t>(Game::cellIndex(4, 11))].present, 1);
    EXPECT_EQ(board[static_cast<std::size_t>(Game::cellIndex(4, 5))], 0);
    EXPECT_EQ(asteroids[static_cast<std::size_t>(Game::cellIndex(6, 5))].present, 1); // a Hard one stays
}
