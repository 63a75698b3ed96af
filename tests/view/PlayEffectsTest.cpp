#include "view/PlayEffects.h"

#include <gtest/gtest.h>

namespace {

// The board field is empty until the first play frame fills it for its well; later frames only
// resize it, so the stars live on from one well (or view) to the next.
TEST(PlayEffectsTest, BoardStarfieldFillsOnTheFirstFrameThenOnlyResizes)
{
    PlayEffects effects;
    EXPECT_FALSE(effects.boardStarfieldInitialized);
    EXPECT_TRUE(effects.boardStarfield.getStars().empty());

    effects.stepBoardStarfield(380, 760, 0.0f);
    EXPECT_TRUE(effects.boardStarfieldInitialized);
    ASSERT_EQ(effects.boardStarfield.getStars().size(), 180u);
    EXPECT_EQ(effects.boardStarfield.getWidth(), 380);
    EXPECT_EQ(effects.boardStarfield.getHeight(), 760);
    const float firstDepth = effects.boardStarfield.getStars().front().z;

    // The co-op half is narrower: the same stars, another size.
    effects.stepBoardStarfield(340, 680, 0.0f);
    ASSERT_EQ(effects.boardStarfield.getStars().size(), 180u);
    EXPECT_FLOAT_EQ(effects.boardStarfield.getStars().front().z, firstDepth);
    EXPECT_EQ(effects.boardStarfield.getWidth(), 340);
    EXPECT_EQ(effects.boardStarfield.getHeight(), 680);
}

} // namespace
