/*
 * Checks where motes start, how they age, burst and get drawn, and that their number stays
 * bounded. Start positions are sampled thousands of times from makeMote with a fixed seed and
 * compared as shares, while the other tests push frames through updateDriftParticles and read the
 * half's lists or the recorded fills. Mote positions are relative to the half's top left corner;
 * the half's canvas x is passed separately on each update.
 */
#include "view/CoopMotes.h"

#include <cmath>

#include <gtest/gtest.h>

#include "view/RecordingRenderer.h"

namespace {

using Kind = RecordingRenderer::Kind;

// The left half of the 1200 x 1000 canvas.
CoopMotes::Frame canvasFrame(float dtMs, bool paused = false)
{
    CoopMotes::Frame f;
    f.cell = 34;
    f.halfW = 340;
    f.wellH = 680;
    f.wellY = 220;
    f.dtMs = dtMs;
    // dt is in seconds and capped, while dtMs is not: 16 ms gives 0.016, but 50 ms would give
    // 0.033 beside a dtMs of 50.
    f.dt = std::min(dtMs / 1000.0f, 0.033f);
    f.paused = paused;
    return f;
}

TEST(CoopMotesTest, WithoutACentroidMotesComeFromTheBandsAroundTheHalf)
{
    std::mt19937 rng(5);
    const CoopMotes::Frame f = canvasFrame(16);
    int left = 0, right = 0, above = 0, topRows = 0, below = 0;
    const int n = 5000;
    for (int i = 0; i < n; ++i) {
        const DriftParticle m = CoopMotes::makeMote(f, std::nullopt, rng);
        if (m.x < 0) {
            ++left;
        } else if (m.x > 340) {
            ++right;
        } else if (m.y < 0) {
            ++above;
        } else if (m.y > 680) {
            ++below;
        } else {
            ASSERT_LE(m.y, 68) << "inside the half only in the top two rows";
            ++topRows;
        }
    }
    // Bands of 20 / 20 / 20 / 30 / 10 %; the corner parts of the above and below bands that lie
    // beside the half count as left or right here.
    EXPECT_NEAR(topRows / double(n), 0.30, 0.03);
    // The above and below bands hold 0.30 together and are 340 + 2 * 34 = 408 wide. Of that, 68
    // lies beside the half, which adds 0.05 and makes 0.45.
    EXPECT_NEAR((left + right) / double(n), 0.40 + 0.30 * 68 / 408, 0.03);
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
}

TEST(CoopMotesTest, WithACentroidTwoInThreeStartNearThePiece)
{
    std::mt19937 rng(9);
    const CoopMotes::Frame f = canvasFrame(16);
    const SDL_FPoint centroid{170, 340};
    int near = 0;
    const int n = 5000;
    for (int i = 0; i < n; ++i) {
        const DriftParticle m = CoopMotes::makeMote(f, centroid, rng);
        // The box reaches 40.8 each way, so y runs from 299.2 to 380.8. A mote from the bands of
        // the previous test lies outside the half or above y = 68, so it could not be counted here
        // by chance.
        if (std::abs(m.x - 170) <= 1.2f * 34 && std::abs(m.y - 340) <= 1.2f * 34) {
            ++near;
        }
    }
    EXPECT_NEAR(near / double(n), 0.65, 0.03);
}

TEST(CoopMotesTest, NearAPieceAtTheEdgeTheyStayWithinTwoCellsOfTheHalf)
{
    std::mt19937 rng(2);
    const CoopMotes::Frame f = canvasFrame(16);
    for (int i = 0; i < 500; ++i) {
        // The centroid sits on the half's bottom left corner, so the left and lower limits are the
        // ones at risk.
        const DriftParticle m = CoopMotes::makeMote(f, SDL_FPoint{0, 680}, rng);
        EXPECT_GE(m.x, -68);
        EXPECT_LE(m.y, 680 + 68);
    }
}

TEST(CoopMotesTest, PauseStopsTheSpawningOnly)
{
    CoopMotes motes;
    motes.rng.seed(4);
    RecordingRenderer draw;
    CoopMotes::Half& half = motes.halves[1];
    // Twelve frames make 192 ms. At least one mote must exist by then, because front() is read
    // below.
    for (int i = 0; i < 12; ++i) {
        motes.updateDriftParticles(draw, half, canvasFrame(16), std::nullopt, 610);
    }
    ASSERT_FALSE(half.motes.empty());
    EXPECT_TRUE(motes.halves[0].motes.empty()) << "each half keeps its own list";
    const std::size_t count = half.motes.size();
    const float accumulator = half.spawnAccumulator;
    const float life = half.motes.front().life;

    motes.updateDriftParticles(draw, half, canvasFrame(33, true), std::nullopt, 610);
    EXPECT_FLOAT_EQ(half.spawnAccumulator, accumulator);
    EXPECT_EQ(half.motes.size(), count);
    EXPECT_FLOAT_EQ(half.motes.front().life, life - 33);
}

TEST(CoopMotesTest, AMoteExpiringWhilePausedBurstsIntoDebrisAtItsHalf)
{
    CoopMotes motes;
    CoopMotes::Half& half = motes.halves[1];
    DriftParticle m;
    m.x = 100;
    m.y = 50;
    // Less than the 16 ms frame, so the single update below ends this mote.
    m.life = 10;
    m.maxLife = 500;
    m.size = 4;
    half.motes.push_back(m);
    RecordingRenderer draw;
    // Pausing keeps new motes out, so an empty list afterwards shows that this mote was removed.
    CoopMotes::Frame f = canvasFrame(16, true);
    f.dtMs = 16;
    f.dt = 0.0f; // debris moves by dtMs; keep it where it was made for the check
    motes.updateDriftParticles(draw, half, f, std::nullopt, 610);
    EXPECT_TRUE(half.motes.empty());
    ASSERT_GE(half.debris.size(), 4u);
    ASSERT_LE(half.debris.size(), 8u);
    for (const DebrisParticle& d : half.debris) {
        // Absolute canvas units: the half's corner plus the mote's place, give or take the
        // fragment's first step.
        EXPECT_NEAR(d.x, 610 + 100, 2 + 120 * 16);
        EXPECT_NEAR(d.size, 2, 1e-6);
        EXPECT_EQ(d.life, d.maxLife - 16) << "aged in the same frame";
    }
}

TEST(CoopMotesTest, MotesAreDrawnRelativeToTheirHalf)
{
    CoopMotes motes;
    CoopMotes::Half& half = motes.halves[0];
    DriftParticle m;
    m.x = 20;
    m.y = 30;
    m.life = 400;
    m.maxLife = 400;
    m.size = 4;
    m.phase = 3.14159265f / 2 - 8 * 0.016f; // sin = 1 after this frame's twinkle
    half.motes.push_back(m);
    RecordingRenderer draw;
    CoopMotes::Frame f = canvasFrame(16, true);
    motes.updateDriftParticles(draw, half, f, std::nullopt, 250);
    const auto fills = draw.of(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    // The position is the mote's centre: half its size comes off each coordinate, giving 268 and
    // 248.
    EXPECT_FLOAT_EQ(fills[0].rect.x, 250 + 20 - 2);
    EXPECT_FLOAT_EQ(fills[0].rect.y, 220 + 30 - 2);
    // Life drops from 400 to 384 before drawing, and 0.96 * 255 = 244.8 is cut to 244.
    EXPECT_EQ(fills[0].color.a, static_cast<int>(384.0f / 400.0f * 255.0f));
}

TEST(CoopMotesTest, StayBoundedOverAMinute)
{
    CoopMotes motes;
    RecordingRenderer draw;
    std::size_t most = 0;
    for (int frame = 0; frame < 3600; ++frame) {
        draw.ops.clear();
        for (int h = 0; h < 2; ++h) {
            motes.updateDriftParticles(draw, motes.halves[static_cast<std::size_t>(h)], canvasFrame(16.7f),
                                       SDL_FPoint{170, 300}, h == 0 ? 250.0f : 610.0f);
        }
        // Taken after each frame to catch the peak, with debris included because one expiring mote
        // leaves several fragments.
        most = std::max(most, motes.halves[0].motes.size() + motes.halves[0].debris.size());
    }
    EXPECT_LT(most, 80u);
}

} // namespace
