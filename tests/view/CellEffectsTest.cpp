/*
 * Checks how the renderer works out the effects of each board cell before drawing: shift, glow and
 * dissolve fade. The fixture starts from an empty board without a hard drop, each case sets only
 * the state its effect depends on, and workOut turns that state into a new CellEffects. Nothing is
 * drawn, so no renderer is needed.
 */
#include "view/CellEffects.h"

#include <vector>

#include <gtest/gtest.h>

#include "game/Game.h"
#include "view/BoardLayout.h"
#include "view/GameRenderer.h"

namespace {

class CellEffectsTest : public ::testing::Test
{
protected:
    CellEffectsTest()
    {
        game.board.fill(0);
        game.hardDropCells.clear();
        // The glow time has to be zero as well as the cell list empty for a quiet frame.
        game.hardDropEffectMs = 0.0;
    }

    GameRenderer::CellEffects workOut()
    {
        GameRenderer::CellEffects e;
        GameRenderer::workOutCellEffects(game, nullptr, frame, layout, e);
        return e;
    }

    Game game{0};
    GameRenderer::SingleBoardFrame frame;
    BoardLayout layout = computeBoardLayout(1200.0f, 1000.0f, 1.0f, 1200.0f, 1000.0f);
};

} // namespace

TEST_F(CellEffectsTest, NothingMovesOrGlowsOnAQuietFrame)
{
    const GameRenderer::CellEffects e = workOut();
    EXPECT_EQ(e.g, 0.0f);
    EXPECT_FALSE(e.dissolving);
    for (int i = 0; i < Game::cellCount; ++i) {
        EXPECT_FALSE(e.glowMask[static_cast<std::size_t>(i)]);
        EXPECT_EQ(e.cellShift[static_cast<std::size_t>(i)], 0.0f);
    }
}

// The landed cells glow fully; the stack below them weaker with depth, down to its first gap.
TEST_F(CellEffectsTest, HardDropGlowFadesDownTheStackToItsFirstGap)
{
    // 160 ms is half of the full glow time, so g is 0.5, and g2 is its square, 0.25.
    game.hardDropEffectMs = 160.0;
    // The landed cell itself is left empty on the board. It glows because it is listed here, while
    // the cells below must be filled to pass the glow on.
    game.hardDropCells = {{3, 10}};
    for (int y = 11; y <= 13; ++y) {
        game.board[static_cast<std::size_t>(Game::cellIndex(3, y))] = 1;
    }
    const GameRenderer::CellEffects e = workOut();
    EXPECT_FLOAT_EQ(e.g, 0.5f);
    EXPECT_FLOAT_EQ(e.g2, 0.25f);
    struct Row
    {
        int y;
        bool glows;
        float strength;
    };
    // Row 14 is empty, so the glow ends there. It is listed to prove the stop as well as the
    // falling strengths above it.
    for (const Row& row :
         {Row{10, true, 1.0f}, Row{11, true, 0.65f}, Row{12, true, 0.3f}, Row{13, true, 0.15f}, Row{14, false, 0.0f}}) {
        SCOPED_TRACE(row.y);
        const auto idx = static_cast<std::size_t>(Game::cellIndex(3, row.y));
        EXPECT_EQ(e.glowMask[idx], row.glows);
        EXPECT_NEAR(e.glowStrength[idx], row.strength, 1e-6);
    }
}

// Cells of the dissolve order fade in turn over the transition's duration.
TEST_F(CellEffectsTest, DissolveFadesCellsInTheirOrder)
{
    // The last two entries are no valid cell indices and must not be used to write into the fade
    // table. They still count as steps: 400 ms over four entries gives 100 ms each.
    const std::vector<int> order{Game::cellIndex(0, 19), Game::cellIndex(1, 19), -5, 9999};
    frame.challengeClearActive = true;
    // The frame keeps only a pointer, so order must outlive the call to workOut.
    frame.challengeClearOrder = &order;
    frame.challengeClearDuration = 400.0;
    frame.challengeClearTimer = 150.0; // a step is 100 ms: the first done, the second half way
    const GameRenderer::CellEffects e = workOut();
    EXPECT_TRUE(e.dissolving);
    EXPECT_FLOAT_EQ(e.fade[static_cast<std::size_t>(Game::cellIndex(0, 19))], 1.0f);
    // The second cell starts at 100 ms, so at 150 ms it is (150 - 100) / 100 = 0.5 faded.
    EXPECT_FLOAT_EQ(e.fade[static_cast<std::size_t>(Game::cellIndex(1, 19))], 0.5f);
}
