#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/Game.h"
#include "game/RuleTables.h"

namespace {

using gametest::bottomRows;
using gametest::GameFixture;
using gametest::setBoard;

// (x, y, type letter) of every asteroid, checking on the way that board and records agree.
std::vector<std::tuple<int, int, char>> asteroidLayout(const Game& game)
{
    // An asteroid is stored twice: as a board value, asteroidBoardBase plus its type, and as a
    // record at the same index. Both must change together. Types 0 to 3 print as s, h, l and v,
    // and the list runs row by row from the top, the order the expected layouts rely on.
    std::vector<std::tuple<int, int, char>> cells;
    for (int y = 0; y < Game::height; ++y) {
        for (int x = 0; x < Game::width; ++x) {
            const auto i = static_cast<std::size_t>(Game::cellIndex(x, y));
            const AsteroidCell& record = game.asteroids[i];
            EXPECT_EQ(record.present != 0, game.board[i] >= asteroidBoardBase) << x << "," << y;
            if (record.present != 0) {
                EXPECT_EQ(game.board[i], asteroidBoardBase + record.type) << x << "," << y;
                cells.emplace_back(x, y, "shlv"[record.type]);
            }
        }
    }
    return cells;
}

// Holds one game wired to the trace, with a speed multiplier of 2.0 that the gravity expectations
// depend on.
class ChallengeTest : public GameFixture
{
protected:
    Game game{0};

    void SetUp() override
    {
        GameFixture::SetUp();
        game.speedMultiplier = 2.0;
        listen(game);
    }

    // A level whose asteroids are replaced by the given rows.
    void startWithBoard(int level, const std::vector<std::string>& rows)
    {
        // The order matters: starting a level reports "up:" and places its own asteroids, so the
        // trace is emptied and the board replaced afterwards. The level number then sets score and
        // gravity, while the asteroid count follows the drawn rows.
        game.startChallenge(level);
        trace.clear();
        setBoard(game, rows);
    }

    // Drops a vertical I into a column (it occupies the four rows above the stack).
    void dropIInColumn(int column)
    {
        game.current = Piece{PieceKind::I, 1, column - 1, 0};
        game.hardDrop();
    }
};

struct LevelLayoutCase
{
    int level;
    // The highest row an asteroid may occupy. Rows count downwards, so a smaller number means a
    // taller band: 17 leaves three rows, 9 leaves eleven.
    int bandTop;
    const char* allowedTypes;
};

TEST_F(ChallengeTest, LevelsPlaceTheirCountInTheirBandWithTheirTypes)
{
    const LevelLayoutCase cases[] = {
        {1, 17, "s"}, {2, 17, "s"}, {9, 14, "s"}, {10, 14, "sh"}, {24, 9, "shl"}, {100, 9, "shlv"},
    };
    for (const LevelLayoutCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        game.startChallenge(c.level);
        const auto layout = asteroidLayout(game);
        EXPECT_EQ(static_cast<int>(layout.size()), c.level);
        EXPECT_EQ(game.asteroidsRemaining, c.level);
        std::set<char> types;
        for (const auto& [x, y, type] : layout) {
            EXPECT_GE(y, c.bandTop);
            types.insert(type);
            EXPECT_NE(std::string(c.allowedTypes).find(type), std::string::npos) << type;
            const AsteroidCell& record = game.asteroids[static_cast<std::size_t>(Game::cellIndex(x, y))];
            // Hit points by type: s has 1, v has 3, h and l have 2.
            EXPECT_EQ(record.hitPoints, std::string("s").find(type) == 0 ? 1 : type == 'v' ? 3 : 2);
            EXPECT_EQ(record.falls, 0);
            EXPECT_EQ(record.damageStage, 0);
        }
        if (c.level >= 24) {
            EXPECT_GE(types.size(), 3u); // a level this full draws more than one type
        }
        EXPECT_TRUE(warnings.empty());
    }
}

// Computed by a separate program from the placement procedure with base 4242 (the fixture's ticks).
TEST_F(ChallengeTest, LayoutFollowsTheSeededDrawOrder)
{
    using Layout = std::vector<std::tuple<int, int, char>>;
    // The first start takes the base from the ticks. The setup calls below build levels 2 and 10
    // from that same base, so each expected list depends on the base and the level number, and on
    // the order of the random draws.
    game.startChallenge(1);
    EXPECT_EQ(game.challengeSeedBase, 4242u);
    EXPECT_EQ(asteroidLayout(game), (Layout{{0, 17, 's'}}));
    game.setupChallengeLevel(2, false);
    EXPECT_EQ(asteroidLayout(game), (Layout{{5, 17, 's'}, {5, 19, 's'}}));
    game.setupChallengeLevel(10, false);
    EXPECT_EQ(asteroidLayout(game), (Layout{{3, 14, 's'},
                                            {6, 14, 'h'},
                                            {9, 14, 'h'},
                                            {0, 15, 's'},
                                            {4, 16, 's'},
                                            {7, 16, 's'},
                                            {3, 17, 's'},
                                            {6, 18, 's'},
                                            {1, 19, 's'},
                                            {4, 19, 'h'}}));
}

// The types of each band's weights, on both sides of every band edge: the asteroids' types in board
// order (rows top to bottom, columns left to right), from the same separate program, base 4242.
TEST_F(ChallengeTest, TypesFollowTheWeightsOfEachLevelBand)
{
    // Each string has one letter per asteroid, so its length equals the level. In these rows l
    // first turns up at level 20 and v at level 60.
    struct TypesCase
    {
        int level;
        const char* types;
    };
    const TypesCase cases[] = {
        {19, "sssssssssssssssshss"},
        {20, "sslhshshsslslhhlslhs"},
        {39, "llsshhhhsslslssssssssslhslshsslslhsssss"},
        {40, "slllhssllhsssllslhhssslslhhllhhlsslhsshs"},
        {59, "hlshlssssshsssshhllshhlhlsslhhshssllllhslsshslslhlsshhllsll"},
        {60, "hlhslllhslhvvlhvvlsvvlvvhlshhhvlsshvhsslhssshhlhhsllslhlhhlh"},
        {100, "lhlvhhlhvvhlvsslsvhlslhvhlslhslsvshshvlsssllhshllhhlhllshlvlhhshllhvllvvssllshssllhllslvvlvhlllslslh"},
    };
    for (const TypesCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        game.startChallenge(c.level);
        std::string types;
        for (const auto& [x, y, type] : asteroidLayout(game)) {
            types += type;
        }
        EXPECT_EQ(types, c.types);
    }
}

TEST_F(ChallengeTest, SameObjectAndSameTicksGiveTheSameLayout)
{
    game.startChallenge(24);
    const auto first = asteroidLayout(game);
    ticks = 99999; // later runs of the same object keep the first base
    game.startChallenge(24);
    EXPECT_EQ(asteroidLayout(game), first);

    // A new object takes its base from the ticks at its own first start: equal ticks repeat the
    // layout, and other ticks change it.
    Game other(0);
    ticks = 4242;
    other.startChallenge(24);
    EXPECT_EQ(asteroidLayout(other), first);

    Game different(0);
    ticks = 777;
    different.startChallenge(24);
    EXPECT_NE(asteroidLayout(different), first);
}

TEST_F(ChallengeTest, StartClampsTheLevelAndReportsIt)
{
    struct ClampCase
    {
        int asked;
        int level;
    };
    for (const ClampCase c : {ClampCase{0, 1}, ClampCase{-5, 1}, ClampCase{150, 100}, ClampCase{37, 37}}) {
        SCOPED_TRACE(c.asked);
        trace.clear();
        game.startChallenge(c.asked);
        EXPECT_EQ(game.getChallengeLevel(), c.level);
        EXPECT_EQ(game.level, c.level);
        EXPECT_EQ(game.startLevel, c.level);
        EXPECT_EQ(game.mode, GameMode::Challenge);
        EXPECT_EQ(trace, "up:" + std::to_string(c.level) + " ");
        // Gravity starts from the level 0 interval and is divided by 1 + 0.02 per level. That
        // interval is about 1597.4 ms here, so level 1 divides it by 1.02 to 1566.05 ms and level
        // 100 by 3 to 532.46 ms.
        EXPECT_DOUBLE_EQ(game.gravityMs, gravityIntervalMs(0, 2.0) / (1.0 + 0.02 * c.level));
    }
    game.startChallenge(1);
    EXPECT_NEAR(game.gravityMs, 1566.05, 0.005);
    game.startChallenge(100);
    EXPECT_NEAR(game.gravityMs, 532.46, 0.005);
}

TEST_F(ChallengeTest, ResetInChallengeModeStartsARun)
{
    game.setMode(GameMode::Challenge);
    // A start level of 0 is raised to 1, as in startChallenge.
    game.reset(0);
    EXPECT_EQ(game.challengeLevel, 1);
    EXPECT_EQ(game.asteroidsRemaining, 1);
    game.reset(7);
    EXPECT_EQ(game.challengeLevel, 7);
    EXPECT_EQ(game.asteroidsRemaining, 7);
    EXPECT_EQ(game.score, 0);
}

TEST_F(ChallengeTest, SmallAsteroidIsDestroyedAndTheRowsCollapse)
{
    startWithBoard(5, {"...s......", "s########."});
    dropIInColumn(9);
    EXPECT_EQ(trace, "ast:0 lines:1 ");
    // 16 points for the drop plus 40 times level + 1 for a single row: 16 + 40 * 6 = 256 at level
    // 5.
    EXPECT_EQ(game.score, 16 + 40 * 6);
    EXPECT_EQ(game.level, 5);
    game.applyLineClear();
    EXPECT_EQ(trace, "ast:0 lines:1 "); // one report per clear
    // The Small in row 19 goes with its row. The one in row 18 was not hit and moves down one row
    // with the blocks around it.
    EXPECT_EQ(bottomRows(game, 2), (std::vector<std::string>{".........#", "...s.....#"}));
    EXPECT_EQ(game.asteroidsRemaining, 1);
    EXPECT_FALSE(game.paused);
    EXPECT_EQ(game.takeChallengeAdvance(), 0);
}

TEST_F(ChallengeTest, HardAsteroidSurvivesInPlaceThenFallsToTheSecondClear)
{
    startWithBoard(3, {"#.........", "h########."});
    dropIInColumn(9);
    EXPECT_EQ(trace, "ast:1 lines:1 ");
    // The drops are read between lock and collapse, while the full row is still on the board.
    // Column 0 rests on the Hard that will survive, so its block stays, while column 9 loses a
    // cell and moves down by one.
    const auto drops = game.pendingCollapseDrops();
    EXPECT_EQ(drops[Game::cellIndex(0, 18)], 0); // held up by the survivor below
    EXPECT_EQ(drops[Game::cellIndex(9, 18)], 1);
    game.applyLineClear();
    EXPECT_EQ(bottomRows(game, 3), (std::vector<std::string>{".........#", "#........#", "h........#"}));
    const AsteroidCell hard = game.asteroids[Game::cellIndex(0, 19)];
    // Type 1 with one of its two hit points left, not able to fall, damaged once and present.
    EXPECT_EQ(hard, (AsteroidCell{1, 1, 0, 1, 1}));
    EXPECT_EQ(game.asteroidsRemaining, 1);

    // Second clear of its row destroys it: the level is won.
    for (int x = 1; x < 8; ++x) {
        // Column 0 holds the Hard and column 9 a block of the first I, so filling columns 1 to 7
        // leaves column 8 as the only gap in row 19.
        game.board[Game::cellIndex(x, 19)] = 1;
    }
    trace.clear();
    dropIInColumn(8);
    EXPECT_EQ(trace, "ast:1 lines:1 ");
    now = 5000;
    game.applyLineClear();
    EXPECT_EQ(game.asteroidsRemaining, 0);
    EXPECT_TRUE(game.paused);
    EXPECT_TRUE(game.challengeAdvancePending);
    // Taking the pending level hands out the number once; the second call returns 0, which means
    // nothing is pending.
    EXPECT_EQ(game.takeChallengeAdvance(), 4);
    EXPECT_EQ(game.takeChallengeAdvance(), 0);
}

struct SurvivorCase
{
    const char* name;
    std::vector<std::string> board; // bottom rows; a vertical I is dropped into column 9
    std::vector<std::string> after;
    int x, y; // where the survivor ends
    AsteroidCell record;
};

TEST_F(ChallengeTest, DamagedAsteroidsSettleByType)
{
    const SurvivorCase cases[] = {
        {"loose falls into the hole below",
         {"..........", "l########.", "..#######."},
         {".........#", ".........#", "l.########"},
         0,
         19,
         {2, 1, 1, 1, 1}},
        {"heavy takes three hits", {"v########."}, {".........#", ".........#", "v........#"}, 0, 19, {3, 2, 1, 1, 1}},
        {"hard never falls",
         {"h########.", ".########."},
         {".........#", "h........#", ".#########"},
         0,
         18,
         {1, 1, 0, 1, 1}},
    };
    for (const SurvivorCase& c : cases) {
        SCOPED_TRACE(c.name);
        startWithBoard(40, c.board);
        dropIInColumn(9);
        game.applyLineClear();
        const int rows = static_cast<int>(c.after.size());
        EXPECT_EQ(bottomRows(game, rows), c.after);
        EXPECT_EQ(game.asteroids[static_cast<std::size_t>(Game::cellIndex(c.x, c.y))], c.record);
        EXPECT_EQ(game.asteroidsRemaining, 1);
        asteroidLayout(game); // board and records agree
    }
}

TEST_F(ChallengeTest, UndamagedLooseAsteroidDoesNotFall)
{
    // The Loose sits outside the full row and takes no hit. It moves down one row because a row
    // below it vanished, but does not go on into the empty cell beneath, as a damaged one would.
    startWithBoard(40, {"l.........", "..........", "#########."});
    dropIInColumn(9);
    game.applyLineClear();
    EXPECT_EQ(bottomRows(game, 3), (std::vector<std::string>{".........#", "l........#", ".........#"}));
}

TEST_F(ChallengeTest, OneReportPerClearWithTheLastAsteroidMet)
{
    // Scan order: row 19 (the Hard), then row 18 left to right: Small, Loose.
    startWithBoard(40, {"...s.l###.", "h########."});
    game.board[Game::cellIndex(1, 18)] = 1;
    game.board[Game::cellIndex(2, 18)] = 1;
    game.board[Game::cellIndex(0, 18)] = 1;
    game.board[Game::cellIndex(4, 18)] = 1;
    dropIInColumn(9);
    EXPECT_EQ(trace, "ast:2 lines:2 ");
    game.applyLineClear();
    EXPECT_EQ(trace, "ast:2 lines:2 ");
    EXPECT_EQ(game.asteroidsRemaining, 2); // the Small is gone

    trace.clear();
    // A board without asteroids must give no asteroid report, which shows that nothing is left
    // over from the clear before.
    setBoard(game, {"#########."});
    dropIInColumn(9);
    game.applyLineClear();
    EXPECT_EQ(trace, "lines:1 ");
}

TEST_F(ChallengeTest, ReportFromTheCollapseWhenTheLockDidNotReport)
{
    startWithBoard(40, {"s########."});
    dropIInColumn(9);
    trace.clear();
    // With the flag down, the collapse makes the report itself. It must leave the flag down
    // afterwards, or the next clear would count as already reported.
    game.asteroidEventFired = false; // e.g. no listener was set at the lock
    game.applyLineClear();
    EXPECT_EQ(trace, "ast:0 ");
    EXPECT_FALSE(game.asteroidEventFired);
}

TEST_F(ChallengeTest, RowsNeverRaiseTheLevel)
{
    startWithBoard(3, {"h.........", "#########."});
    // Even a large line total leaves the level at 3, and the row is scored with that level: 16 +
    // 40 * 4. The Hard lies above the full row, so the trace holds no asteroid entry.
    game.lines = 200;
    dropIInColumn(9);
    EXPECT_EQ(game.level, 3);
    EXPECT_EQ(game.score, 16 + 40 * 4);
    EXPECT_EQ(trace, "lines:1 ");
}

TEST_F(ChallengeTest, AdvanceKeepsTheRunAndCountsThePauseAsPlayTime)
{
    startWithBoard(6, {"s########."});
    dropIInColumn(9);
    const int score = game.score;
    game.pieceCounts[3] = 9;
    now = 2000;
    game.applyLineClear();
    ASSERT_TRUE(game.paused);
    ASSERT_EQ(game.takeChallengeAdvance(), 7);
    trace.clear();
    now = 7000;
    game.advanceChallengeLevel();
    EXPECT_EQ(game.challengeLevel, 7);
    EXPECT_EQ(trace, "up:7 ");
    EXPECT_FALSE(game.paused);
    EXPECT_EQ(game.score, score);
    EXPECT_EQ(game.lines, 1);
    EXPECT_EQ(game.combo, 0);
    // Advancing keeps the piece counts but deals a new piece, which adds one here if it happens to
    // be an S.
    EXPECT_EQ(game.pieceCounts[3], 9 + (game.current.kind == PieceKind::S ? 1 : 0));
    EXPECT_EQ(game.asteroidsRemaining, 7);
    // The level is won at 2000 and advanced at 7000. The five seconds of pause are not taken off:
    // 7000 - 1000 gives 6 s.
    EXPECT_DOUBLE_EQ(game.elapsedSeconds(), 6.0); // started at 1000
}

TEST_F(ChallengeTest, ClearingLevel100CompletesTheRunUnpaused)
{
    startWithBoard(100, {"s########."});
    dropIInColumn(9);
    // Winning the last level ends the run: no next level is offered and the game is not paused,
    // since no advance would follow to resume it.
    game.applyLineClear();
    EXPECT_TRUE(game.challengeComplete);
    EXPECT_FALSE(game.paused);
    EXPECT_FALSE(game.challengeAdvancePending);
    EXPECT_EQ(game.takeChallengeAdvance(), 0);
    game.advanceChallengeLevel();
    EXPECT_EQ(game.challengeLevel, 100);
}

TEST_F(ChallengeTest, AdvancePastLevel100OrOutsideTheModeDoesNotSetUp)
{
    game.startChallenge(100);
    // Called with asteroids still on the board: going past 100 only marks the run complete and
    // keeps the level number.
    game.advanceChallengeLevel();
    EXPECT_TRUE(game.challengeComplete);
    EXPECT_EQ(game.challengeLevel, 100);

    game.setMode(GameMode::Classic);
    game.reset(0);
    trace.clear();
    // In Classic mode the call does nothing: no level report and no new asteroids.
    game.advanceChallengeLevel();
    EXPECT_EQ(trace, "");
    EXPECT_EQ(game.asteroidsRemaining, 0);
}

} // namespace
