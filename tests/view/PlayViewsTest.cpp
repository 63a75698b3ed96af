#include "view/PlayViews.h"

#include <vector>

#include <gtest/gtest.h>

#include "game/CoopGame.h"
#include "game/Game.h"
#include "graphics/Font.h"
#include "view/FakeTextPainter.h"
#include "view/LineClearEffect.h"
#include "view/RecordingRenderer.h"

namespace {

// Two sets of play views, as two screens or two test cases would hold them. Each frame that one
// set draws must leave the other exactly as it was.
class PlayViewsTest : public ::testing::Test
{
protected:
    PlayViewsTest()
    {
        for (LineClearEffect* effect : {&effectA, &effectB}) {
            effect->setSoundSink([](const std::vector<int16_t>&, uint8_t, int, float) {});
        }
        game.board.fill(0);
        game.current = Piece{PieceKind::T, 0, 3, 0};
        coop.reset(0, 1u);
        single.game = &game;
        single.font = &font;
        single.text = &text;
        single.smoothScroll = false;
        coopFrame.game = &coop;
        coopFrame.font = &font;
        coopFrame.text = &text;
        coopFrame.smoothScroll = false;
    }

    // A four-row clear waiting in the single board: the next frame starts the effect and a burst.
    void clearFourRows()
    {
        for (int y = 16; y < 20; ++y) {
            for (int x = 0; x < 10; ++x) {
                game.board[Game::cellIndex(x, y)] = 2;
            }
        }
        game.clearedRows = {16, 17, 18, 19};
    }

    void drawSingle(PlayViews& views, LineClearEffect& effect)
    {
        GameRenderer::SingleBoardFrame f = single;
        f.lineClear = &effect;
        RecordingRenderer rec;
        views.single.render(rec, nullptr, f);
    }

    void drawCoop(PlayViews& views, Uint32 now)
    {
        RecordingRenderer rec;
        views.coop.render(rec, nullptr, coopFrame, now);
    }

    Game game{0};
    CoopGame coop{0};
    Font font; // never opened: the text goes through the fake painter
    FakeTextPainter text;
    GameRenderer::SingleBoardFrame single;
    CoopFrame coopFrame;
    LineClearEffect effectA;
    LineClearEffect effectB;
    PlayViews a;
    PlayViews b;
};

TEST_F(PlayViewsTest, TwoSetsShareNoState)
{
    clearFourRows();
    drawSingle(a, effectA);
    a.single.startSpawnTransition(&game, 1200, 1000, 1, 1200, 1000, 0.4f);
    drawCoop(a, 1000);

    EXPECT_TRUE(effectA.isActive());
    EXPECT_EQ(a.effects.sparkBursts.burstCount(), 1u);
    EXPECT_TRUE(a.effects.boardStarfieldInitialized);
    EXPECT_TRUE(a.single.spawnTransitionActive());
    EXPECT_GT(a.effects.divider.rect.w, 0.0f);
    EXPECT_TRUE(a.coop.smoothing(0).valid);

    EXPECT_FALSE(effectB.isActive());
    EXPECT_EQ(b.effects.sparkBursts.burstCount(), 0u);
    EXPECT_FALSE(b.effects.boardStarfieldInitialized);
    EXPECT_TRUE(b.effects.boardStarfield.getStars().empty());
    EXPECT_FALSE(b.single.spawnTransitionActive());
    EXPECT_FLOAT_EQ(b.effects.divider.rect.w, 0.0f);
    EXPECT_TRUE(b.effects.divider.sparks.empty());
    EXPECT_FALSE(b.coop.smoothing(0).valid);

    // The other set's first frame is a first frame of its own: its effect starts on the rows.
    drawSingle(b, effectB);
    EXPECT_TRUE(effectB.isActive());
    EXPECT_EQ(b.effects.sparkBursts.burstCount(), 1u);
    EXPECT_EQ(a.effects.sparkBursts.burstCount(), 1u);
}

// Within one set the two views draw from one star field, one divider and one burst list, so a
// burst thrown by the single board ages on in the co-op view.
TEST_F(PlayViewsTest, BothViewsOfASetShareTheirEffects)
{
    EXPECT_EQ(&a.single.effects(), &a.effects);
    EXPECT_EQ(&a.coop.effects(), &a.effects);

    clearFourRows();
    drawSingle(a, effectA);
    ASSERT_EQ(a.effects.sparkBursts.burstCount(), 1u);
    ASSERT_EQ(a.effects.boardStarfield.getWidth(), 380);
    const float sparkY = a.effects.sparkBursts.bursts()[0][0].y;
    const float starDepth = a.effects.boardStarfield.getStars().front().z;

    // The co-op view's first frame takes no time: the field is resized, its stars untouched.
    drawCoop(a, 1000);
    EXPECT_EQ(a.effects.boardStarfield.getWidth(), 340) << "the co-op half resizes the same field";
    ASSERT_EQ(a.effects.boardStarfield.getStars().size(), 180u);
    EXPECT_FLOAT_EQ(a.effects.boardStarfield.getStars().front().z, starDepth);
    EXPECT_GT(a.effects.divider.rect.w, 0.0f);

    drawCoop(a, 1016);
    ASSERT_EQ(a.effects.sparkBursts.burstCount(), 1u);
    EXPECT_LT(a.effects.sparkBursts.bursts()[0][0].y, sparkY) << "the co-op frame ages the same burst";
}

} // namespace
