/*
 * Plays long random games from fixed seeds and checks the model's state after each operation.
 * Every step copies the game, applies one randomly drawn operation and hands the result to the
 * invariant check; the copy then shows whether an operation altered a game that had already ended.
 * Four of the sixteen draws go to a placement search, which tries drops on copies of the game and
 * plays the best one on the real game, since blind moves alone would seldom fill a row.
 */
#include <algorithm>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/Game.h"
#include "game/PieceBag.h"

namespace {

using gametest::GameFixture;

// The model's invariants, checked after every operation.
void expectInvariants(const Game& game, const std::string& op)
{
    SCOPED_TRACE(op);
    // An ended game may keep a current piece that overlaps the stack, as after a blocked hold
    // swap, so the position is checked only while play goes on.
    if (!game.gameOver) {
        ASSERT_FALSE(game.collides(game.current)) << "current piece overlaps the stack";
        // The same without the model's own test, so that a fault in it cannot hide itself.
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                if (!pieceHasBlock(game.current, c, r)) {
                    continue;
                }
                const int x = game.current.x + c;
                const int y = game.current.y + r;
                ASSERT_GE(x, 0) << "a block left of the well";
                ASSERT_LT(x, Game::width) << "a block right of the well";
                ASSERT_LT(y, Game::height) << "a block below the floor";
                // A falling piece may reach above the well, where there is no board cell to look
                // up.
                if (y >= 0) {
                    ASSERT_EQ(game.board[static_cast<std::size_t>(Game::cellIndex(x, y))], 0) << "a block on the stack";
                }
            }
        }
    }
    // Guards the back() below: next previews the last bag entry, which is still in the bag.
    ASSERT_FALSE(game.bag.empty());
    ASSERT_EQ(game.next, spawnPiece(static_cast<PieceKind>(game.bag.back())));
    int present = 0;
    for (int i = 0; i < Game::cellCount; ++i) {
        const int value = game.board[static_cast<std::size_t>(i)];
        ASSERT_TRUE((value >= 0 && value <= 7) || (value >= 100 && value <= 103)) << "cell " << i << " = " << value;
        const AsteroidCell& record = game.asteroids[static_cast<std::size_t>(i)];
        // Board and asteroids are parallel arrays: a cell of 102 needs a present record of type 2,
        // an empty cell or a block needs none.
        ASSERT_EQ(record.present != 0, value >= 100) << "record and board disagree at " << i;
        if (record.present != 0) {
            ++present;
            ASSERT_EQ(value, 100 + record.type);
            ASSERT_GE(record.hitPoints, 1);
            ASSERT_LE(record.damageStage, 3);
        }
    }
    ASSERT_EQ(game.asteroidsRemaining, present);
    // Sorted when read backwards means bottom row first, as in 19, 17. Equal rows would then be
    // neighbours, so adjacent_find is enough to rule out a row listed twice.
    ASSERT_TRUE(std::is_sorted(game.clearedRows.rbegin(), game.clearedRows.rend()));
    ASSERT_EQ(std::adjacent_find(game.clearedRows.begin(), game.clearedRows.end()), game.clearedRows.end());
    for (int y : game.clearedRows) {
        for (int x = 0; x < Game::width; ++x) {
            ASSERT_NE(game.board[static_cast<std::size_t>(Game::cellIndex(x, y))], 0) << "listed row " << y;
        }
    }
    ASSERT_GE(game.score, 0);
    // An upper bound, not the exact level rule: a start at 0 with 19 lines allows up to 0 + 1 + 1
    // = 2.
    ASSERT_LE(game.level, std::max(game.startLevel, 0) + 1 + game.lines / 10);
}

// A crude placement search so that the random games also clear rows and hit asteroids: the
// current piece is put at the start of the best column and turn, then hard-dropped.
void plannedDrop(Game& game)
{
    // Lower than the -1e6 of a losing drop, so a losing placement is still chosen when no other
    // exists.
    double bestValue = -1e9;
    Piece best = game.current;
    for (int rotation = 0; rotation < 4; ++rotation) {
        // Starts left of the well because a piece's box can have empty columns on its left;
        // collides drops the starts that do not fit.
        for (int x = -2; x < Game::width; ++x) {
            const Piece start{game.current.kind, rotation, x, game.current.y};
            if (game.collides(start)) {
                continue;
            }
            Game trial = game;
            // The copy carries the callbacks too, and these would count the trial's clears in the
            // real test's counters.
            trial.onLevelUp = nullptr;
            trial.onLinesCleared = nullptr;
            trial.onAsteroidDestroyed = nullptr;
            trial.current = start;
            trial.hardDrop();
            double value = trial.gameOver ? -1e6 : 10.0 * static_cast<double>(trial.clearedRows.size());
            for (int c = 0; c < Game::width; ++c) {
                bool covered = false;
                for (int y = 0; y < Game::height; ++y) {
                    const bool filled = trial.board[static_cast<std::size_t>(Game::cellIndex(c, y))] != 0;
                    if (filled && !covered) {
                        // The top block of a column costs half a point per row of height: 0.5 on
                        // the floor row 19, 5 on row 10.
                        value -= 0.5 * (Game::height - y);
                        covered = true;
                    } else if (!filled && covered) {
                        // Each gap under a block costs as much as six rows of height, while a full
                        // row earns 10.
                        value -= 3.0;
                    }
                }
            }
            if (value > bestValue) {
                bestValue = value;
                best = start;
            }
        }
    }
    game.current = best;
    game.hardDrop();
}

class GameFuzzTest : public GameFixture, public ::testing::WithParamInterface<std::uint32_t>
{
};

TEST_P(GameFuzzTest, RandomOperationsKeepTheInvariants)
{
    std::mt19937 rng(GetParam());
    Game game(0);
    // The bag has its own generator, seeded before reset deals from it, so a seed fixes both the
    // pieces and the walk.
    game.bagRng.seed(GetParam());
    game.speedMultiplier = 2.0;
    int clears = 0;
    int asteroidHits = 0;
    int games = 1;
    game.onLevelUp = [](int) {};
    game.onLinesCleared = [&clears](int) { ++clears; };
    game.onAsteroidDestroyed = [&asteroidHits](AsteroidType) { ++asteroidHits; };
    game.setMode(drawIndexBelow(rng, 2) == 0 ? GameMode::Classic : GameMode::Challenge);
    game.reset(drawIndexBelow(rng, 12));

    for (int step = 0; step < 20000; ++step) {
        now += 16;
        ticks += 16;
        const Game before = game;
        const int op = drawIndexBelow(rng, 16);
        std::string name;
        switch (op) {
        case 0:
        case 1:
            name = "move";
            game.move(drawIndexBelow(rng, 2) == 0 ? -1 : 1);
            break;
        case 2:
            name = "rotate";
            game.rotate(drawIndexBelow(rng, 2) == 0 ? -1 : 1);
            break;
        case 3:
            name = "hardDrop";
            game.hardDrop();
            break;
        case 4:
            name = "setSoftDrop";
            game.setSoftDrop(drawIndexBelow(rng, 2) == 0);
            break;
        case 5:
            name = "swapHold";
            game.swapHold();
            break;
        case 6:
        case 7:
            name = "applyLineClear";
            game.applyLineClear();
            break;
        case 8:
            name = "setPaused";
            // Pauses on one draw in four and resumes on the others, so most of the walk is spent
            // in play.
            game.setPaused(drawIndexBelow(rng, 4) == 0);
            break;
        case 9:
            name = "advance";
            if (game.takeChallengeAdvance() != 0) {
                game.advanceChallengeLevel();
            }
            break;
        case 12:
        case 13:
        case 14:
        case 15:
            name = "plannedDrop";
            // The search writes game.current itself, which would move the piece of an ended game
            // and fail the comparison below.
            if (!game.paused && !game.gameOver) {
                plannedDrop(game);
            }
            break;
        default:
            name = "update";
            game.update(static_cast<double>(drawIndexBelow(rng, 400)));
            break;
        }
        expectInvariants(game, name + " at step " + std::to_string(step));
        // A fatal assertion in the helper returns only from the helper, so the loop has to stop
        // here.
        if (HasFatalFailure()) {
            return;
        }
        if (before.gameOver && op != 8 && op != 9) {
            ASSERT_EQ(game.board, before.board) << name;
            ASSERT_EQ(game.current, before.current) << name;
            ASSERT_EQ(game.score, before.score) << name;
        }
        // Restarting on one draw in eight leaves the ended game in place for some steps, so that
        // operations on it are tried as well.
        if (game.gameOver && drawIndexBelow(rng, 8) == 0) {
            game.setMode(drawIndexBelow(rng, 2) == 0 ? GameMode::Classic : GameMode::Challenge);
            game.reset(drawIndexBelow(rng, 30));
            ++games;
            expectInvariants(game, "reset");
        }
        if (game.mode == GameMode::Challenge && drawIndexBelow(rng, 2000) == 0) {
            game.setupChallengeLevel(1 + drawIndexBelow(rng, 100), true);
            expectInvariants(game, "skip level");
        }
    }
    // The walk must reach the interesting states, or it checks little.
    EXPECT_GT(clears, 20);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GameFuzzTest, ::testing::Values(1u, 2u, 3u, 17u, 2024u, 90210u));

} // namespace
