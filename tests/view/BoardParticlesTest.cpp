/*
 * Drives the drifting motes, the debris and the hard-drop dust of BoardParticles frame by frame,
 * with seeded generators so that each run repeats. A RecordingRenderer takes the place of the
 * screen and keeps the draw calls for inspection. Motes live in board coordinates and turn into
 * debris when their life ends, while debris lives in canvas coordinates. The last case runs
 * everything together with the spark bursts to show that the lists stay bounded.
 */
#include "view/BoardParticles.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "game/Game.h"
#include "view/BurstParticle.h"
#include "view/RecordingRenderer.h"

namespace {

using Kind = RecordingRenderer::Kind;

// The board of a 1200 x 1000 canvas at scale 1. dtMs is passed on as given, while dt is in seconds
// and capped at 0.033, so a long frame ages particles by its full length but moves time-stepped
// effects by a limited amount.
ParticleFrame canvasFrame(float dtMs)
{
    ParticleFrame f;
    f.boardX = 410;
    f.boardY = 180;
    f.boardW = 380;
    f.boardH = 760;
    f.cell = 38;
    f.dtMs = dtMs;
    f.dt = std::clamp(dtMs / 1000.0f, 0.0f, 0.033f);
    return f;
}

TEST(BoardParticlesTest, PausedMakesNoMotesButExistingOnesAge)
{
    std::mt19937 rng(7);
    BoardParticles p;
    RecordingRenderer draw;
    ParticleFrame f = canvasFrame(16);
    // Ten frames make 160 ms, which is less than the shortest mote life of 350 ms, so the first
    // mote is still alive for the ageing check below.
    for (int i = 0; i < 10; ++i) {
        p.stepMotes(draw, nullptr, f, rng);
    }
    ASSERT_FALSE(p.motes.empty());
    const float accumulator = p.spawnAccumulator;
    const float life = p.motes.front().life;
    const std::size_t count = p.motes.size();

    f.paused = true;
    p.stepMotes(draw, nullptr, f, rng);
    // Pausing must freeze the accumulator. If it kept growing, the first frame after the pause
    // would release the whole backlog at once.
    EXPECT_FLOAT_EQ(p.spawnAccumulator, accumulator);
    EXPECT_LE(p.motes.size(), count);
    EXPECT_FLOAT_EQ(p.motes.front().life, life - 16);

    // No burst of motes follows a long pause.
    for (int i = 0; i < 200; ++i) {
        // 200 frames of 16 ms are 3200 ms, well past the longest mote life of 900 ms.
        p.stepMotes(draw, nullptr, f, rng);
    }
    EXPECT_TRUE(p.motes.empty());
    f.paused = false;
    p.stepMotes(draw, nullptr, f, rng);
    EXPECT_LE(p.motes.size(), 1u);
}

TEST(BoardParticlesTest, OneMoteAtMostPerShortFrame)
{
    std::mt19937 rng(3);
    BoardParticles p;
    RecordingRenderer draw;
    const ParticleFrame f = canvasFrame(33);
    std::size_t before = 0;
    for (int i = 0; i < 100; ++i) {
        p.stepMotes(draw, nullptr, f, rng);
        // An upper bound rather than an exact count, because motes may expire in the same step
        // that spawns one.
        EXPECT_LE(p.motes.size(), before + 1);
        before = p.motes.size();
    }
}

TEST(BoardParticlesTest, WithoutAttractorMotesComeFromTheEdgeBands)
{
    std::mt19937 rng(11);
    const ParticleFrame f = canvasFrame(16);
    // The bands outside the board are one cell wide.
    const float m = 38;
    int inTopRows = 0;
    for (int i = 0; i < 2000; ++i) {
        const DriftParticle mote = BoardParticles::makeMote(f, rng);
        const bool left = mote.x <= 0 && mote.x >= -m;
        const bool right = mote.x >= f.boardW && mote.x <= f.boardW + m;
        const bool above = mote.y <= 0 && mote.y >= -m;
        const bool below = mote.y >= f.boardH && mote.y <= f.boardH + m;
        const bool topRows = mote.x >= 0 && mote.x <= f.boardW && mote.y >= 0 && mote.y <= 2 * f.cell;
        EXPECT_TRUE(left || right || above || below || topRows) << mote.x << ", " << mote.y;
        // A mote exactly on an edge satisfies two conditions, so it is counted for the top rows
        // only when no outer band claims it.
        inTopRows += topRows && !(left || right || above || below);
        EXPECT_GE(mote.life, 350);
        EXPECT_LE(mote.life, 900);
        EXPECT_FLOAT_EQ(mote.life, mote.maxLife);
        EXPECT_LE(std::abs(mote.vy), 60 * 0.25f);
    }
    // About 30 % start in the top two rows.
    EXPECT_GT(inTopRows, 450);
    // The expected count is 2000 x 0.3 = 600, and the margin of 150 on either side is several
    // times the random spread.
    EXPECT_LT(inTopRows, 750);
}

TEST(BoardParticlesTest, ExpiredMoteBreaksIntoDebris)
{
    std::mt19937 rng(5);
    BoardParticles p;
    DriftParticle mote;
    mote.x = 10;
    mote.y = 20;
    // Shorter than the 16 ms frame, so this one step ends the mote.
    mote.life = 5;
    mote.maxLife = 500;
    mote.size = 4;
    mote.colour = {255, 230, 180, 255};
    p.motes.push_back(mote);
    ParticleFrame f = canvasFrame(16);
    // Paused, so no new mote can appear and hide the expired one's removal.
    f.paused = true;
    RecordingRenderer draw;
    p.stepMotes(draw, nullptr, f, rng);

    EXPECT_TRUE(p.motes.empty());
    EXPECT_TRUE(draw.ops.empty()); // its last frame draws nothing
    ASSERT_GE(p.debris.size(), 4u);
    ASSERT_LE(p.debris.size(), 8u);
    for (const DebrisParticle& d : p.debris) {
        // The mote's board position (10, 20) is shifted by the board origin (410, 180) to the
        // canvas position (420, 200).
        EXPECT_NEAR(d.x, 420, 2);
        EXPECT_NEAR(d.y, 200, 2);
        EXPECT_FLOAT_EQ(d.size, 2);
        EXPECT_EQ(d.colour.g, 230);
    }
    // Debris falls and fades out within its life.
    for (int i = 0; i < 40; ++i) {
        // 40 frames of 16 ms give the debris 640 ms to disappear.
        p.stepDebris(draw, nullptr, f);
    }
    EXPECT_TRUE(p.debris.empty());
}

TEST(BoardParticlesTest, HardDropDustOncePerDrop)
{
    std::mt19937 rng(9);
    BoardParticles p;
    Game game(0);
    game.hardDrops = 3;
    game.hardDropEffectMs = 300;
    // Column 12 lies outside the ten columns of the well. The other three cells throw four crumbs
    // each, which makes the 12 expected below.
    game.hardDropCells = {{4, 19}, {5, 19}, {4, 18}, {12, 3}};
    // Only this landed cell has a value on the board. The others stay empty and so show the
    // fallback colour.
    game.board[Game::cellIndex(4, 19)] = 4; // S: green raised to (30, 255, 30)
    const std::array<float, 20> shift{};
    const ParticleFrame f = canvasFrame(16);

    p.spawnHardDropDust(game, f, shift, rng);
    ASSERT_EQ(p.debris.size(), 12u); // the cell outside the well throws nothing
    EXPECT_EQ(p.lastHardDrops, 3);
    const DebrisParticle& crumb = p.debris.front();
    EXPECT_EQ(crumb.colour.r, 30);
    EXPECT_EQ(crumb.colour.g, 255);
    EXPECT_EQ(crumb.colour.b, 30);
    // The crumb starts around the middle of column 4, at 4.5 x 38 + 410 = 581, within a fifth of a
    // cell.
    EXPECT_NEAR(crumb.x, 4.5f * 38 + 410, 0.2f * 38);
    EXPECT_GT(crumb.vy, 0.0f);
    EXPECT_LT(crumb.vy, 0.07f);
    // An empty landed cell uses the warm default raised by 30.
    EXPECT_EQ(p.debris[4].colour.g, 250);
    // Index 4 is the first crumb of the second cell, as each cell adds four in a row.
    EXPECT_EQ(p.debris[4].colour.b, 210);

    // The same drop seen again, a count left from an earlier game, or no glow: nothing.
    p.spawnHardDropDust(game, f, shift, rng);
    EXPECT_EQ(p.debris.size(), 12u);
    game.hardDrops = 4;
    game.hardDropEffectMs = 0;
    p.spawnHardDropDust(game, f, shift, rng);
    EXPECT_EQ(p.debris.size(), 12u);
    // A drop without glow is not recorded either, so the remembered count stays at 3.
    EXPECT_EQ(p.lastHardDrops, 3);
}

TEST(BoardParticlesTest, MotesDrawFadingSquaresInsideTheirLife)
{
    std::mt19937 rng(1);
    BoardParticles p;
    DriftParticle mote;
    mote.x = 100;
    mote.y = 50;
    mote.life = 400;
    mote.maxLife = 800;
    mote.size = 4;
    mote.phase = 1.5707963f - 8 * 0.016f; // sin = 1 after this frame's twinkle step
    p.motes.push_back(mote);
    ParticleFrame f = canvasFrame(16);
    f.paused = true;
    RecordingRenderer draw;
    p.stepMotes(draw, nullptr, f, rng);
    const auto fills = draw.of(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    // alpha = (0.5 + 0.5) x 384 / 800.
    EXPECT_EQ(fills[0].color.a, static_cast<int>(384.0f / 800.0f * 255.0f));
    // The size stays at 4 while the mote fades; only its alpha changes.
    EXPECT_FLOAT_EQ(fills[0].rect.w, 4);
}

// A minute of play at 60 fps with a hard drop every half second and a four-row clear's spark
// burst every second: every list stays small.
TEST(BoardParticlesTest, StayBoundedOverAMinute)
{
    std::mt19937 rng(2024);
    // The spark bursts are not handed rng, so the C generator is seeded too.
    std::srand(99);
    BoardParticles p;
    SparkBursts bursts;
    Game game(0);
    game.hardDropEffectMs = 320;
    game.hardDropCells = {{3, 19}, {4, 19}, {5, 19}, {6, 19}};
    const std::array<float, 20> shift{};
    RecordingRenderer draw;
    std::size_t maxMotes = 0, maxDebris = 0, maxBursts = 0, maxSparks = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        ParticleFrame f = canvasFrame(1000.0f / 60.0f);
        // The attractor is on for one second and off for the next, so both ways of spawning motes
        // are exercised.
        f.attractorActive = frame % 120 < 60;
        if (frame % 30 == 0) {
            // Raising the counter is what makes spawnHardDropDust see a new drop. The cells and
            // the glow time stay the same throughout.
            ++game.hardDrops;
        }
        if (frame % 60 == 0) {
            bursts.add(makeSparkBurst(f.boardX + f.boardW / 2, f.boardY + f.boardH / 2));
        }
        p.stepMotes(draw, nullptr, f, rng);
        p.spawnHardDropDust(game, f, shift, rng);
        p.stepDebris(draw, nullptr, f);
        bursts.update(f.dt);
        // The recorder keeps every call, so over 3600 frames it would grow without need.
        draw.ops.clear();
        maxMotes = std::max(maxMotes, p.motes.size());
        maxDebris = std::max(maxDebris, p.debris.size());
        maxBursts = std::max(maxBursts, bursts.burstCount());
        maxSparks = std::max(maxSparks, bursts.particleCount());
    }
    EXPECT_LE(maxMotes, 16u);
    EXPECT_LE(maxDebris, 120u);
    EXPECT_LE(maxBursts, 3u);
    // A burst has at most 54 sparks, so the bound on sparks follows from the bound on bursts.
    EXPECT_LE(maxSparks, 3u * 54u);
}

} // namespace
