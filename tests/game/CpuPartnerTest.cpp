#include "game/CpuPartner.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/CoopGame.h"

namespace {

constexpr double frameMs = 10.0;

void fillCells(CoopGame& game, int row, int fromX, int toX, int owner = 0)
{
    for (int x = fromX; x <= toX; ++x) {
        game.cells[static_cast<std::size_t>(x + row * CoopGame::width)] = CoopCell{1, owner, true};
    }
}

class CpuPartnerTest : public ::testing::Test
{
protected:
    CoopGame game{0};
    CpuPartner partner;

    void SetUp() override { game.reset(0, 11u); }

    CoopPlayer& left() { return game.players[0]; }

    // Gives player 0 a fresh piece of the kind at its spawn place.
    void deal(PieceKind kind)
    {
        left().current = spawnPiece(kind, 3);
        left().sequence += 1;
    }

    // Treats the current piece as already planned, so the steering can be watched alone.
    void plan(int rotation, int x)
    {
        partner.lastSequence = left().sequence;
        partner.planValid = true;
        partner.targetRotation = rotation;
        partner.targetX = x;
    }
};

} // namespace

TEST_F(CpuPartnerTest, PlannerCases)
{
    struct Row
    {
        const char* name;
        PieceKind kind;
        bool bottomRowFixture; // row 19 full on the right and in columns 0..5
        int rotation;
        int x;
        double score;
    };
    const Row rows[] = {
        // aggregate height 4, bumpiness 1, |x - 3| = 3
        {"I on an empty well", PieceKind::I, false, 0, 0, -29.0},
        // blocks in columns 0 and 1: aggregate height 4, bumpiness 2, |x - 3| = 4
        {"O on an empty well", PieceKind::O, false, 0, -1, -40.0},
        // one row full across both halves counts as full and as left-full: 12000 + 6000 - 40 - 3
        {"I completing a shared row", PieceKind::I, true, 0, 6, 17957.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.reset(0, 11u);
        if (row.bottomRowFixture) {
            fillCells(game, 19, 0, 5);
            fillCells(game, 19, 10, 19, 1);
        }
        deal(row.kind);
        const CpuPlacement best = partner.findBestPlacement(game);
        EXPECT_EQ(best.rotation, row.rotation);
        EXPECT_EQ(best.x, row.x);
        EXPECT_EQ(best.score, row.score);
    }
}

TEST_F(CpuPartnerTest, PlannerPrefersNoHolesAndIgnoresTheRightHalf)
{
    // A T over a one-wide gap: flat with its stem in the gap beats anything leaving a hole.
    fillCells(game, 19, 0, 3);
    fillCells(game, 19, 5, 9);
    for (int y = 5; y <= 18; ++y) {
        fillCells(game, y, 10, 19, 1); // a tall right half changes no height or hole count
    }
    deal(PieceKind::T);
    const CpuPlacement best = partner.findBestPlacement(game);
    EXPECT_EQ(best.rotation, 2); // .### / ..#. : stem below the bar
    EXPECT_EQ(best.x, 2);        // stem in column 4
    EXPECT_EQ(best.score, 6000.0 - 4.0 * 13 - 10.0 * 2 - 1);
}

TEST_F(CpuPartnerTest, PlannerWeighsHolesAndStartsFromTheCurrentRow)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<int, int>> cells; // (x, y) filled in the left half
        int y;                                  // the current piece's row
        int x;
        double score;
    };
    std::vector<std::pair<int, int>> comb;
    for (int x = 0; x <= 8; x += 2) {
        comb.emplace_back(x, 19);
    }
    std::vector<std::pair<int, int>> roof;
    for (int x = 0; x <= 8; ++x) {
        roof.emplace_back(x, 10);
    }
    const Row rows[] = {
        // every O leaves a hole: 1 hole, aggregate height 10, bumpiness 9, |x - 3| = 4
        {"O on a comb", comb, -1, -1, -180.0 - 40.0 - 90.0 - 4.0},
        // dropped from its own row below the roof, it fills four of the 81 holes under it
        {"O below a roof", roof, 15, 3, -180.0 * 77 - 4.0 * 90 - 10.0 * 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.reset(0, 11u);
        for (auto [x, y] : row.cells) {
            fillCells(game, y, x, x);
        }
        deal(PieceKind::O);
        left().current.y = row.y;
        const CpuPlacement best = partner.findBestPlacement(game);
        EXPECT_EQ(best.rotation, 0);
        EXPECT_EQ(best.x, row.x);
        EXPECT_EQ(best.score, row.score);
    }
}

TEST_F(CpuPartnerTest, NothingFitsGivesTheDefaultPlan)
{
    for (int y = 0; y < CoopGame::height; ++y) {
        fillCells(game, y, 0, 9);
    }
    deal(PieceKind::T);
    const CpuPlacement best = partner.findBestPlacement(game);
    EXPECT_TRUE(std::isinf(best.score) && best.score < 0);
    EXPECT_EQ(best.rotation, 0);
    EXPECT_EQ(best.x, 10);
}

TEST_F(CpuPartnerTest, FinishedGameIsLeftUntouched)
{
    for (int y = 0; y < CoopGame::height; ++y) {
        fillCells(game, y, 0, 9);
    }
    game.spawnNext(left());
    ASSERT_TRUE(game.isGameOver());
    const Piece stuck = left().current;
    const std::uint64_t hash = game.stateHash();
    for (int frame = 0; frame < 100; ++frame) {
        partner.update(game, 0, frameMs);
    }
    EXPECT_EQ(partner.targetRotation, 0);
    EXPECT_EQ(partner.targetX, 10);
    EXPECT_EQ(left().current, stuck);
    EXPECT_EQ(game.stateHash(), hash);
}

TEST_F(CpuPartnerTest, TurnsTheShortWay)
{
    struct Row
    {
        const char* name;
        int target;
        std::vector<std::pair<double, int>> turns; // (time of the turn in ms, rotation after it)
    };
    const Row rows[] = {
        {"three quarters: once counter-clockwise", 3, {{0.0, 3}}},
        {"half: clockwise twice, 110 ms apart", 2, {{0.0, 1}, {110.0, 2}}},
        {"one quarter", 1, {{0.0, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.reset(0, 11u);
        partner.reset();
        deal(PieceKind::T);
        left().current.y = 5; // in the open, so every turn fits in place
        plan(row.target, left().current.x);
        std::vector<std::pair<double, int>> seen;
        for (int frame = 0; frame < 50; ++frame) {
            const int before = left().current.rotation;
            partner.update(game, 0, frameMs);
            if (left().current.rotation != before) {
                seen.emplace_back(frame * frameMs, left().current.rotation);
            }
        }
        EXPECT_EQ(seen, row.turns);
        EXPECT_EQ(left().current.x, 3);
    }
}

TEST_F(CpuPartnerTest, SidewaysStepsFollowTheDelayedAutoShift)
{
    deal(PieceKind::O); // planned against the left wall: four steps left of the spawn column
    std::vector<double> steps;
    for (int frame = 0; frame < 60; ++frame) {
        const int before = left().current.x;
        partner.update(game, 0, frameMs);
        if (left().current.x != before) {
            EXPECT_EQ(left().current.x, before - 1);
            steps.push_back(frame * frameMs);
        }
    }
    EXPECT_EQ(partner.targetX, -1);
    EXPECT_EQ(steps, (std::vector<double>{0.0, 170.0, 210.0, 250.0}));
    EXPECT_EQ(left().current.x, -1);
    EXPECT_EQ(partner.lastDirection, 0) << "at the target the run ends";
    EXPECT_EQ(left().current.rotation, 0);
}

TEST_F(CpuPartnerTest, ReversingDirectionStepsAtOnce)
{
    deal(PieceKind::O);
    left().current.y = 5;
    plan(0, 6);
    partner.update(game, 0, frameMs);
    EXPECT_EQ(left().current.x, 4);
    partner.targetX = 2; // the piece was pushed; steer back
    partner.update(game, 0, frameMs);
    EXPECT_EQ(left().current.x, 3);
    EXPECT_EQ(partner.lastDirection, -1);
    EXPECT_EQ(partner.moveTimerMs, partner.firstMoveDelayMs);
}

TEST_F(CpuPartnerTest, NewSequenceReplansAndNegativeTimeCountsAsZero)
{
    deal(PieceKind::O);
    partner.update(game, 0, frameMs);
    EXPECT_EQ(partner.lastSequence, left().sequence);
    EXPECT_EQ(partner.moveTimerMs, 170.0);
    partner.update(game, 0, -500.0);
    EXPECT_EQ(partner.moveTimerMs, 170.0);

    deal(PieceKind::I); // a new piece (or a hold swap) raises the sequence
    partner.update(game, 0, frameMs);
    EXPECT_EQ(partner.lastSequence, left().sequence);
    EXPECT_EQ(partner.targetX, 0);
    EXPECT_EQ(left().current.x, 2) << "first step of the new plan at once";
}

TEST_F(CpuPartnerTest, ResetKeepsTheDelays)
{
    partner.firstMoveDelayMs = 100.0;
    partner.repeatMoveDelayMs = 20.0;
    partner.rotateDelayMs = 60.0;
    partner.update(game, 0, frameMs);
    partner.reset();
    EXPECT_EQ(partner.lastSequence, 0u);
    EXPECT_FALSE(partner.planValid);
    EXPECT_EQ(partner.targetRotation, 0);
    EXPECT_EQ(partner.targetX, 10);
    EXPECT_EQ(partner.moveTimerMs, 0.0);
    EXPECT_EQ(partner.rotateTimerMs, 0.0);
    EXPECT_EQ(partner.lastDirection, 0);
    EXPECT_EQ(partner.firstMoveDelayMs, 100.0);
    EXPECT_EQ(partner.repeatMoveDelayMs, 20.0);
    EXPECT_EQ(partner.rotateDelayMs, 60.0);
}

TEST(CpuPartnerStamp, IgnoresBlocksOutsideTheWell)
{
    struct Row
    {
        const char* name;
        Piece piece;
        int cells;
    };
    const Row rows[] = {
        {"inside", Piece{PieceKind::I, 0, 0, 17}, 4},
        {"past the right edge", Piece{PieceKind::I, 0, 18, 17}, 2},
        {"past the left edge", Piece{PieceKind::I, 0, -2, 17}, 2},
        {"above the well", Piece{PieceKind::I, 1, 3, -2}, 2},
        {"below the well", Piece{PieceKind::I, 1, 3, 18}, 2},
        {"no piece", Piece{PieceKind::None, 0, 3, 5}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CpuPartner::Grid grid{};
        CpuPartner::stampPiece(grid, row.piece);
        int set = 0;
        for (const auto& line : grid) {
            for (bool cell : line) {
                set += cell ? 1 : 0;
            }
        }
        EXPECT_EQ(set, row.cells);
    }
}

// The partner alone on the left, the right half held full at the bottom: it must complete rows.
TEST(CpuPartnerGame, PartnerClearsRows)
{
    constexpr double tickMs = 1000.0 / 60.0;
    CoopGame game(0);
    game.lineClearDelayTicks = CoopGame::lineClearTicks;
    game.reset(5, 2024u);
    game.players[1].toppedOut = true; // the right player stands still
    CpuPartner partner;
    auto fillRight = [&game] {
        for (int y = 8; y < CoopGame::height; ++y) {
            fillCells(game, y, 10, 19, 1);
        }
    };
    fillRight();
    int pieces = 0;
    std::uint64_t sequence = game.players[0].sequence;
    for (int tick = 0; tick < 200000 && pieces < 150 && !game.isGameOver(); ++tick) {
        partner.update(game, 0, tickMs);
        game.update(tickMs);
        if (game.clearedRows.empty()) {
            fillRight();
        }
        if (game.players[0].sequence != sequence) {
            sequence = game.players[0].sequence;
            ++pieces;
        }
    }
    RecordProperty("lines", game.lines);
    EXPECT_EQ(pieces, 150);
    EXPECT_FALSE(game.isGameOver());
    EXPECT_GE(game.lines, 40) << "150 pieces hold 60 rows of a half";
    EXPECT_EQ(game.players[0].lines, game.lines);
    EXPECT_GT(game.players[0].score, game.players[1].score);
}
