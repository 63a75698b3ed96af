/*
 * Exercises the SpaceWarp star tunnel with tables of fixed inputs and with long simulated flights.
 * Most tests build their own warp, let init set the size and create the stars, choose a flight
 * mode, then step update and read the state back through getters. Several overwrite stars through
 * the mutable list from getStars, which turns a random field into a predictable one for a single
 * step. Values drawn at random are checked by range over many repeats. The last test renders into
 * a software target and counts lit pixels.
 */
#include "view/SpaceWarp.h"

#include <cmath>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "graphics/SoftwareTarget.h"

namespace {

// The shorter side keeps a spread of 1.45 and the longer one grows with the aspect ratio: 800x1200
// gives 1.45 x 1200 / 800 = 2.175 vertically. Sizes below 1 are raised to 1, so {0, -5} acts as a
// 1x1 square and the ratio stays defined.
TEST(SpaceWarp, ResizeTable)
{
    struct Row
    {
        int w, h;
        int ew, eh;
        float spreadX, spreadY;
    };
    const Row rows[] = {
        {1200, 1000, 1200, 1000, 1.45f * 1.2f, 1.45f},
        {800, 1200, 800, 1200, 1.45f, 2.175f},
        {1920, 1080, 1920, 1080, 1.45f * 1920.0f / 1080.0f, 1.45f},
        {1000, 1000, 1000, 1000, 1.45f, 1.45f},
        {0, -5, 1, 1, 1.45f, 1.45f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.w << "x" << r.h);
        SpaceWarp warp;
        warp.resize(r.w, r.h);
        EXPECT_EQ(warp.getWidth(), r.ew);
        EXPECT_EQ(warp.getHeight(), r.eh);
        EXPECT_FLOAT_EQ(warp.getCentreX(), r.ew * 0.5f);
        EXPECT_FLOAT_EQ(warp.getCentreY(), r.eh * 0.5f);
        // The focal value follows the longer side, so 1200x1000 and 800x1200 both expect 122.85 x
        // 1200 = 147420.
        EXPECT_FLOAT_EQ(warp.getFocal(), 122.85f * static_cast<float>(std::max(r.ew, r.eh)));
        const SpaceWarp::Spread spread = warp.spreadFor(SpaceWarp::kSpread);
        EXPECT_NEAR(spread.x, r.spreadX, 1e-5f);
        EXPECT_NEAR(spread.y, r.spreadY, 1e-5f);
    }
}

TEST(SpaceWarp, SetModeTable)
{
    struct Row
    {
        WarpMode mode;
        float speed, driftX, driftY;
    };
    const Row rows[] = {
        {WarpMode::Forward, 1.0f, 0.0f, 0.0f},
        {WarpMode::BankLeft, 1.05f, -0.85f, 0.0f},
        {WarpMode::BankRight, 1.05f, 0.85f, 0.0f},
        {WarpMode::Reverse, -0.6f, 0.0f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.mode));
        SpaceWarp warp;
        warp.init(1200, 1000, 10);
        // Engaged first so that the isAutopilot check below shows setMode switching it off, not a
        // flag that was false from the start.
        warp.engageAutopilot();
        warp.setMode(r.mode);
        EXPECT_EQ(warp.getMode(), r.mode);
        EXPECT_FALSE(warp.isAutopilot());
        EXPECT_FLOAT_EQ(warp.getSpeedMul(), r.speed);
        EXPECT_FLOAT_EQ(warp.getDriftX(), r.driftX);
        EXPECT_FLOAT_EQ(warp.getDriftY(), r.driftY);
    }
    // Any other value only stores the mode and turns the autopilot off.
    for (WarpMode other : {WarpMode::Autopilot, static_cast<WarpMode>(9)}) {
        SpaceWarp warp;
        // Bank left plants a recognisable speed and drift. Finding 1.05 and -0.85 at the end shows
        // that engageAutopilot changes targets and leaves the current values alone, and that the
        // later setMode does not reset them either.
        warp.setMode(WarpMode::BankLeft);
        warp.engageAutopilot();
        warp.setMode(other);
        EXPECT_EQ(warp.getMode(), other);
        EXPECT_FALSE(warp.isAutopilot());
        EXPECT_FLOAT_EQ(warp.getSpeedMul(), 1.05f);
        EXPECT_FLOAT_EQ(warp.getDriftX(), -0.85f);
    }
}

TEST(SpaceWarp, InitAndAutopilotTargets)
{
    SpaceWarp warp;
    EXPECT_TRUE(warp.getStars().empty());
    warp.init(1200, 1000, 420);
    EXPECT_EQ(warp.getStars().size(), 420u);
    EXPECT_TRUE(warp.getComets().empty());
    EXPECT_GE(warp.getCometTimer(), 2.8f);
    EXPECT_LE(warp.getCometTimer(), 6.5f);
    // The targets are random, so 200 draws are taken to meet both kinds of manoeuvre and the edges
    // of their ranges.
    for (int i = 0; i < 200; ++i) {
        warp.engageAutopilot();
        EXPECT_TRUE(warp.isAutopilot());
        EXPECT_EQ(warp.getMode(), WarpMode::Autopilot);
        // The hold time tells the two kinds apart. From 3.5 s up it is a nearly straight cruise;
        // below that it is a bank, whose sideways drift must be at least 0.7 in either direction.
        const bool cruise = warp.getHold() >= 3.5f;
        if (cruise) {
            EXPECT_LE(warp.getHold(), 7.5f);
            EXPECT_GE(warp.getTargetSpeed(), 0.95f);
            EXPECT_LE(warp.getTargetSpeed(), 1.12f);
            EXPECT_LE(std::fabs(warp.getTargetDriftX()), 0.18f);
            EXPECT_LE(std::fabs(warp.getTargetDriftY()), 0.12f);
        } else {
            EXPECT_GE(warp.getHold(), 1.0f);
            EXPECT_GE(warp.getTargetSpeed(), 0.9f);
            EXPECT_LE(warp.getTargetSpeed(), 1.1f);
            EXPECT_GE(std::fabs(warp.getTargetDriftX()), 0.7f);
            EXPECT_LE(std::fabs(warp.getTargetDriftX()), 1.35f);
            EXPECT_LE(std::fabs(warp.getTargetDriftY()), 0.35f);
        }
    }
}

// The magnitude is kept at 0.01 or more while the sign survives: -0.005 becomes -0.01. Both zeros
// count as forward, so -0.0 must give +0.01, which a test of the sign bit would get wrong.
TEST(SpaceWarp, EffectiveSpeedKeepsAFloor)
{
    struct Row
    {
        float mul, eff;
    };
    for (Row r : {Row{0.0f, 0.01f}, Row{-0.0f, 0.01f}, Row{0.005f, 0.01f}, Row{-0.005f, -0.01f}, Row{-0.6f, -0.6f},
                  Row{1.05f, 1.05f}}) {
        SCOPED_TRACE(r.mul);
        EXPECT_FLOAT_EQ(SpaceWarp::effectiveSpeed(r.mul), r.eff);
    }
}

TEST(SpaceWarp, NothingHappensWithoutStars)
{
    SpaceWarp warp;
    // Ten seconds is longer than the longest comet wait of 6.5 s, so a running timer would have
    // fired here. With no stars, update has to leave the timer at 0.
    warp.update(10.0f);
    EXPECT_TRUE(warp.getComets().empty());
    EXPECT_FLOAT_EQ(warp.getCometTimer(), 0.0f);
}

TEST(SpaceWarp, ReverseStarAtFarEndComesBackNearTheCamera)
{
    SpaceWarp warp;
    warp.init(1200, 1000, 50);
    warp.setMode(WarpMode::Reverse);
    // One step takes z from 319 to 331, beyond the 320 that the drift test uses as full depth, so
    // every star must be placed again, close to the camera.
    for (WarpStar& s : warp.getStars()) {
        s.z = 319.0f;
        s.speed = 200.0f;
    }
    warp.update(0.1f); // z grows by 200 x 0.6 x 0.1 = 12
    for (const WarpStar& s : warp.getStars()) {
        EXPECT_GE(s.z, 2.25f);
        EXPECT_LE(s.z, 26.0f);
    }
}

TEST(SpaceWarp, BankLeftDriftsNearStarsFaster)
{
    SpaceWarp warp;
    warp.init(1200, 1000, 2);
    warp.setMode(WarpMode::BankLeft);
    WarpStar& nearStar = warp.getStars()[0];
    WarpStar& farStar = warp.getStars()[1];
    nearStar.x = -0.05f;
    nearStar.y = 0.05f;
    nearStar.z = 40.0f;
    nearStar.speed = 120.0f;
    // This copies the whole star, so the two differ in depth alone and any difference in sideways
    // movement comes from z.
    farStar = nearStar;
    farStar.z = 300.0f;
    const float dt = 0.01f;
    warp.update(dt);
    // Drift uses the depth after the move. The near star ends at 40 - 1.26 = 38.74, has a nearness
    // of about 0.879 and shifts by about -0.0123; the far one ends at 298.74 and shifts by about
    // -0.0037.
    auto expectedDx = [&](float zAfter) {
        const float nearness = 1.0f - zAfter / 320.0f;
        return -0.85f * dt * (nearness * 1.25f + 0.35f);
    };
    const float zNear = 40.0f - dt * 120.0f * 1.05f;
    const float zFar = 300.0f - dt * 120.0f * 1.05f;
    // Depth is asserted first because a respawned star would have a random z, and the drift checks
    // below would then mean nothing.
    ASSERT_NEAR(warp.getStars()[0].z, zNear, 1e-4f);
    ASSERT_NEAR(warp.getStars()[1].z, zFar, 1e-4f);
    EXPECT_NEAR(warp.getStars()[0].x - (-0.05f), expectedDx(zNear), 1e-6f);
    EXPECT_NEAR(warp.getStars()[1].x - (-0.05f), expectedDx(zFar), 1e-6f);
    EXPECT_LT(warp.getStars()[0].x, warp.getStars()[1].x);
}

TEST(SpaceWarp, StarAtTheCentreIsRespawned)
{
    SpaceWarp warp;
    warp.init(1200, 1000, 1);
    WarpStar& s = warp.getStars()[0];
    // A star exactly on the axis has no direction to fly outwards. Depth 300 and a step of 1 ms
    // keep z well within its range, so the respawn has to come from the central position.
    s.x = 0.0f;
    s.y = 0.0f;
    s.z = 300.0f;
    s.speed = 120.0f;
    warp.update(0.001f);
    const WarpStar& after = warp.getStars()[0];
    EXPECT_FALSE(after.x == 0.0f && after.y == 0.0f) << "placed anew, outside the central hole";
}

struct ModeCase
{
    const char* name;
    // Chooses engageAutopilot over setMode, because setMode(WarpMode::Autopilot) stores the mode
    // but leaves the autopilot off.
    bool autopilot;
    WarpMode mode;
};

// Long runs of each flight mode keep every star and comet inside the tunnel's ranges.
TEST(SpaceWarp, LongRunInvariantsOfEachMode)
{
    const ModeCase cases[] = {
        {"forward", false, WarpMode::Forward},      {"bank left", false, WarpMode::BankLeft},
        {"bank right", false, WarpMode::BankRight}, {"reverse", false, WarpMode::Reverse},
        {"autopilot", true, WarpMode::Autopilot},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpaceWarp warp;
        warp.init(1200, 1000, 420);
        if (c.autopilot) {
            warp.engageAutopilot();
        } else {
            warp.setMode(c.mode);
        }
        // The run lasts 2400 frames, or 40 s. With the longest waits, six comets need 39 s, hence
        // at least 6; with the shortest, 14 need 39.2 s, so a limit of 15 leaves one spare.
        int cometsSpawned = 0;
        for (int frame = 0; frame < 60 * 40; ++frame) {
            const float timerBefore = warp.getCometTimer();
            warp.update(1.0f / 60.0f);
            // The timer counts down, so a rise within one update means that it ran out and was
            // drawn again. Counting rises also catches comets that are gone before the list can be
            // read.
            if (warp.getCometTimer() > timerBefore) {
                ++cometsSpawned;
                EXPECT_GE(warp.getCometTimer(), 2.8f);
                EXPECT_LE(warp.getCometTimer(), 6.5f);
            }
            // ASSERT macros leave the test at the first bad value, which avoids a flood of reports
            // from 420 stars over 2400 frames.
            for (const WarpStar& s : warp.getStars()) {
                ASSERT_GE(s.z, SpaceWarp::kMinZ - 1.0f);
                ASSERT_LE(s.z, SpaceWarp::kMaxZ);
                ASSERT_GE(s.brightness, 0.85f);
                ASSERT_LE(s.brightness, 1.15f);
                ASSERT_GE(s.speed, 120.0f);
                ASSERT_LE(s.speed, 280.0f);
                ASSERT_GE(s.curX, -SpaceWarp::kMargin - 0.01f);
                ASSERT_LE(s.curX, 1200 + SpaceWarp::kMargin + 0.01f);
                ASSERT_GE(s.curY, -SpaceWarp::kMargin - 0.01f);
                ASSERT_LE(s.curY, 1000 + SpaceWarp::kMargin + 0.01f);
                // Bounds the streak between the previous and current screen positions to 36
                // pixels, with a little room for rounding. A respawn that kept the old previous
                // point would show up here as a long line.
                ASSERT_LE(std::hypot(s.curX - s.prevX, s.curY - s.prevY), 36.01f);
            }
            for (const WarpComet& k : warp.getComets()) {
                // Expired comets must be removed within the same update, so none with zero life
                // may be seen between frames.
                ASSERT_GT(k.life, 0.0f);
                ASSERT_LE(k.life, k.maxLife);
                ASSERT_GT(k.z, SpaceWarp::kMinZ);
                ASSERT_LE(std::hypot(k.curX - k.prevX, k.curY - k.prevY), k.maxTrail + 0.01f);
                ASSERT_EQ(k.blue, 255);
                ASSERT_GE(k.red, 220);
            }
        }
        // The first after 2.8 to 6.5 s, then one every 2.8 to 6.5 s (those off screen vanish at once).
        EXPECT_GE(cometsSpawned, 6);
        EXPECT_LE(cometsSpawned, 15);
        if (c.autopilot) {
            // Autopilot targets lie between 0.9 and 1.12. The wider bounds check that the current
            // speed stays close to them and does not overshoot far.
            EXPECT_GT(warp.getSpeedMul(), 0.85f);
            EXPECT_LT(warp.getSpeedMul(), 1.15f);
            EXPECT_LE(std::fabs(warp.getDriftX()), 1.35f);
        }
    }
}

TEST(SpaceWarp, ReverseMovesStarsAway)
{
    SpaceWarp warp;
    warp.init(1200, 1000, 420);
    warp.setMode(WarpMode::Reverse);
    int receded = 0, total = 0;
    for (int frame = 0; frame < 120; ++frame) {
        std::vector<float> before;
        for (const WarpStar& s : warp.getStars()) {
            before.push_back(s.z);
        }
        warp.update(1.0f / 60.0f);
        // Compares by index, so update has to replace a respawned star in its own slot and keep
        // the order of the list.
        for (size_t i = 0; i < before.size(); ++i) {
            ++total;
            receded += warp.getStars()[i].z > before[i];
        }
    }
    // A star that reaches the far end returns near the camera and its z falls. The tenth left
    // over, 5040 of 50400 comparisons, allows for those returns.
    EXPECT_GT(receded, total * 9 / 10);
}

TEST(SpaceWarp, DrawnGreysStayInRangeAndAlphaZeroLeavesOnlyComets)
{
    graphics_test::SoftwareTarget target(1200, 1000, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(target.get(), nullptr);
    // Clears to opaque black, draws one frame and returns the number of lit pixels. outOfRange
    // receives how many of them have unequal colour channels and is reset on each call.
    auto clearAndCount = [&](SpaceWarp& warp, float alpha, int& outOfRange) {
        SDL_SetRenderDrawBlendMode(target.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target.get(), 0, 0, 0, 255);
        SDL_RenderClear(target.get());
        SDL_SetRenderDrawBlendMode(target.get(), SDL_BLENDMODE_BLEND);
        warp.draw(target.get(), alpha);
        // Starts as a different mode, so a failed query cannot pass for a restored one.
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(target.get(), &mode);
        EXPECT_EQ(mode, SDL_BLENDMODE_BLEND) << "the caller's blend mode is restored";
        auto* pixels = static_cast<Uint32*>(target.surface->pixels);
        // The surface pitch is in bytes; a pixel takes 4, so this is the row length in pixels.
        const int pitch = target.surface->pitch / 4;
        int lit = 0;
        outOfRange = 0;
        for (int y = 0; y < 1000; ++y) {
            for (int x = 0; x < 1200; ++x) {
                SDL_Color c;
                SDL_GetRGBA(pixels[y * pitch + x], target.surface->format, &c.r, &c.g, &c.b, &c.a);
                if ((c.r | c.g | c.b) == 0) {
                    continue;
                }
                ++lit;
                // Additive grey over black: a single layer never exceeds the 205 limit.
                outOfRange += c.r != c.g || c.g != c.b;
            }
        }
        return lit;
    };
    SpaceWarp warp;
    warp.init(1200, 1000, 420);
    // Ten frames are about 0.17 s, well short of the earliest comet at 2.8 s, so the first two
    // pictures contain stars alone.
    for (int i = 0; i < 10; ++i) {
        warp.update(1.0f / 60.0f);
    }
    int notGrey = 0;
    EXPECT_GT(clearAndCount(warp, 1.0f, notGrey), 420);
    EXPECT_EQ(notGrey, 0);
    EXPECT_EQ(clearAndCount(warp, 0.0f, notGrey), 0) << "no comet yet, alpha 0 hides the stars";

    // The 10 pixel inset makes sure that at least part of the comet falls on the target.
    auto cometOnScreen = [&] {
        for (const WarpComet& c : warp.getComets()) {
            if (c.curX > 10 && c.curX < 1190 && c.curY > 10 && c.curY < 990) {
                return true;
            }
        }
        return false;
    };
    // Comets can appear off screen, so this waits for a visible one, giving up after 600 simulated
    // seconds.
    for (int frame = 0; frame < 60 * 600 && !cometOnScreen(); ++frame) {
        warp.update(1.0f / 60.0f);
    }
    ASSERT_TRUE(cometOnScreen());
    EXPECT_GT(clearAndCount(warp, 0.0f, notGrey), 0) << "comets ignore the caller's alpha";
}

} // namespace
