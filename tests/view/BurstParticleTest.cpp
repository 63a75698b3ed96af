/*
 * Seeds std::rand, builds spark bursts and checks the starting range of every spark, then follows
 * the list that holds them. A burst goes in through add, update moves and ages its sparks, and it
 * leaves once they have faded or when newer bursts push it over the cap. Drawing is judged by the
 * operations a recording renderer collects. The last case reaches the same kind of list through
 * PlayEffects.
 */
#include "view/BurstParticle.h"

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "view/PlayEffects.h"
#include "view/RecordingRenderer.h"

namespace {

TEST(BurstParticleTest, BurstLeavesThePointUpwards)
{
    for (unsigned seed : {1u, 2u, 3u, 42u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const auto burst = makeSparkBurst(600, 560);
        ASSERT_GE(burst.size(), 30u);
        ASSERT_LE(burst.size(), 54u);
        for (const BurstParticle& p : burst) {
            EXPECT_FLOAT_EQ(p.x, 600);
            EXPECT_FLOAT_EQ(p.y, 560);
            EXPECT_FLOAT_EQ(p.life, 1);
            EXPECT_LT(p.vy, 0.0f); // -125 .. -55 degrees
            // The horizontal part is narrowed by 0.55, so dividing it out gives back the launch
            // speed, from 1.3 to 219 / 80 + 1.3 = 4.0375. The 1e-4 absorbs float rounding.
            const float speed = std::hypot(p.vx / 0.55f, p.vy);
            EXPECT_GE(speed, 1.3f - 1e-4f);
            EXPECT_LE(speed, 219.0f / 80 + 1.3f + 1e-4f);
            EXPECT_GE(p.size, 6);
            EXPECT_LT(p.size, 10);
            EXPECT_GE(p.decay, 0.0095f);
            EXPECT_GE(p.brightness, 0.65f);
            EXPECT_LT(p.brightness, 1.0f);
        }
    }
}

TEST(BurstParticleTest, BurstsFadeAndAreDropped)
{
    std::srand(5);
    SparkBursts bursts;
    bursts.add(makeSparkBurst(100, 100));
    ASSERT_EQ(bursts.burstCount(), 1u);
    const float startY = bursts.bursts()[0][0].y;
    bursts.update(1.0f / 60);
    EXPECT_LT(bursts.bursts()[0][0].y, startY);
    EXPECT_LT(bursts.bursts()[0][0].life, 1.0f);
    // The slowest spark lasts 1 / 0.0095 frames, under two seconds.
    for (int i = 0; i < 110; ++i) {
        // With the update above this makes 111 steps, more than the 105.3 the slowest spark needs.
        bursts.update(1.0f / 60);
    }
    EXPECT_EQ(bursts.burstCount(), 0u);
    EXPECT_EQ(bursts.particleCount(), 0u);
    // An empty burst is not kept.
    bursts.add({});
    EXPECT_EQ(bursts.burstCount(), 0u);
}

TEST(BurstParticleTest, ListIsCapped)
{
    std::srand(8);
    SparkBursts bursts;
    for (int i = 0; i < 20; ++i) {
        // The index serves as the burst's x, which tells below which bursts survived.
        bursts.add(makeSparkBurst(static_cast<float>(i), 0));
    }
    ASSERT_EQ(bursts.burstCount(), SparkBursts::maxBursts);
    // The oldest went first.
    EXPECT_FLOAT_EQ(bursts.bursts().front()[0].x, 20 - static_cast<float>(SparkBursts::maxBursts));
    EXPECT_FLOAT_EQ(bursts.bursts().back()[0].x, 19);
}

TEST(BurstParticleTest, DrawsEverySparkAndNothingWhenEmpty)
{
    std::srand(13);
    SparkBursts bursts;
    RecordingRenderer empty;
    bursts.draw(empty, nullptr);
    EXPECT_TRUE(empty.ops.empty());
    bursts.add(makeSparkBurst(50, 50));
    RecordingRenderer draw;
    bursts.draw(draw, nullptr);
    // A spark takes two fills, so a burst of 30 gives 60.
    EXPECT_EQ(draw.of(RecordingRenderer::Kind::Fill).size(), 2 * bursts.particleCount());
}

TEST(BurstParticleTest, SharedListTakesSpawnedBursts)
{
    PlayEffects effects;
    // One spawn more than the cap, so the last pass must drop a burst and keep the count.
    for (std::size_t i = 1; i <= SparkBursts::maxBursts + 1; ++i) {
        effects.spawnSparkBurst(600, 560);
        EXPECT_EQ(effects.sparkBursts.burstCount(), std::min(i, SparkBursts::maxBursts));
    }
    EXPECT_FLOAT_EQ(effects.sparkBursts.bursts().back().front().x, 600);
    EXPECT_FLOAT_EQ(effects.sparkBursts.bursts().back().front().y, 560);
}

} // namespace
