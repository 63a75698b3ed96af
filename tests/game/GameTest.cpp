/*
 * Checks scoring, movement, gravity, hold, pause and game end by putting a Game into an exact
 * position and running a few operations on it. The tests write public fields such as the board,
 * the current piece and the pending rows directly, then compare the fields and the callback trace
 * with worked-out values. A table covers the cases with one action; separate tests cover
 * sequences. Order matters in the set-up: the fake clock is set before a game is built or reset,
 * and the speed multiplier and bag seed before reset, which uses them.
 */
#include "game/Game.h"

#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/PieceBag.h"
#include "game/RuleTables.h"

namespace {

using gametest::bottomRows;
using gametest::GameFixture;
using gametest::setBoard;

enum class Action
{
    HardDrop,
    GravityRows, // `amount` gravity steps of the current interval
    // Like GravityRows with soft drop on, where a step takes a fifth of the interval.
    SoftGravityRows,
    RotateCw,
    RotateCcw,
    MoveLeft,
    MoveRight,
};

// One row of the table: a position, one action on it and the state expected afterwards. The
// strings in the board use the characters of setBoard, and an empty list means an empty well.
struct Scenario
{
    const char* name;
    int startLevel;
    // Written straight into the game without a level change, so 39 lines at level 3 puts the next
    // level one line away.
    int linesBefore;
    std::vector<std::string> board; // bottom-aligned unless boardTop >= 0
    int boardTop;
    Piece piece;
    Action action;
    int amount;
    // expected
    int score;
    int lines;
    int level;
    int combo;
    // Callbacks in the order they fired, each followed by a space; an empty string means that none
    // may fire.
    const char* trace;
    Piece pieceAfter; // checked when the action does not lock (kind None: not checked)
    bool gameOver;
};

// Stands in pieceAfter for rows whose action locks the piece, because the piece that follows comes
// from an unseeded bag.
const Piece unchecked{PieceKind::None, 0, 0, 0};

// clang-format off
const Scenario scenarios[] = {
    {"single by hard drop at level 0", 0, 0, {"#########."}, -1, {PieceKind::I, 1, 8, 0}, Action::HardDrop, 0,
     16 + 40, 1, 0, 1, "lines:1 ", unchecked, false},
    {"double at level 3", 3, 0, {"########..", "########.."}, -1, {PieceKind::O, 0, 7, 17}, Action::HardDrop, 0,
     400, 2, 3, 1, "lines:2 ", unchecked, false},
    {"double at level 3 raising the level keeps the lock's points", 3, 39, {"########..", "########.."}, -1,
     {PieceKind::O, 0, 7, 17}, Action::HardDrop, 0, 400, 41, 4, 1, "up:4 lines:2 ", unchecked, false},
    {"four rows at level 0", 0, 0, {"#########.", "#########.", "#########.", "#########."}, -1,
     {PieceKind::I, 1, 8, 16}, Action::HardDrop, 0, 1200, 4, 0, 1, "lines:4 ", unchecked, false},
    {"level 5 single short of 60 lines", 5, 58, {"#########."}, -1, {PieceKind::I, 1, 8, 16}, Action::HardDrop, 0,
     40 * 6, 59, 5, 1, "lines:1 ", unchecked, false},
    {"level 5 reaches 6 at 60 lines", 5, 59, {"#########."}, -1, {PieceKind::I, 1, 8, 16}, Action::HardDrop, 0,
     40 * 6, 60, 6, 1, "up:6 lines:1 ", unchecked, false},
    {"hard drop gives a point per row", 0, 0, {}, -1, {PieceKind::O, 0, 3, -1}, Action::HardDrop, 0, 18, 0, 0, 0, "",
     unchecked, false},
    {"hard drop of a resting piece gives nothing", 0, 0, {}, -1, {PieceKind::O, 0, 3, 17}, Action::HardDrop, 0, 0, 0,
     0, 0, "", unchecked, false},
    {"soft drop gives a point per row fallen", 0, 0, {}, -1, {PieceKind::O, 0, 3, -1}, Action::SoftGravityRows, 3, 3,
     0, 0, 0, "", {PieceKind::O, 0, 3, 2}, false},
    {"soft-drop lock gives nothing and has no grace time", 0, 0, {}, -1, {PieceKind::O, 0, 3, 17},
     Action::SoftGravityRows, 1, 0, 0, 0, 0, "", unchecked, false},
    {"gravity without soft drop gives nothing", 0, 0, {}, -1, {PieceKind::O, 0, 3, -1}, Action::GravityRows, 3, 0, 0,
     0, 0, "", {PieceKind::O, 0, 3, 2}, false},
    {"vertical I against the left wall kicks two right", 0, 0, {}, -1, {PieceKind::I, 1, -1, 10}, Action::RotateCw, 0,
     0, 0, 0, 0, "", {PieceKind::I, 2, 1, 10}, false},
    {"I against the wall with the right kick blocked takes the next fit", 0, 0, {"....#....."}, 11,
     {PieceKind::I, 1, -1, 10}, Action::RotateCw, 0, 0, 0, 0, 0, "", {PieceKind::I, 2, 0, 10}, false},
    {"I turned after spawning is pushed into the well", 0, 0, {}, -1, {PieceKind::I, 0, 3, -2}, Action::RotateCw, 0,
     0, 0, 0, 0, "", {PieceKind::I, 1, 3, 0}, false},
    {"T on the floor kicks up", 0, 0, {}, -1, {PieceKind::T, 0, 3, 17}, Action::RotateCw, 0, 0, 0, 0, 0, "",
     {PieceKind::T, 1, 3, 16}, false},
    {"counter-clockwise wraps to rotation 3", 0, 0, {}, -1, {PieceKind::T, 0, 3, 5}, Action::RotateCcw, 0, 0, 0, 0, 0,
     "", {PieceKind::T, 3, 3, 5}, false},
    {"fully blocked turn leaves the piece", 0, 0,
     {".#########", ".#########", ".#########", "#####.####", "####...###"}, -1, {PieceKind::T, 0, 3, 17},
     Action::RotateCw, 0, 0, 0, 0, 0, "", {PieceKind::T, 0, 3, 17}, false},
    {"move into the wall is refused", 0, 0, {}, -1, {PieceKind::O, 0, -1, 5}, Action::MoveLeft, 0, 0, 0, 0, 0, "",
     {PieceKind::O, 0, -1, 5}, false},
    {"move up to the right wall", 0, 0, {}, -1, {PieceKind::O, 0, 6, 5}, Action::MoveRight, 0, 0, 0, 0, 0, "",
     {PieceKind::O, 0, 7, 5}, false},
    {"move into the right wall is refused", 0, 0, {}, -1, {PieceKind::O, 0, 7, 5}, Action::MoveRight, 0, 0, 0, 0, 0,
     "", {PieceKind::O, 0, 7, 5}, false},
    {"vertical I in the last column is refused a step right", 0, 0, {}, -1, {PieceKind::I, 1, 8, 5},
     Action::MoveRight, 0, 0, 0, 0, 0, "", {PieceKind::I, 1, 8, 5}, false},
    {"vertical I against the right wall kicks two left", 0, 0, {}, -1, {PieceKind::I, 1, 8, 10}, Action::RotateCw, 0,
     0, 0, 0, 0, "", {PieceKind::I, 2, 6, 10}, false},
    {"move into a block is refused", 0, 0, {".....#...."}, 6, {PieceKind::O, 0, 2, 5}, Action::MoveRight, 0, 0, 0, 0, 0,
     "", {PieceKind::O, 0, 2, 5}, false},
    {"lock partly above the well scores its row and ends the game", 0, 0, {"###...####", "###.######"}, 0,
     {PieceKind::T, 0, 2, -2}, Action::HardDrop, 0, 40, 1, 0, 1, "lines:1 ", unchecked, true},
};
// clang-format on

class GameScenarioTest : public GameFixture, public ::testing::WithParamInterface<Scenario>
{
};

TEST_P(GameScenarioTest, Outcome)
{
    const Scenario& s = GetParam();
    Game game(s.startLevel);
    listen(game);
    setBoard(game, s.board, s.boardTop);
    game.lines = s.linesBefore;
    // Replaces the piece dealt by the constructor without locking it, so no score or count changes
    // before the action.
    game.current = s.piece;
    const std::uint64_t spawnedBefore = game.piecesSpawned;
    // Read before the action, as a clearing lock can raise the level and with it change gravityMs.
    const double interval = game.gravityMs;

    switch (s.action) {
    case Action::HardDrop:
        game.hardDrop();
        break;
    case Action::GravityRows:
        for (int i = 0; i < s.amount; ++i) {
            // Each call is worth exactly one step: an O at y -1 stands at y 2 after three.
            game.update(interval);
        }
        break;
    case Action::SoftGravityRows:
        // Soft drop goes on before any time is spent, so each fifth of an interval below is a
        // whole step. An O already resting at y 17 locks on the first one and earns nothing.
        game.setSoftDrop(true);
        for (int i = 0; i < s.amount; ++i) {
            game.update(interval / 5.0);
        }
        break;
    case Action::RotateCw:
        game.rotate(1);
        break;
    case Action::RotateCcw:
        game.rotate(-1);
        break;
    case Action::MoveLeft:
        game.move(-1);
        break;
    case Action::MoveRight:
        game.move(1);
        break;
    }

    EXPECT_EQ(game.score, s.score);
    EXPECT_EQ(game.lines, s.lines);
    // The first level-up comes at ten times the start level plus one: a start at 5 still has level
    // 5 with 59 lines and reaches 6 with 60.
    EXPECT_EQ(game.level, s.level);
    EXPECT_EQ(game.combo, s.combo);
    EXPECT_EQ(trace, s.trace);
    EXPECT_EQ(game.gameOver, s.gameOver);
    EXPECT_EQ(game.gravityMs, gravityIntervalMs(s.level, 1.0));
    if (s.pieceAfter.kind != PieceKind::None) {
        EXPECT_EQ(game.current, s.pieceAfter);
        // An unchanged count proves that this is the same piece, not a new one that happens to be
        // in the expected place.
        EXPECT_EQ(game.piecesSpawned, spawnedBefore);
    }
    if (s.gameOver) {
        EXPECT_EQ(game.piecesSpawned, spawnedBefore); // no spawn after a lock above the well
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GameScenarioTest, ::testing::ValuesIn(scenarios),
                         [](const ::testing::TestParamInfo<Scenario>& row) {
                             // Test names may hold only letters, digits and underscores, so other
                             // characters become underscores: "double at level 3" turns into
                             // double_at_level_3. Two row names that differ only in such
                             // characters would clash.
                             std::string name;
                             for (const char* p = row.param.name; *p; ++p) {
                                 // The cast matters because isalnum is undefined for negative char
                                 // values.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// The T covers (4,-1) and (3..5,0) and already rests on row 1, whose only gap is column 3. The
// block at row -1 has no cell and is dropped, the other three are written, and the game ends.
TEST_F(GameFixture, LockPartlyAboveWritesTheBlocksInsideTheWell)
{
    Game game(0);
    setBoard(game, {"..........", "###.######"}, 0);
    game.current = Piece{PieceKind::T, 0, 2, -2};
    game.hardDrop();
    EXPECT_TRUE(game.gameOver);
    EXPECT_EQ(bottomRows(game, 20)[0], "...###....");
    // Cells store the kind plus one, since 0 means empty.
    EXPECT_EQ(game.board[Game::cellIndex(3, 0)], static_cast<int>(PieceKind::T) + 1);
    EXPECT_EQ(game.hardDropEffectMs, 320.0) << "the glow starts also when the lock ended the game";
}

TEST_F(GameFixture, HardDropRecordsRestingCellsAndGlow)
{
    Game game(0);
    game.current = Piece{PieceKind::T, 0, 3, -1};
    game.hardDrop();
    // The T comes to rest at y 17. Its cells are listed row by row from the top, left to right
    // within a row.
    const std::vector<std::pair<int, int>> cells = {{5, 18}, {4, 19}, {5, 19}, {6, 19}};
    EXPECT_EQ(game.hardDropCells, cells);
    EXPECT_EQ(game.hardDropEffectMs, 320.0);
    EXPECT_EQ(game.hardDrops, 1);
}

// Steps to just short of the interval and then just past it, first for normal gravity and then for
// soft drop. This pins the interval from both sides.
TEST_F(GameFixture, GravityIntervalsAtTheApplicationSpeed)
{
    Game game(0);
    game.speedMultiplier = 2.0;
    // Needed after the multiplier is set, because reset works out gravityMs with it.
    game.reset(0);
    game.current = Piece{PieceKind::O, 0, 3, 0};
    const double interval = game.gravityMs;
    EXPECT_NEAR(interval, 1597.37, 0.005);
    game.update(interval - 0.001);
    EXPECT_EQ(game.current.y, 0);
    game.update(0.002);
    EXPECT_EQ(game.current.y, 1);
    game.setSoftDrop(true);
    // The last step left about 0.001 ms over, and soft drop shrinks that to a fifth. The margin of
    // 0.01 is wide enough that this remainder cannot bring the row early.
    game.update(interval / 5.0 - 0.01);
    EXPECT_EQ(game.current.y, 1);
    game.update(0.02);
    EXPECT_EQ(game.current.y, 2);
    EXPECT_NEAR(interval / 5.0, 319.47, 0.005);
}

// Switching soft drop rescales the time already gathered, so half a step stays half a step. At
// level 0 the interval is about 799 ms and half of it 399 ms; kept as it is, that would be two and
// a half soft steps of 160 ms, and the piece would jump down at once.
TEST_F(GameFixture, SoftDropToggleKeepsTheFractionOfAStep)
{
    Game game(0);
    const double interval = game.gravityMs;
    game.update(interval / 2.0);
    game.setSoftDrop(true);
    EXPECT_DOUBLE_EQ(game.fallAccumulatorMs, interval / 5.0 / 2.0);
    // Scaling on every call instead of on a change would shrink the time to a fifth again here.
    game.setSoftDrop(true); // no change
    EXPECT_DOUBLE_EQ(game.fallAccumulatorMs, interval / 5.0 / 2.0);
    game.setSoftDrop(false);
    EXPECT_DOUBLE_EQ(game.fallAccumulatorMs, interval / 2.0);
}

TEST_F(GameFixture, SeveralRowsAndALockInOneUpdate)
{
    Game game(0);
    listen(game);
    // The O fills box rows 1 and 2, so from y 15 it falls to 16 and 17 and then rests on the
    // floor. The third step locks it, the fourth moves the new piece, and half a step is left.
    game.current = Piece{PieceKind::O, 0, 3, 15};
    const std::uint64_t spawned = game.piecesSpawned;
    game.update(game.gravityMs * 4.5); // two rows down, a lock, one row for the new piece
    EXPECT_EQ(game.piecesSpawned, spawned + 1);
    EXPECT_EQ(bottomRows(game, 2), (std::vector<std::string>{"....##....", "....##...."}));
    EXPECT_EQ(game.current.y, pieceSpawnY(game.current.kind) + 1);
}

TEST_F(GameFixture, LevelUpBeforeLinesClearedAndGravityFollows)
{
    Game game(0);
    listen(game);
    game.lines = 9;
    setBoard(game, {"#########."});
    game.current = Piece{PieceKind::I, 1, 8, 16};
    game.hardDrop();
    EXPECT_EQ(trace, "up:1 lines:1 ");
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.gravityMs, gravityIntervalMs(1, 1.0));
    EXPECT_EQ(game.score, 40);
    EXPECT_EQ(game.maxCombo, 1);
}

// Three clearing locks in a row build the combo, a lock without a clear ends it, and a later run
// of one must leave maxCombo at 3.
TEST_F(GameFixture, ComboCountsConsecutiveClearingLocks)
{
    Game game(0);
    for (int i = 0; i < 3; ++i) {
        setBoard(game, {"#########."});
        game.current = Piece{PieceKind::I, 1, 8, 0};
        game.hardDrop();
        // Also empties clearedRows. Were row 19 still listed, the next round would take it for a
        // row already scored and the combo would break.
        game.applyLineClear();
    }
    EXPECT_EQ(game.lines, 3);
    EXPECT_EQ(game.combo, 3);
    EXPECT_EQ(game.maxCombo, 3);
    EXPECT_EQ(game.multiLineClears, 0);
    // Lands in the left columns and fills no row, which sets the combo back to 0.
    game.current = Piece{PieceKind::O, 0, 0, 0};
    game.hardDrop();
    EXPECT_EQ(game.combo, 0);
    EXPECT_EQ(game.maxCombo, 3);
    setBoard(game, {"#########."});
    game.current = Piece{PieceKind::I, 1, 8, 0};
    game.hardDrop();
    EXPECT_EQ(game.combo, 1);
    EXPECT_EQ(game.maxCombo, 3) << "a shorter run keeps the longest";
}

TEST_F(GameFixture, MultiAndFourLineClearsByRowCount)
{
    struct CountCase
    {
        int rows;
        int multiLineClears;
        int fourLineClears;
    };
    for (const CountCase c : {CountCase{1, 0, 0}, CountCase{2, 1, 0}, CountCase{3, 1, 0}, CountCase{4, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        Game game(0);
        setBoard(game, std::vector<std::string>(static_cast<std::size_t>(c.rows), "#########."));
        game.current = Piece{PieceKind::I, 1, 8, 0};
        game.hardDrop();
        EXPECT_EQ(game.lines, c.rows);
        EXPECT_EQ(game.multiLineClears, c.multiLineClears);
        EXPECT_EQ(game.fourLineClears, c.fourLineClears);
    }
}

TEST_F(GameFixture, FullRowsWaitThenCollapse)
{
    Game game(0);
    setBoard(game, {".5........", "#########.", "3...4.....", "#########."});
    game.current = Piece{PieceKind::I, 1, 8, 16}; // column 9, rows 16..19
    game.hardDrop();
    EXPECT_EQ(game.clearedRows, (std::vector<int>{19, 17}));
    EXPECT_EQ(game.lines, 2);
    EXPECT_EQ(game.multiLineClears, 1);
    // Still on the board until the clear animation ends.
    EXPECT_EQ(bottomRows(game, 4)[1], "##########");
    // Row 18 moves down by one, past the removed row 19, and row 16 moves down by two, past both.
    game.applyLineClear();
    EXPECT_TRUE(game.clearedRows.empty());
    EXPECT_EQ(bottomRows(game, 4), (std::vector<std::string>{"..........", "..........", ".#.......#", "#...#....#"}));
    // Cells keep their values as they move: the 5 goes from row 16 to 18 and the 3 from row 18 to
    // 19.
    EXPECT_EQ(game.board[Game::cellIndex(1, 18)], 5);
    EXPECT_EQ(game.board[Game::cellIndex(0, 19)], 3);
}

TEST_F(GameFixture, PendingRowIsScoredOnce)
{
    Game game(0);
    listen(game);
    setBoard(game, {"#########.", "##########"});
    game.clearedRows = {19}; // a lock already scored row 19; its animation is running
    // The O covers columns 0 and 1 and comes to rest on row 18 at y 15, so the 15 points are for
    // the drop alone. Row 19 is still full at this lock but already listed, and neither scores nor
    // feeds the combo.
    game.current = Piece{PieceKind::O, 0, -1, 0};
    game.hardDrop();
    EXPECT_EQ(game.lines, 0);
    EXPECT_EQ(game.score, 15);
    EXPECT_EQ(game.combo, 0);
    EXPECT_EQ(trace, "");
    EXPECT_EQ(game.clearedRows, (std::vector<int>{19}));

    setBoard(game, {"#########.", "##########"});
    game.clearedRows = {19};
    game.current = Piece{PieceKind::I, 1, 8, 0};
    game.score = 0;
    game.hardDrop(); // completes row 18 only
    EXPECT_EQ(game.lines, 1);
    EXPECT_EQ(game.score, 15 + 40);
    EXPECT_EQ(trace, "lines:1 ");
    // The new row joins the pending one, still with the bottom row first.
    EXPECT_EQ(game.clearedRows, (std::vector<int>{19, 18}));
    game.applyLineClear();
    EXPECT_EQ(bottomRows(game, 3), (std::vector<std::string>{".........#", ".........#", ".........#"}));
}

TEST_F(GameFixture, HoldStoresAndSwaps)
{
    Game game(0);
    game.bagRng.seed(5489);
    game.reset(0); // deals L T J O S ...
    ASSERT_EQ(game.current.kind, PieceKind::L);
    // Moves the L off its spawn column, so the check on hold proves that a held piece goes back to
    // its spawn position.
    game.move(1);
    // With nothing held yet, the next piece is dealt in place of the stored one.
    game.swapHold();
    EXPECT_EQ(game.hold, spawnPiece(PieceKind::L));
    EXPECT_EQ(game.current, spawnPiece(PieceKind::T));
    EXPECT_FALSE(game.canHold);
    game.swapHold(); // once per piece
    EXPECT_EQ(game.current.kind, PieceKind::T);
    // A lock gives back the right to hold.
    game.hardDrop();
    EXPECT_TRUE(game.canHold);
    EXPECT_EQ(game.current.kind, PieceKind::J);
    game.swapHold();
    EXPECT_EQ(game.current, spawnPiece(PieceKind::L));
    EXPECT_EQ(game.hold, spawnPiece(PieceKind::J));
    EXPECT_FALSE(game.canHold);
    // Taking the L back from hold is not a new deal and must not be counted again.
    EXPECT_EQ(game.pieceCounts[static_cast<int>(PieceKind::L)], 1);
}

TEST_F(GameFixture, HoldSwapIntoTheStackEndsTheGame)
{
    Game game(0);
    game.hold = spawnPiece(PieceKind::O);
    // The held O enters over column 4 of row 0. The swap is still carried out, so the O ends up as
    // current although it overlaps the stack.
    setBoard(game, {"....#....."}, 0);
    game.current = Piece{PieceKind::T, 0, 0, 5};
    game.swapHold();
    EXPECT_TRUE(game.gameOver);
    EXPECT_EQ(game.current, spawnPiece(PieceKind::O));
}

TEST_F(GameFixture, SpawnIntoTheStackEndsTheGameAndKeepsTheBag)
{
    Game game(0);
    setBoard(game, {"...####..."}, 0);
    // Copies taken before the failed spawn: the piece that cannot enter stays in the bag,
    // uncounted, and next still shows it.
    const std::vector<int> bag = game.bag;
    const auto counts = game.pieceCounts;
    const std::uint64_t spawned = game.piecesSpawned;
    game.spawnNext();
    EXPECT_TRUE(game.gameOver);
    EXPECT_EQ(game.bag, bag);
    EXPECT_EQ(game.pieceCounts, counts);
    EXPECT_EQ(game.piecesSpawned, spawned);
    EXPECT_EQ(game.next, spawnPiece(static_cast<PieceKind>(game.bag.back())));
}

TEST_F(GameFixture, OperationsOnAnEndedGameChangeNothing)
{
    Game game(0);
    // Gives the calls below something they could change: a pending full row for applyLineClear, a
    // piece free to move and turn, and far more time than a fall to the floor takes.
    setBoard(game, {"##########"});
    game.clearedRows = {19};
    game.gameOver = true;
    game.current = Piece{PieceKind::T, 0, 3, 5};
    const Game before = game;
    game.move(1);
    game.rotate(1);
    game.hardDrop();
    game.update(100000.0);
    game.setSoftDrop(true);
    game.swapHold();
    game.spawnNext();
    game.applyLineClear();
    EXPECT_EQ(game.board, before.board);
    EXPECT_EQ(game.current, before.current);
    EXPECT_EQ(game.score, before.score);
    EXPECT_EQ(game.bag, before.bag);
    EXPECT_EQ(game.clearedRows, before.clearedRows);
    EXPECT_EQ(game.softDrop, before.softDrop);
    EXPECT_EQ(game.hold, before.hold);
    EXPECT_EQ(game.fallAccumulatorMs, before.fallAccumulatorMs);
}

TEST_F(GameFixture, PausedGameIgnoresPlayAndKeepsTime)
{
    Game game(0);
    game.current = Piece{PieceKind::T, 0, 3, 5};
    // The fake counter runs at 1000 per second and the game was built at 1000, so two seconds have
    // been played.
    now = 3000;
    game.setPaused(true);
    game.move(1);
    game.rotate(1);
    game.hardDrop();
    game.update(100000.0);
    EXPECT_EQ(game.current, (Piece{PieceKind::T, 0, 3, 5}));
    now = 9000;
    EXPECT_DOUBLE_EQ(game.elapsedSeconds(), 2.0);
    game.setPaused(false);
    // The open pause from 3000 to 9000 is now booked as 6000. At 10500 the play time is 10500 -
    // 1000 - 6000 = 3500, or 3.5 s.
    EXPECT_DOUBLE_EQ(game.elapsedSeconds(), 2.0);
    now = 10500;
    EXPECT_DOUBLE_EQ(game.elapsedSeconds(), 3.5);
    game.setPaused(true);
    game.setPaused(true); // a second pause call does not restart the open pause
    now = 11500;
    game.setPaused(false);
    EXPECT_DOUBLE_EQ(game.elapsedSeconds(), 3.5);
    // The 6000 of the first pause and the 1000 from 10500 to 11500.
    EXPECT_EQ(game.pausedCounterTotal, 7000u);
}

// Kick order by behaviour: the turn in place is blocked, and two later offsets would both fit;
// the one written first wins.
TEST_F(GameFixture, TurnTakesTheFirstFittingKickInOrder)
{
    struct Row
    {
        const char* name;
        Piece piece;
        int dir;
        int firstDx; // the offset that comes first in the list
        int laterDx; // an offset further down that would fit as well
    };
    const Row rows[] = {
        {"basic piece: one left before one right", {PieceKind::T, 0, 4, 8}, 1, -1, 1},
        {"basic piece turning back", {PieceKind::L, 2, 4, 8}, -1, -1, 1},
        {"I: two left before two right", {PieceKind::I, 0, 3, 8}, 1, -2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Game game(0);
        game.board.fill(0);
        // The added 4 keeps the sum from going negative, as a turn back from rotation 0 gives 3
        // and not -1.
        const int rotation = (row.piece.rotation + row.dir + 4) % 4;
        const Piece inPlace{row.piece.kind, rotation, row.piece.x, row.piece.y};
        const Piece first{row.piece.kind, rotation, row.piece.x + row.firstDx, row.piece.y};
        const Piece later{row.piece.kind, rotation, row.piece.x + row.laterDx, row.piece.y};
        // One block under the turned piece only, outside both kicked places.
        bool placed = false;
        for (int r = 0; r < 4 && !placed; ++r) {
            for (int c = 0; c < 4 && !placed; ++c) {
                if (!pieceHasBlock(inPlace, c, r)) {
                    continue;
                }
                const int x = inPlace.x + c;
                const int y = inPlace.y + r;
                const auto covers = [x, y](const Piece& p) {
                    const int dc = x - p.x;
                    const int dr = y - p.y;
                    return pieceHasBlock(p, dc, dr);
                };
                // The starting piece is avoided too, or it would overlap the stack before the
                // turn.
                if (!covers(first) && !covers(later) && !covers(row.piece)) {
                    game.board[static_cast<std::size_t>(Game::cellIndex(x, y))] = 1;
                    placed = true;
                }
            }
        }
        ASSERT_TRUE(placed);
        // Without these three facts the turn would prove nothing about the order: in place must
        // fail while both kicks fit.
        ASSERT_TRUE(game.collides(inPlace));
        ASSERT_FALSE(game.collides(first));
        ASSERT_FALSE(game.collides(later));
        game.current = row.piece;
        game.rotate(row.dir);
        EXPECT_EQ(game.current, first);
    }
}

// A game of 80 s whose name is typed for 40 s more is still a game of 80 s, whichever way it
// ended; a new game starts its clock again.
TEST_F(GameFixture, ClockStopsWhenTheGameEnds)
{
    enum class End
    {
        SpawnBlocked,
        LockAboveTheWell,
        HeldPieceBlocked
    };
    struct Row
    {
        const char* name;
        End end;
    };
    const Row rows[] = {
        {"the next piece cannot enter", End::SpawnBlocked},
        {"a piece locks above the well", End::LockAboveTheWell},
        {"the held piece cannot enter", End::HeldPieceBlocked},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the game is built, because the game takes its start time then; 81000 is 80 s
        // later.
        now = 1000;
        Game game(0);
        now = 81000;
        switch (row.end) {
        case End::SpawnBlocked:
            // Two full rows at the top block the spawn whichever piece comes next.
            setBoard(game, {"##########", "##########"}, 0);
            game.spawnNext();
            break;
        case End::LockAboveTheWell:
            setBoard(game, {"##########"}, 0);
            // The O has its upper blocks in row -1, so it locks partly above the well.
            game.current = Piece{PieceKind::O, 0, 3, -2};
            game.hardDrop();
            break;
        case End::HeldPieceBlocked:
            game.swapHold();
            // The first swap used up the hold for this piece. Setting the flag by hand allows a
            // second one without a lock in between.
            game.canHold = true;
            setBoard(game, {"##########", "##########"}, 0);
            game.swapHold();
            break;
        }
        ASSERT_TRUE(game.isGameOver());
        now = 121700;
        EXPECT_DOUBLE_EQ(game.elapsedSeconds(), 80.0);
        game.reset(0);
        now = 124700;
        // The new game counts from the reset at 121700, so the time since then is 3 s.
        EXPECT_DOUBLE_EQ(game.elapsedSeconds(), 3.0);
    }
}

// An interval of zero would let a loop that subtracts intervals run forever, and so would an
// infinite time. Both must leave the piece or the game as it is.
TEST_F(GameFixture, NonPositiveIntervalCannotHang)
{
    Game game(0);
    game.speedMultiplier = 0.0;
    game.reset(0);
    EXPECT_EQ(game.gravityMs, 0.0);
    const Piece before = game.current;
    game.update(16.0);
    // Rescaling the gathered time for soft drop also has to cope with the zero interval.
    game.setSoftDrop(true);
    game.update(16.0);
    EXPECT_EQ(game.current, before);

    game.speedMultiplier = 1.0;
    game.reset(0);
    game.update(std::numeric_limits<double>::infinity());
    game.update(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(game.gameOver);
    // Enough for over a billion steps, so the call has to stop at the game's end and not when the
    // time is used up.
    game.update(1e12); // huge but finite: the stack fills and the game ends
    EXPECT_TRUE(game.gameOver);
}

TEST_F(GameFixture, GravityLockThatEndsTheGameReturnsWithTheTimeUnused)
{
    Game game(0);
    setBoard(game, {"....##...."}, 1);
    game.current = Piece{PieceKind::O, 0, 3, -2}; // rows -1 and 0, resting on row 1
    const std::uint64_t spawned = game.piecesSpawned;
    const double interval = game.gravityMs;
    game.update(interval * 3.5);
    EXPECT_TRUE(game.gameOver);
    // The first step locks and ends the game before its interval is taken off, so the full 3.5
    // intervals remain.
    EXPECT_EQ(game.fallAccumulatorMs, interval * 3.5);
    EXPECT_EQ(game.piecesSpawned, spawned);
    EXPECT_EQ(game.board[Game::cellIndex(4, 0)], static_cast<int>(PieceKind::O) + 1);
}

TEST_F(GameFixture, ResetStartsCleanAfterAClearingLockEndedTheGame)
{
    Game game(0);
    listen(game);
    game.setMode(GameMode::Challenge);
    game.reset(1);
    setBoard(game, {"s########.", "##########"});
    // Leaves traces of the old game for reset to remove: a pending row, a fired event, soft drop
    // and an asteroid. Soft drop is set before gameOver because an ended game ignores the call.
    game.clearedRows = {19};
    game.asteroidEventFired = true;
    game.setSoftDrop(true);
    game.gameOver = true;

    game.setMode(GameMode::Classic);
    game.reset(4);
    EXPECT_TRUE(game.clearedRows.empty());
    EXPECT_FALSE(game.softDrop);
    EXPECT_FALSE(game.asteroidEventFired);
    EXPECT_FALSE(game.gameOver);
    EXPECT_EQ(game.level, 4);
    EXPECT_EQ(game.startLevel, 4);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.asteroidsRemaining, 0);
    EXPECT_EQ(game.hold.kind, PieceKind::None);
    // The count starts again and includes the piece that reset deals.
    EXPECT_EQ(game.piecesSpawned, 1u);
    EXPECT_EQ(game.startCounter, now);
    for (int v : game.board) {
        ASSERT_EQ(v, 0);
    }
}

// The pieces of a game follow the bag deal exactly (see the deal fixture in PieceBagTest).
TEST_F(GameFixture, DealsTheSeededSequence)
{
    struct DealCase
    {
        std::uint32_t seed;
        const char* pieces;
    };
    const DealCase cases[] = {{5489, "LTJOSIZZOTLSJIJSTLOIZ"}, {42, "OSZLTIJTLJZSIOLJOSZIT"}};
    for (const DealCase& c : cases) {
        SCOPED_TRACE(c.seed);
        Game game(0);
        game.bagRng.seed(c.seed);
        game.reset(0);
        std::string dealt;
        // Twenty-one pieces are three full bags, and each group of seven letters in the strings
        // holds every kind once. The board stays empty because spawnNext replaces the piece
        // without locking it, so no spawn is blocked.
        for (int i = 0; i < 21; ++i) {
            dealt += "IOTSZJL"[static_cast<int>(game.current.kind)];
            ASSERT_EQ(game.next, spawnPiece(static_cast<PieceKind>(game.bag.back())));
            game.spawnNext();
        }
        EXPECT_EQ(dealt, c.pieces);
        // One deal by reset and one for each of the 21 calls. The last piece opens a fourth bag,
        // so one kind has four and the others three.
        EXPECT_EQ(game.piecesSpawned, 22u);
        int total = 0;
        for (int n : game.pieceCounts) {
            total += n;
            EXPECT_GE(n, 3);
        }
        EXPECT_EQ(total, 22);
    }
}

} // namespace

namespace {

// Gravity by behaviour: at each start level a piece waits exactly its interval of whole frames
// (at 60.0988 Hz, doubled by the game's speed multiplier of 2) before it falls a row.
TEST_F(GameFixture, PiecesFallAfterTheirLevelsNumberOfFrames)
{
    struct Row
    {
        int level;
        int frames;
    };
    const Row rows[] = {{0, 48}, {1, 43}, {8, 8}, {9, 6}, {10, 5}, {13, 4}, {16, 3}, {19, 2}, {28, 2}, {29, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        Game game(row.level);
        game.speedMultiplier = 2.0;
        game.reset(row.level);
        // Level 0 gives 48 frames of about 16.64 ms, doubled to about 1597 ms; level 29 gives one
        // frame, about 33 ms.
        const double interval = row.frames * gravityFrameMs * 2.0;
        // Kinds can spawn at different heights and the bag is unseeded here, so the fall is
        // measured from wherever the piece starts.
        const int y = game.current.y;
        game.update(interval - 0.01);
        EXPECT_EQ(game.current.y, y) << "not yet";
        // Passes the interval by 0.01 ms, far too little for a second row even at level 29.
        game.update(0.02);
        EXPECT_EQ(game.current.y, y + 1) << "one row after " << row.frames << " frames";
    }
}

} // namespace
