/*
 * Checks when a line clear starts, what starts with it and how the blocks above sink while it
 * runs. The first tests call GameRenderer's static functions directly; the others set
 * game.clearedRows and draw a frame, and that draw starts the effect which frame.lineClear points
 * to. Drawing does not advance the effect's timer, so a test calls update() itself to reach the
 * collapse, then draws again to see the shifted blocks. The spark burst of a four-row clear is
 * kept apart from the effect.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "GameRendererFixture.h"
#include "game/Game.h"
#include "view/BurstParticle.h"
#include "view/GameRenderer.h"
#include "view/LineClearEffect.h"
#include "view/RecordingRenderer.h"

namespace {

using renderertest::colorIs;
using renderertest::Kind;
using renderertest::Op;
using renderertest::RenderGameTest;

// --- Line-clear start ----------------------------------------------------------------------

TEST(GameRendererLineClearTest, StartPlanTable)
{
    struct Row
    {
        const char* name;
        std::vector<int> rows;
        bool gameOver;
        bool idle;
        bool start;
        bool burst;
    };
    // A start needs cleared rows, an idle effect and a game that is not over; failing one is
    // enough to block it. The burst needs a start as well as four rows, so four rows at game over
    // give neither.
    const std::vector<Row> rows = {
        {"nothing cleared", {}, false, true, false, false},
        {"one row", {19}, false, true, true, false},
        {"three rows", {17, 18, 19}, false, true, true, false},
        {"four rows burst", {19, 18, 17, 16}, false, true, true, true},
        {"effect already running", {19, 18, 17, 16}, false, false, false, false},
        {"game over keeps its rows", {19}, true, true, false, false},
        {"game over four rows", {19, 18, 17, 16}, true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GameRenderer::LineClearStart plan = GameRenderer::planLineClearStart(row.rows, row.gameOver, row.idle);
        EXPECT_EQ(plan.start, row.start);
        EXPECT_EQ(plan.sparkBurst, row.burst);
    }
}

// One effect serves both views: each view's drawing step puts back the gap of the well it draws,
// whichever view started the effect, and ages the bursts it is given.
TEST(GameRendererLineClearTest, DrawStepSetsTheGapOfItsWell)
{
    struct Row
    {
        const char* name;
        GameRenderer::LineClearWell startedOn;
        GameRenderer::LineClearWell drawnOn;
        int gap;
        int gapColumn;
    };
    // The co-op well is 20 columns of 38 plus a gap of 20 before column 10: 760 + 20 = 780 wide.
    // The single well has no gap: 10 * 38 = 380.
    const GameRenderer::LineClearWell single{410, 180, 380, 760, 38, 10, 0, 0};
    const GameRenderer::LineClearWell coop{180, 180, 780, 760, 38, 20, 20, 10};
    const Row rows[] = {
        {"single board drawn on its own", single, single, 0, 0},
        {"co-op started, single board drawn", coop, single, 0, 0},
        {"single board started, co-op drawn", single, coop, 20, 10},
        {"co-op drawn on its own", coop, coop, 20, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LineClearEffect effect;
        effect.setSoundSink([](const std::vector<int16_t>&, uint8_t, int, float) {});
        SparkBursts bursts;
        GameRenderer::startLineClear(&effect, {16, 17, 18, 19}, false, row.startedOn, bursts);
        ASSERT_TRUE(effect.isActive());
        ASSERT_EQ(bursts.burstCount(), 1u);
        // Read before the draw ages the sparks; y grows downwards, so a smaller value afterwards
        // means they rose.
        const float y = bursts.bursts()[0][0].y;
        RecordingRenderer rec;
        GameRenderer::drawLineClear(rec, nullptr, &effect, row.drawnOn, nullptr, bursts, 0.016f);
        EXPECT_EQ(effect.getGapPx(), row.gap);
        EXPECT_EQ(effect.getGapColumn(), row.gapColumn);
        EXPECT_LT(bursts.bursts()[0][0].y, y) << "the sparks rise as they age";
        EXPECT_FALSE(rec.ops.empty()) << "the sparks are drawn";
    }
    // Without an effect only the bursts step.
    SparkBursts bursts;
    // Four rows would add a burst if there were an effect; with a null one nothing starts, the
    // burst included.
    GameRenderer::startLineClear(nullptr, {16, 17, 18, 19}, false, single, bursts);
    EXPECT_EQ(bursts.burstCount(), 0u);
}

class RenderGameLineClearTest : public RenderGameTest
{
protected:
    RenderGameLineClearTest()
    {
        effect.setSoundSink([](const std::vector<int16_t>&, uint8_t, int, float) {});
        // The frame keeps only the address. Tests that want a fresh effect assign to this member,
        // so the pointer stays valid.
        frame.lineClear = &effect;
    }

    // Reports the rows it fills as cleared, which makes the next draw start an idle effect. Other
    // rows stay as they are, so tests that call it repeatedly empty the board first.
    void fillRows(const std::vector<int>& rows)
    {
        for (int y : rows) {
            for (int x = 0; x < 10; ++x) {
                game.board[Game::cellIndex(x, y)] = 3;
            }
        }
        game.clearedRows = rows;
    }

    LineClearEffect effect;
};

TEST_F(RenderGameLineClearTest, StartTable)
{
    struct Row
    {
        const char* name;
        std::vector<int> rows;
        bool gameOver;
        bool starts;
    };
    const std::vector<Row> rows = {
        {"one row", {19}, false, true},
        {"four rows", {19, 18, 17, 16}, false, true},
        {"nothing cleared", {}, false, false},
        {"game over", {19}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        effect = LineClearEffect{};
        // The assignment above replaces the whole effect, so the silent sink is set again before a
        // draw can start it.
        effect.setSoundSink([](const std::vector<int16_t>&, uint8_t, int, float) {});
        game.board.fill(0);
        fillRows(row.rows);
        game.gameOver = row.gameOver;
        draw();
        EXPECT_EQ(effect.isActive(), row.starts);
        if (!row.starts) {
            continue;
        }
        EXPECT_EQ(effect.getRows(), row.rows);
        EXPECT_EQ(effect.getCellSize(), 38);
        EXPECT_EQ(effect.getColumns(), 10);
        // While it runs, the same rows start nothing again.
        effect.update(0.05f);
        // game.clearedRows is still set, so only the running effect holds off a new start. An
        // unchanged timer shows that the draw neither restarted nor advanced it.
        const float timer = effect.getTimer();
        draw();
        EXPECT_FLOAT_EQ(effect.getTimer(), timer);
    }
    game.gameOver = false;
}

TEST_F(RenderGameLineClearTest, FourRowClearAddsOneSparkBurst)
{
    struct Row
    {
        const char* name;
        std::vector<int> rows;
        std::size_t bursts;
    };
    const std::vector<Row> rows = {{"one row", {19}, 0}, {"four rows", {19, 18, 17, 16}, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        effect = LineClearEffect{};
        effect.setSoundSink([](const std::vector<int16_t>&, uint8_t, int, float) {});
        game.board.fill(0);
        fillRows(row.rows);
        SparkBursts& bursts = effects.sparkBursts;
        // The bursts belong to the view's effects and outlive the reset of the line-clear effect,
        // so they are aged here until none is left.
        while (bursts.burstCount() > 0) {
            bursts.update(1.0f);
        }
        draw();
        EXPECT_EQ(bursts.burstCount(), row.bursts);
        if (row.bursts > 0) {
            // From the well's centre.
            EXPECT_NEAR(bursts.bursts()[0][0].x, 410 + 190, 8);
            EXPECT_LE(bursts.bursts()[0][0].y, 180 + 380);
        }
        // The running effect starts nothing more.
        draw();
        EXPECT_EQ(bursts.burstCount(), row.bursts);
    }
}

TEST_F(RenderGameLineClearTest, RowsAboveSinkDuringTheCollapse)
{
    fillRows({19});
    game.board[Game::cellIndex(0, 18)] = 6; // J above the cleared row
    draw();
    ASSERT_TRUE(effect.isActive());
    // Steps at 60 Hz until the collapse begins; a true from update fails the test, so the loop
    // does not run on past it.
    while (effect.getState() != LineClearEffect::Collapse) {
        ASSERT_FALSE(effect.update(1.0f / 60.0f));
    }
    effect.update(0.1f);
    const float p = effect.getCollapseProgress();
    ASSERT_GT(p, 0.0f);
    // The drop follows the cube of the progress: at p = 0.5 a drop of 38 gives 0.125 * 38 = 4.75,
    // which puts the block at 864 + 4.75 = 868.75.
    const float expectedY = 180 + 18 * 38 + p * p * p * effect.getRowDrop(18);
    bool found = false;
    for (const Op& op : filter(draw(), Kind::Fill)) {
        if (colorIs(op.color, 0, 0, 255) && std::abs(op.rect.x - 410) < 1e-3f) {
            EXPECT_NEAR(op.rect.y, expectedY, 1e-3);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(RenderGameLineClearTest, ASurvivingAsteroidHoldsUpItsColumnDuringTheCollapse)
{
    // Row 19 clears; the asteroid at (0, 19) survives its hit, so the J above it stays put while
    // the J in the next column sinks one row, exactly as applyLineClear will move them.
    game.mode = GameMode::Challenge;
    fillRows({19});
    const int survivor = Game::cellIndex(0, 19);
    // Set after fillRows, which wrote a plain block into this cell. Row 19 stays in clearedRows
    // although this cell survives.
    game.board[static_cast<std::size_t>(survivor)] = 102;
    game.asteroids[static_cast<std::size_t>(survivor)] = AsteroidCell{2, 2, 0, 0, 1};
    game.board[Game::cellIndex(0, 18)] = 6;
    game.board[Game::cellIndex(1, 18)] = 6;
    draw();
    ASSERT_TRUE(effect.isActive());
    while (effect.getState() != LineClearEffect::Collapse) {
        ASSERT_FALSE(effect.update(1.0f / 60.0f));
    }
    effect.update(0.1f);
    const float p = effect.getCollapseProgress();
    ASSERT_GT(p, 0.0f);
    const float restingY = 180 + 18 * 38;
    int seen = 0;
    for (const Op& op : filter(draw(), Kind::Fill)) {
        if (!colorIs(op.color, 0, 0, 255) || op.rect.y < restingY - 1.0f) {
            continue;
        }
        if (std::abs(op.rect.x - 410) < 1e-3f) {
            EXPECT_NEAR(op.rect.y, restingY, 1e-3) << "above the surviving asteroid";
            ++seen;
        } else if (std::abs(op.rect.x - (410 + 38)) < 1e-3f) {
            EXPECT_NEAR(op.rect.y, restingY + p * p * p * 38, 1e-3) << "above a cleared cell";
            ++seen;
        }
    }
    // Both blocks must have been met; with neither found, the position checks in the loop would
    // not run and the test would prove nothing.
    EXPECT_EQ(seen, 2);
    game.mode = GameMode::Classic;
    game.asteroids[static_cast<std::size_t>(survivor)] = AsteroidCell{};
}

} // namespace
