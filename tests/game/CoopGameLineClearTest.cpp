/*
 * Covers how full rows are found, scored, kept pending and removed in the co-op game. Most tests
 * fill rows by hand, leave a gap, place a piece over it and call hardDrop, which locks the piece
 * and lists the completed rows in clearedRows. Removal is a separate, later step. Without a delay
 * the caller runs applyLineClears and empties the list; with lineClearDelayTicks set, update
 * removes the rows itself after a fixed count, whatever the caller does meanwhile.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoopGameFixture.h"
#include "game/CoopGame.h"
#include "game/RuleTables.h"

namespace {

using cooptest::CoopGameTest;
using cooptest::fillCells;
using cooptest::occupied;
using cooptest::tickMs;

} // namespace

// --- line clears ------------------------------------------------------------------------------

TEST_F(CoopGameTest, HalfFullRowsDoNotClear)
{
    fillCells(game, 18, 0, 8);
    fillCells(game, 19, 0, 8);
    player(0).current = Piece{PieceKind::I, 1, 8, 5}; // vertical in column 9
    game.hardDrop(0);
    EXPECT_TRUE(game.clearedRows.empty());
    EXPECT_EQ(game.lines, 0);
    EXPECT_EQ(game.rowHalfFull[18], (std::array<bool, 2>{true, false}));
    EXPECT_EQ(game.rowHalfFull[19], (std::array<bool, 2>{true, false}));
    EXPECT_EQ(game.rowHalfFull[17], (std::array<bool, 2>{false, false}));
}

TEST_F(CoopGameTest, SingleSplitsTheScore)
{
    struct Row
    {
        const char* name;
        int sharedLevel;
        int lockerLevel;
        int shared; // shared score gained
        int locker; // player 1's gain
        int other;  // player 0's gain
    };
    // A single is worth 40 times the level plus one. The shared score uses the shared level (40 *
    // 3 = 120 at level 2) and the locking player's score uses that player's own level (40 * 4 =
    // 160 at level 3). Each player also gets one point.
    const Row rows[] = {
        {"both at level 0", 0, 0, 40, 41, 1},
        {"shared level 2, player level 0", 2, 0, 120, 41, 1},
        {"shared level 0, player level 3", 0, 3, 40, 161, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The reset comes first because it sets the levels that the next two lines override.
        game.reset(0, 7u);
        game.level = row.sharedLevel;
        player(1).level = row.lockerLevel;
        fillCells(game, 19, 0, 15);
        player(1).current = Piece{PieceKind::I, 0, 16, 17}; // flat in row 19, columns 16..19
        game.hardDrop(1);
        EXPECT_EQ(game.score, row.shared);
        EXPECT_EQ(player(1).score, row.locker);
        EXPECT_EQ(player(0).score, row.other);
        EXPECT_EQ(game.lines, 1);
        EXPECT_EQ(player(0).lines, 1);
        EXPECT_EQ(player(1).lines, 1);
        EXPECT_EQ(game.combo, 1);
        EXPECT_EQ(player(1).combo, 1);
        EXPECT_EQ(player(0).combo, 0);
        EXPECT_EQ(game.clearedRows, std::vector<int>{19});
    }
}

TEST_F(CoopGameTest, FourRowClearCountsAndLevelUpComesBeforeLinesCleared)
{
    std::vector<std::string> events;
    game.onLevelUp = [&](int level) { events.push_back("level " + std::to_string(level)); };
    game.onLinesCleared = [&](int rows) { events.push_back("rows " + std::to_string(rows)); };
    // Eight lines plus four make twelve, which passes the ten needed for level 1. Player 1 starts
    // from none and reaches only four.
    game.lines = 8;
    player(0).lines = 8;
    for (int y = 16; y <= 19; ++y) {
        fillCells(game, y, 0, 8);
        fillCells(game, y, 10, 19, 1);
    }
    player(0).current = Piece{PieceKind::I, 3, 7, 10}; // vertical in column 9
    game.hardDrop(0);
    EXPECT_EQ(events, (std::vector<std::string>{"level 1", "rows 4"}));
    EXPECT_EQ(game.clearedRows, (std::vector<int>{16, 17, 18, 19}));
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.gravityMs, gravityIntervalMs(1, 1.0));
    // The piece falls from row 10 to row 16 for 6 points, and four rows at level 0 give 1200.
    EXPECT_EQ(game.score, 6 + 1200) << "points at the level before the level-up";
    EXPECT_EQ(game.fourLineClears, 1);
    EXPECT_EQ(game.multiLineClears, 1);
    EXPECT_EQ(player(0).fourLineClears, 1);
    EXPECT_EQ(player(0).multiLineClears, 1);
    EXPECT_EQ(player(0).combo, 1);
    EXPECT_EQ(player(0).maxCombo, 1);
    EXPECT_EQ(player(1).multiLineClears, 0);
    EXPECT_EQ(player(1).maxCombo, 0);
    EXPECT_EQ(player(0).level, 1);
    EXPECT_EQ(player(1).level, 0) << "only the locking player's level is raised";
    EXPECT_EQ(player(1).lines, 4);
}

TEST_F(CoopGameTest, ApplyLineClearsDropsTheRowsAbove)
{
    fillCells(game, 16, 2, 2);
    fillCells(game, 17, 12, 12, 1);
    fillCells(game, 18, 0, 19);
    fillCells(game, 19, 0, 19);
    fillCells(game, 0, 5, 5);
    fillCells(game, 1, 6, 6);
    game.clearedRows = {18, 19};
    // Two rows go from the bottom, so each row above moves down by two: 16 to 18, 17 to 19, 0 to 2
    // and 1 to 3. The top two rows are left empty.
    game.applyLineClears();
    EXPECT_TRUE(occupied(game, 2, 18));
    EXPECT_TRUE(occupied(game, 12, 19));
    EXPECT_EQ(game.cells[12 + 19 * 20].owner, 1);
    EXPECT_TRUE(occupied(game, 5, 2));
    EXPECT_TRUE(occupied(game, 6, 3));
    for (int x = 0; x < CoopGame::width; ++x) {
        EXPECT_FALSE(occupied(game, x, 0));
        EXPECT_FALSE(occupied(game, x, 1));
    }
    EXPECT_EQ(game.clearedRows, (std::vector<int>{18, 19})) << "the caller empties the list";

    // Out-of-range entries are ignored rather than written outside the well.
    game.clearedRows = {-1, 25};
    game.applyLineClears();
    EXPECT_TRUE(occupied(game, 2, 18));
}

TEST_F(CoopGameTest, PendingRowDropsCountTheRemovedRowsBelow)
{
    struct Row
    {
        const char* name;
        std::vector<int> cleared;
        std::vector<std::pair<int, int>> expected; // (row, drop)
    };
    // A row's drop is the number of valid listed rows below it, and a listed row itself has 0.
    // With 5 and 12 listed, row 4 drops by 2, rows 6 to 11 by 1, and row 13 stays.
    const Row rows[] = {
        {"nothing listed", {}, {{0, 0}, {10, 0}, {19, 0}}},
        {"the bottom two", {18, 19}, {{0, 2}, {17, 2}, {18, 0}, {19, 0}}},
        {"apart", {5, 12}, {{4, 2}, {5, 0}, {6, 1}, {11, 1}, {12, 0}, {13, 0}, {19, 0}}},
        {"out of range ignored", {-1, 25, 19}, {{0, 1}, {18, 1}, {19, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.clearedRows = row.cleared;
        const auto drops = game.pendingRowDrops();
        for (const auto& [r, drop] : row.expected) {
            EXPECT_EQ(drops[static_cast<std::size_t>(r)], drop) << "row " << r;
        }
    }

    // Removing them moves every row by exactly its drop.
    game.clearedRows = {5, 12};
    fillCells(game, 4, 1, 1);
    fillCells(game, 11, 2, 2);
    // Read before the removal, then used to predict it: row 4 lands in row 6 and row 11 in row 12.
    const auto drops = game.pendingRowDrops();
    game.applyLineClears();
    EXPECT_TRUE(occupied(game, 1, 4 + drops[4]));
    EXPECT_TRUE(occupied(game, 2, 11 + drops[11]));
}

TEST_F(CoopGameTest, PendingRowDropsKeepTheTickedRowsAfterTheListIsEmptied)
{
    game.lineClearDelayTicks = 3;
    fillCells(game, 19, 0, 15);
    player(1).current = Piece{PieceKind::I, 0, 16, 17};
    game.hardDrop(1);
    game.clearedRows.clear(); // a caller that empties the list early changes nothing
    // Row 18 still drops by 1, so with a delay the answer does not depend on the public list.
    EXPECT_EQ(game.pendingRowDrops()[18], 1);
}

TEST_F(CoopGameTest, PendingRowsAreScoredOnce)
{
    std::vector<int> reported;
    game.onLinesCleared = [&](int rows) { reported.push_back(rows); };
    fillCells(game, 19, 0, 15);
    player(1).current = Piece{PieceKind::I, 0, 16, 17};
    game.hardDrop(1);
    ASSERT_EQ(game.clearedRows, std::vector<int>{19});
    const int scoreAfterClear = game.score;

    // A lock elsewhere while row 19 waits for its removal clears nothing new.
    player(0).current = Piece{PieceKind::O, 0, 0, 5};
    // The waiting row 19 still holds pieces up. The O's lower blocks go from row 7 to row 18,
    // which earns 11 points, and a lock that clears nothing sets the combo back to 0.
    game.hardDrop(0);
    EXPECT_EQ(game.clearedRows, std::vector<int>{19}) << "the pending row stays listed";
    EXPECT_EQ(game.lines, 1);
    EXPECT_EQ(game.score, scoreAfterClear + 11);
    EXPECT_EQ(game.combo, 0);

    // A lock that completes another row scores that row alone.
    fillCells(game, 18, 0, 9);
    fillCells(game, 18, 10, 15, 1);
    player(1).current = Piece{PieceKind::I, 0, 16, 14};
    game.hardDrop(1);
    EXPECT_EQ(game.clearedRows, (std::vector<int>{18, 19}));
    EXPECT_EQ(game.lines, 2);
    EXPECT_EQ(reported, (std::vector<int>{1, 1}));
}

TEST_F(CoopGameTest, TickedRemovalHappensAFixedNumberOfUpdatesAfterTheLock)
{
    game.lineClearDelayTicks = CoopGame::lineClearTicks;
    game.reset(0, 7u);
    ASSERT_EQ(game.lineClearDelayTicks, CoopGame::lineClearTicks) << "kept across reset";
    fillCells(game, 19, 0, 15);
    fillCells(game, 18, 3, 3);
    player(1).current = Piece{PieceKind::I, 0, 16, 17};
    game.hardDrop(1);
    ASSERT_EQ(game.clearedRows, std::vector<int>{19});
    // The row stays in place and listed through the whole count, and the block above it does not
    // move.
    for (int tick = 0; tick < CoopGame::lineClearTicks; ++tick) {
        game.update(tickMs);
        ASSERT_EQ(game.clearedRows, std::vector<int>{19}) << "tick " << tick;
        ASSERT_TRUE(occupied(game, 3, 18));
    }
    // The update after the full count does the removal, so a delay of n ticks takes n + 1 updates.
    game.update(tickMs);
    EXPECT_TRUE(game.clearedRows.empty());
    EXPECT_TRUE(occupied(game, 3, 19));
    EXPECT_FALSE(occupied(game, 0, 19));
    EXPECT_EQ(game.rowHalfFull[19], (std::array<bool, 2>{false, false}));
}

TEST_F(CoopGameTest, TickedRemovalIgnoresTheCallersEarlyRemoval)
{
    // The view's animation may end before the tick (a stalled peer): the caller's removal and
    // emptied list must not change the model, or the two machines would part.
    game.lineClearDelayTicks = 3;
    fillCells(game, 19, 0, 15);
    fillCells(game, 18, 3, 3);
    player(1).current = Piece{PieceKind::I, 0, 16, 17};
    game.hardDrop(1);
    const int scored = game.score;
    // With a delay set, this call leaves the cells alone: row 19 is still filled below.
    game.applyLineClears();
    game.clearedRows.clear();
    EXPECT_TRUE(occupied(game, 0, 19));

    // The lower blocks go from row 12 to row 18, on top of the waiting row, for 6 points.
    player(0).current = Piece{PieceKind::O, 0, 6, 10}; // a lock while the row still waits
    game.hardDrop(0);
    EXPECT_EQ(game.lines, 1) << "the waiting row is not scored again";
    EXPECT_EQ(game.score, scored + 6);

    // The lock in between does not restart the count: three updates still pass and the fourth
    // removes the row.
    for (int tick = 0; tick < 3; ++tick) {
        game.update(tickMs);
        ASSERT_TRUE(occupied(game, 0, 19)) << "tick " << tick;
    }
    game.update(tickMs);
    EXPECT_TRUE(occupied(game, 3, 19));
    EXPECT_FALSE(occupied(game, 3, 18));
    EXPECT_FALSE(occupied(game, 0, 19));
    EXPECT_TRUE(game.clearedRows.empty());
}
