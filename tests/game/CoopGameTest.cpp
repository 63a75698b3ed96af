/*
 * Covers the co-op game's rules apart from line clears: dealing and spawning, the wall between the
 * halves, gravity and the lock delay, rotation, hard drop, hold and game over. Tests set a
 * player's piece or the cells directly, make one call or feed update with chosen times, then read
 * the public fields back. A player's sequence number goes up with each new piece, so the timing
 * tests watch it to see when a piece has locked. Setting toppedOut on the second player by hand
 * keeps that half still without ending the game.
 */
#include "game/CoopGame.h"

#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoopGameFixture.h"
#include "game/PieceBag.h"
#include "game/RuleTables.h"

namespace {

using cooptest::CoopGameTest;
using cooptest::fillCells;
using cooptest::occupied;
using cooptest::tickMs;

// Moves the player's piece straight down until it rests, without locking it.
void settle(CoopGame& game, int player)
{
    // Changes the piece directly and does not go through update, so it adds no points and leaves
    // the timers as they were. The floor counts as a collision, so the loop ends.
    CoopPlayer& p = game.players[static_cast<std::size_t>(player)];
    for (;;) {
        Piece lower = p.current;
        lower.y += 1;
        if (game.collides(p, lower)) {
            return;
        }
        p.current = lower;
    }
}

} // namespace

// --- reset and spawning ---------------------------------------------------------------------

TEST(CoopGameReset, SeedsBothGeneratorsAndDealsEachBagOnce)
{
    struct Row
    {
        int index;
        std::uint32_t engineSeed;
        int spawnX;
    };
    CoopGame game(0);
    game.reset(4, 1u);
    // Player 0's engine takes the reset seed as it is and player 1's takes another value, so each
    // half has its own order of pieces.
    for (const Row& row : {Row{0, 1u, 3}, Row{1, 0x9e3779b8u, 13}}) {
        SCOPED_TRACE(row.index);
        // Deals the expected bag with a separate engine, so the checks do not rely on the game's
        // own dealing.
        std::mt19937 engine(row.engineSeed);
        std::vector<int> bag;
        refillBag(bag, engine);
        const CoopPlayer& p = game.players[static_cast<std::size_t>(row.index)];
        // The first piece comes off the back of the bag, the preview is the one before it, and
        // neither stays in the bag.
        EXPECT_EQ(static_cast<int>(p.current.kind), bag[6]);
        EXPECT_EQ(static_cast<int>(p.next.kind), bag[5]);
        EXPECT_EQ(p.bag, std::vector<int>(bag.begin(), bag.begin() + 5));
        // Equal engines mean that the reset drew exactly one bag's worth of numbers.
        EXPECT_TRUE(p.rng == engine);
        EXPECT_EQ(p.current.x, row.spawnX);
        EXPECT_EQ(p.current.rotation, 0);
        EXPECT_EQ(p.current.y, p.current.kind == PieceKind::I ? -2 : -1);
        EXPECT_EQ(p.next.x, 0);
        EXPECT_EQ(p.next.y, -2);
        EXPECT_EQ(p.hold.kind, PieceKind::None);
        EXPECT_EQ(p.sequence, 1u);
        EXPECT_EQ(p.level, 4);
        EXPECT_EQ(p.index, row.index);
    }
    EXPECT_EQ(game.level, 4);
    EXPECT_EQ(game.startLevel, 4);
    EXPECT_EQ(game.gravityMs, gravityIntervalMs(4, 1.0));
    // One piece per player; the previews are not counted.
    EXPECT_EQ(game.piecesSpawned, 2u);
    EXPECT_FALSE(game.gameOver);
}

TEST_F(CoopGameTest, SevenSpawnsFromAResetArePermutationOfTheKinds)
{
    for (int round = 0; round < 3; ++round) {
        std::vector<int> seen;
        // The current piece is noted before the next is spawned, so each round sees seven pieces
        // in dealing order. Nothing locks, so the well stays empty and no spawn is blocked.
        for (int i = 0; i < 7; ++i) {
            seen.push_back(static_cast<int>(player(0).current.kind));
            game.spawnNext(player(0));
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "round " << round;
    }
}

TEST_F(CoopGameTest, ResetClearsTheWellAndCounters)
{
    // Leaves cells, points and elapsed time behind, so the reset has something to clear.
    fillCells(game, 19, 0, 19);
    game.hardDrop(0);
    game.update(5000.0);
    game.reset(2, 9u);
    for (const CoopCell& cell : game.cells) {
        ASSERT_FALSE(cell.occupied);
    }
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.lines, 0);
    EXPECT_TRUE(game.clearedRows.empty());
    EXPECT_TRUE(game.hardDropCells.empty());
    EXPECT_EQ(game.elapsedMs, 0.0);
    EXPECT_EQ(player(0).score, 0);
    EXPECT_EQ(game.level, 2);
}

// --- collision ------------------------------------------------------------------------------

TEST_F(CoopGameTest, CollisionKeepsEachPieceInItsHalf)
{
    struct Row
    {
        const char* name;
        int player;
        Piece piece;
        bool collides;
    };
    fillCells(game, 10, 4, 4);
    // An O fills columns 1 and 2 and rows 1 and 2 of its box. At x -1 it therefore touches the
    // left wall, at x 7 it covers columns 8 and 9, and at y 17 it stands on the floor.
    const Row rows[] = {
        {"left player at the left wall", 0, Piece{PieceKind::O, 0, -1, 5}, false},
        {"left player past the left wall", 0, Piece{PieceKind::O, 0, -2, 5}, true},
        {"left player at the middle", 0, Piece{PieceKind::O, 0, 7, 5}, false},
        {"left player into the right half", 0, Piece{PieceKind::O, 0, 8, 5}, true},
        {"right player into the left half", 1, Piece{PieceKind::O, 0, 8, 5}, true},
        {"right player at the right wall", 1, Piece{PieceKind::O, 0, 17, 5}, false},
        {"right player past the right wall", 1, Piece{PieceKind::O, 0, 18, 5}, true},
        {"on the floor", 0, Piece{PieceKind::O, 0, 0, 17}, false},
        {"through the floor", 0, Piece{PieceKind::O, 0, 0, 18}, true},
        {"above the well", 0, Piece{PieceKind::O, 0, 0, -3}, false},
        {"onto a block", 0, Piece{PieceKind::O, 0, 3, 8}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(game.collides(player(row.player), row.piece), row.collides);
    }
}

TEST_F(CoopGameTest, MoveStopsAtTheMiddle)
{
    player(0).current = Piece{PieceKind::O, 0, 6, 5};
    EXPECT_TRUE(game.move(0, 1));
    // At x 8 the O would reach column 10, which belongs to the other player.
    EXPECT_FALSE(game.move(0, 1));
    EXPECT_EQ(player(0).current.x, 7);
    player(1).current = Piece{PieceKind::O, 0, 10, 5};
    EXPECT_TRUE(game.move(1, -1));
    EXPECT_FALSE(game.move(1, -1));
    EXPECT_EQ(player(1).current.x, 9);
    // There is no player 2, so the move is refused.
    EXPECT_FALSE(game.move(2, 1));
}

// --- gravity and the lock delay ---------------------------------------------------------------

struct LockDelayRow
{
    const char* name;
    int level;
    bool softDrop;
    int steps; // gravity steps of a resting piece until it locks
};

class CoopLockDelay : public ::testing::TestWithParam<LockDelayRow>
{
};

TEST_P(CoopLockDelay, CountsWholeGravityIntervals)
{
    const LockDelayRow& row = GetParam();
    CoopGame game(0);
    game.reset(row.level, 3u);
    CoopPlayer& p = game.players[0];
    // Starts the piece at rest, so every step counted is part of the lock delay.
    settle(game, 0);
    game.players[1].toppedOut = true; // keep the other half still
    game.setSoftDrop(0, row.softDrop);
    // Matches the game's own step length: soft drop takes a fifth of the gravity interval, but at
    // least 5 ms. Feeding exactly one interval per update makes each update one step.
    const double interval = row.softDrop ? std::max(game.gravityMs / 5.0, 5.0) : game.gravityMs;
    const std::uint64_t sequence = p.sequence;
    int steps = 0;
    // The limit keeps a piece that never locks from hanging the test.
    while (p.sequence == sequence && steps < 1000) {
        game.update(interval);
        ++steps;
    }
    EXPECT_EQ(steps, row.steps);
    EXPECT_EQ(game.score, 0) << "a resting piece earns no soft-drop points";
}

INSTANTIATE_TEST_SUITE_P(Table, CoopLockDelay,
                         ::testing::Values(LockDelayRow{"level0", 0, false, 1}, LockDelayRow{"level0soft", 0, true, 4},
                                           LockDelayRow{"level29", 29, false, 31},
                                           LockDelayRow{"level29soft", 29, true, 100}),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// Fed 60 Hz ticks rather than whole intervals: each resting step adds the interval, not the tick.
TEST(CoopGameLockDelay, CountedInIntervalsAtSixtyHertzTicks)
{
    struct Row
    {
        int level;
        int ticks; // ticks after landing until the lock
    };
    // Level 0: the first step (798.68 ms) locks; level 10: 6 steps are 499.18 ms, the 7th locks;
    // level 29: 31 steps of 16.64 ms.
    for (const Row& row : {Row{0, 48}, Row{10, 35}, Row{29, 31}}) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        CoopGame game(0);
        game.reset(row.level, 3u);
        game.players[1].toppedOut = true;
        settle(game, 0);
        const std::uint64_t sequence = game.players[0].sequence;
        int ticks = 0;
        while (game.players[0].sequence == sequence && ticks < 1000) {
            game.update(tickMs);
            ++ticks;
        }
        // At level 10, seven steps of about 83.2 ms make 582.4 ms, which takes 35 ticks of 16.67
        // ms. Adding the tick length instead of the interval would give other counts.
        EXPECT_EQ(ticks, row.ticks);
    }
}

TEST_F(CoopGameTest, FallingAgainRestartsTheLockDelay)
{
    game.reset(29, 3u);
    player(1).toppedOut = true;
    fillCells(game, 18, 1, 2);
    player(0).current = Piece{PieceKind::O, 0, 0, 15}; // resting on the two cells of row 18
    const double interval = game.gravityMs;
    // Twenty steps of 16.64 ms make about 333 ms, not yet enough to lock.
    for (int step = 0; step < 20; ++step) {
        game.update(interval);
    }
    ASSERT_EQ(player(0).current.y, 15);
    // Takes the support away from under the resting piece.
    game.cells[1 + 18 * CoopGame::width] = CoopCell{};
    game.cells[2 + 18 * CoopGame::width] = CoopCell{};
    const std::uint64_t sequence = player(0).sequence;
    int steps = 0;
    while (player(0).sequence == sequence && steps < 1000) {
        game.update(interval);
        ++steps;
    }
    // Had the first 20 resting steps still counted, only 11 more would have been needed after the
    // fall.
    EXPECT_EQ(steps, 2 + 31) << "two rows down to the floor, then a full delay";
    EXPECT_TRUE(occupied(game, 1, 19));
}

TEST_F(CoopGameTest, SpawnStartsWithoutSoftDropOrTimers)
{
    // Every field set here belongs to the piece in play and must not carry over to the next one.
    game.setSoftDrop(0, true);
    player(0).fallAccumulatorMs = 3.0;
    player(0).groundedMs = 300.0;
    player(0).canHold = false;
    game.spawnNext(player(0));
    EXPECT_FALSE(player(0).softDrop);
    EXPECT_EQ(player(0).fallAccumulatorMs, 0.0);
    EXPECT_EQ(player(0).groundedMs, 0.0);
    EXPECT_TRUE(player(0).canHold);
}

TEST_F(CoopGameTest, GravityStepsAndSoftDropPoints)
{
    game.reset(29, 3u);
    player(1).toppedOut = true;
    const int y = player(0).current.y;
    game.setSoftDrop(0, true);
    game.update(4.99); // the soft interval is 5 ms even where gravity / 5 is 3.33 ms
    EXPECT_EQ(player(0).current.y, y);
    game.update(0.01);
    EXPECT_EQ(player(0).current.y, y + 1);
    // One update can take several steps: 10 ms is two soft steps of 5 ms.
    game.update(10.0);
    EXPECT_EQ(player(0).current.y, y + 3);
    // Each row moved under soft drop earns one point, in the shared score and in that player's
    // own.
    EXPECT_EQ(game.score, 3);
    EXPECT_EQ(player(0).score, 3);
    EXPECT_EQ(player(1).score, 0);
    EXPECT_NEAR(game.elapsedMs, 15.0, 1e-9);
}

TEST_F(CoopGameTest, SoftDropToggleKeepsTheFractionOfAStep)
{
    game.reset(0, 3u);
    const double interval = game.gravityMs;
    game.update(interval / 2);
    game.setSoftDrop(0, true);
    // Half a normal step becomes half a soft step. The time is scaled with the interval, since the
    // unscaled half interval would be worth two and a half soft steps and make the piece jump.
    EXPECT_DOUBLE_EQ(player(0).fallAccumulatorMs, interval / 5 / 2);
    game.setSoftDrop(0, false);
    EXPECT_DOUBLE_EQ(player(0).fallAccumulatorMs, interval / 2);
    // Setting the same flag again only caps the accumulator at one interval.
    player(0).fallAccumulatorMs = interval * 3;
    game.setSoftDrop(0, false);
    EXPECT_DOUBLE_EQ(player(0).fallAccumulatorMs, interval);
}

TEST_F(CoopGameTest, ElapsedSecondsTruncatesAndEffectsCountDown)
{
    game.update(1999.0);
    EXPECT_EQ(game.elapsedSeconds(), 1);
    game.hardDropEffectMs = 100.0;
    game.updateEffects(30.0);
    EXPECT_DOUBLE_EQ(game.hardDropEffectMs, 70.0);
    // The remaining 70 ms stop at zero and do not go negative.
    game.updateEffects(500.0);
    EXPECT_EQ(game.hardDropEffectMs, 0.0);
}

TEST_F(CoopGameTest, NonFiniteElapsedTimeIsIgnored)
{
    game.reset(0, 3u);
    const double interval = game.gravityMs;
    const int y0 = player(0).current.y;
    const int y1 = player(1).current.y;
    game.hardDropEffectMs = 100.0;
    // A NaN added to an accumulator would stay there and fail every later comparison with the
    // interval, so that player's piece would never fall again.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        game.update(bad);
        game.updateEffects(bad);
    }
    EXPECT_EQ(game.elapsedMs, 0.0);
    EXPECT_EQ(player(0).fallAccumulatorMs, 0.0);
    EXPECT_EQ(player(1).fallAccumulatorMs, 0.0);
    EXPECT_EQ(game.hardDropEffectMs, 100.0);
    // Gravity still runs for both players afterwards.
    game.update(interval);
    EXPECT_EQ(player(0).current.y, y0 + 1);
    EXPECT_EQ(player(1).current.y, y1 + 1);
}

// --- rotation --------------------------------------------------------------------------------

TEST_F(CoopGameTest, RotationTriesInPlaceThenLeftThenRight)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<int, int>> blocked; // cells filled before the turn
        Piece start;
        Piece expected;
    };
    // A vertical I at x 3 (column 4, rows 5..8) turned clockwise lies flat in row y + 1
    // (rotation 2, mask row 1) at columns x..x + 3. Each column is tried with a drop of up to two
    // rows before the next column.
    const Row rows[] = {
        {"in place", {}, Piece{PieceKind::I, 1, 3, 5}, Piece{PieceKind::I, 2, 3, 5}},
        {"blocked on its row: moved down", {{3, 6}}, Piece{PieceKind::I, 1, 3, 5}, Piece{PieceKind::I, 2, 3, 6}},
        {"blocked in place: one left",
         {{6, 6}, {6, 7}, {6, 8}},
         Piece{PieceKind::I, 1, 3, 5},
         Piece{PieceKind::I, 2, 2, 5}},
        {"blocked in place and left: one right",
         {{3, 6}, {3, 7}, {3, 8}},
         Piece{PieceKind::I, 1, 3, 5},
         Piece{PieceKind::I, 2, 4, 5}},
        {"above the well: pushed in", {}, Piece{PieceKind::I, 0, 3, -2}, Piece{PieceKind::I, 1, 3, 0}},
        {"blocked on its row and the next: moved down two",
         {{3, 6}, {6, 7}},
         Piece{PieceKind::I, 1, 3, 5},
         Piece{PieceKind::I, 2, 3, 7}},
        {"both sides fit: left before right",
         {{6, 6}, {6, 7}, {3, 8}},
         Piece{PieceKind::I, 1, 3, 5},
         Piece{PieceKind::I, 2, 2, 5}},
    };
    // In the one-left case, column 6 is filled in rows 6 to 8, which blocks x 3 at all three
    // heights. The turn then tries x 2, where columns 2 to 5 are free. The reset clears the cells
    // of the previous case.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.reset(0, 7u);
        for (auto [x, y] : row.blocked) {
            fillCells(game, y, x, x);
        }
        player(0).current = row.start;
        game.rotate(0, 1);
        EXPECT_EQ(player(0).current, row.expected);
    }
}

TEST_F(CoopGameTest, RotationDirectionWrapsAndBlockedTurnKeepsThePiece)
{
    player(0).current = Piece{PieceKind::T, 0, 3, 5};
    // One turn back from rotation 0 wraps round to 3, not to -1.
    game.rotate(0, -1);
    EXPECT_EQ(player(0).current.rotation, 3);
    game.rotate(0, 1);
    EXPECT_EQ(player(0).current.rotation, 0);

    // Boxed in: no candidate fits.
    for (int y = 4; y <= 10; ++y) {
        fillCells(game, y, 0, 9);
    }
    // Opens exactly the four cells that the unturned T covers, so a turn has no free cell to move
    // into.
    for (auto [x, y] : {std::pair{5, 6}, {4, 7}, {5, 7}, {6, 7}}) {
        game.cells[static_cast<std::size_t>(x + y * CoopGame::width)] = CoopCell{};
    }
    const Piece before = Piece{PieceKind::T, 0, 3, 5};
    player(0).current = before;
    // Makes sure the piece fits where it stands; otherwise the check below would say nothing about
    // turning.
    ASSERT_FALSE(game.collides(player(0), before));
    game.rotate(0, 1);
    EXPECT_EQ(player(0).current, before);
}

// --- hard drop and hold ----------------------------------------------------------------------

TEST_F(CoopGameTest, HardDropScoresRowsRecordsCellsAndLocks)
{
    player(0).current = Piece{PieceKind::O, 0, 0, 5}; // blocks in rows 6..7, columns 1..2
    game.hardDrop(0);
    // The upper blocks go from row 6 to row 18.
    const int rows = 18 - 6;
    EXPECT_EQ(game.score, rows);
    EXPECT_EQ(player(0).score, rows);
    EXPECT_EQ(game.hardDropEffectMs, CoopGame::hardDropGlowMs);
    // Four blocks are recorded for each of the 12 rows fallen. The landing position is included,
    // as the last entry shows, and the starting one is not.
    EXPECT_EQ(game.hardDropCells.size(), static_cast<std::size_t>(4 * rows));
    EXPECT_EQ(game.hardDropCells.back(), std::make_pair(2, 19));
    EXPECT_TRUE(occupied(game, 1, 19) && occupied(game, 2, 18));
    // Cells store the kind plus one, which leaves 0 free for an empty cell.
    EXPECT_EQ(game.cells[1 + 19 * 20].value, static_cast<int>(PieceKind::O) + 1);
    EXPECT_EQ(player(0).sequence, 2u);

    // Already resting: no points and no glow, but it still locks.
    game.hardDropEffectMs = 0.0;
    player(0).current = Piece{PieceKind::O, 0, 0, 15};
    game.hardDrop(0);
    EXPECT_EQ(game.score, rows);
    EXPECT_EQ(game.hardDropEffectMs, 0.0);
    EXPECT_TRUE(game.hardDropCells.empty());
    EXPECT_TRUE(occupied(game, 1, 16));
    EXPECT_EQ(player(0).sequence, 3u);
}

TEST_F(CoopGameTest, HoldIntoEmptySlotSpawnsTheNextPiece)
{
    const Piece first = player(0).current;
    const PieceKind upcoming = player(0).next.kind;
    // Moves the piece off its spawn row, so the checks can tell a piece kept as it was from one
    // put back at its spawn.
    player(0).current.y += 3;
    game.hold(0);
    EXPECT_EQ(player(0).hold.kind, first.kind);
    EXPECT_EQ(player(0).hold.y, first.y + 3) << "the held piece is kept as it was";
    EXPECT_EQ(player(0).current.kind, upcoming);
    EXPECT_EQ(player(0).sequence, 2u);
    // Two pieces from the reset and one from this hold.
    EXPECT_EQ(game.piecesSpawned, 3u);
    EXPECT_FALSE(player(0).canHold);

    const Piece now = player(0).current;
    game.hold(0); // only once per piece
    EXPECT_EQ(player(0).current, now);
}

TEST_F(CoopGameTest, HoldSwapBringsTheHeldPieceToItsSpawn)
{
    player(1).hold = Piece{PieceKind::I, 2, 5, 9};
    player(1).current = Piece{PieceKind::T, 1, 15, 8};
    player(1).groundedMs = 200.0;
    game.hold(1);
    EXPECT_EQ(player(1).current, (Piece{PieceKind::I, 0, 13, -2}));
    EXPECT_EQ(player(1).hold, (Piece{PieceKind::T, 1, 15, 8}));
    // A swap counts as a new piece, just as a spawn from the bag does.
    EXPECT_EQ(player(1).sequence, 2u);
    EXPECT_EQ(game.piecesSpawned, 3u);
    EXPECT_FALSE(player(1).canHold);
    EXPECT_EQ(player(1).groundedMs, 0.0);
    EXPECT_FALSE(game.gameOver);
}

TEST_F(CoopGameTest, HoldSwapIntoTheStackTopsOut)
{
    // An O spawns with its upper blocks in row 0, so this row is enough to block it.
    fillCells(game, 0, 10, 19, 1);
    player(1).hold = Piece{PieceKind::O, 0, 0, -2};
    player(1).current = Piece{PieceKind::T, 0, 13, 5};
    game.hold(1);
    EXPECT_TRUE(player(1).toppedOut);
    EXPECT_TRUE(game.gameOver);
    EXPECT_FALSE(player(0).toppedOut);
}

TEST_F(CoopGameTest, BlockedSpawnEndsTheGameAndFreezesIt)
{
    // With both top rows of the half filled, whichever kind comes next is blocked.
    fillCells(game, 0, 0, 9);
    fillCells(game, 1, 0, 9);
    game.spawnNext(player(0));
    EXPECT_TRUE(player(0).toppedOut);
    EXPECT_TRUE(game.isGameOver());

    // Elapsed time is not part of the hash, so it is saved and compared on its own.
    const std::uint64_t hash = game.stateHash();
    const double elapsed = game.elapsedMs;
    game.update(5000.0);
    // The other player did not top out, yet these calls must do nothing either, because the game
    // has ended for both.
    game.rotate(1, 1);
    game.hardDrop(1);
    game.hold(1);
    EXPECT_FALSE(game.move(1, 1));
    EXPECT_EQ(game.stateHash(), hash);
    EXPECT_EQ(game.elapsedMs, elapsed);
}
