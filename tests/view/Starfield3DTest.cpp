/*
 * Pins down how the star field starts, moves, reacts to an attractor and draws, using ranges where
 * star values may vary and tables where a result is exact. Tests that need a field build their own
 * and call init before they resize, update or draw it. Two sets of limits matter throughout: stars
 * start with x and y within 25, but may travel out to 50 before they are replaced. Drawing goes to
 * an SDL surface in memory, so its pixels can be read back.
 */
#include "view/Starfield3D.h"

#include <cmath>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "graphics/SoftwareTarget.h"

namespace {

TEST(Starfield3D, InitFillsTheBox)
{
    Starfield3D field;
    // The size must be readable before init, as 800 x 600.
    EXPECT_EQ(field.getWidth(), 800);
    EXPECT_EQ(field.getHeight(), 600);
    field.init(300, 600, 180);
    ASSERT_EQ(field.getStars().size(), 180u);
    EXPECT_FLOAT_EQ(field.getCentreX(), 150.0f);
    EXPECT_FLOAT_EQ(field.getCentreY(), 300.0f);
    for (const Star3D& s : field.getStars()) {
        EXPECT_GE(s.z, 1.0f);
        EXPECT_LE(s.z, 120.0f);
        const bool corner = std::fabs(s.x) == 2.5f && std::fabs(s.y) == 2.5f;
        // Keeps new stars off the view axis: 2.5 squared is 6.25, so a star at (1, 2), with 5,
        // fails and one at (2, 2), with 8, passes.
        EXPECT_TRUE(s.x * s.x + s.y * s.y >= 6.25f || corner);
        EXPECT_LE(std::fabs(s.x), 25.0f);
        EXPECT_GE(s.colourIndex, 0);
        EXPECT_LE(s.colourIndex, 4);
        EXPECT_TRUE(std::fabs(s.vx) >= 0.02f || std::fabs(s.vy) >= 0.02f) << "near-still stars are pushed out";
    }
}

TEST(Starfield3D, ResizeKeepsStars)
{
    Starfield3D field;
    field.init(300, 600, 50);
    const float x0 = field.getStars()[0].x;
    field.resize(400, 200);
    EXPECT_EQ(field.getStars().size(), 50u);
    // Exact equality is meant: a resize moves the centre to half the new size and must not scale
    // or re-create the stars.
    EXPECT_EQ(field.getStars()[0].x, x0);
    EXPECT_FLOAT_EQ(field.getCentreX(), 200.0f);
    EXPECT_FLOAT_EQ(field.getCentreY(), 100.0f);
}

TEST(Starfield3D, AttractorTable)
{
    struct Row
    {
        const char* name;
        float x, y, strength;
        bool on;
        float ex, ey, es;
    };
    // The attractor is held to the 300 x 600 field, so (-40, 900) becomes (0, 600). A strength of
    // zero or less turns it off and must read back as 0, even when -3 was passed.
    const Row rows[] = {
        {"inside", 100, 200, 66, true, 100, 200, 66},
        {"clamped to edge", -40, 900, 10, true, 0, 600, 10},
        {"zero strength", 50, 50, 0, false, 0, 0, 0},
        {"negative strength", 50, 50, -3, false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Starfield3D field;
        field.init(300, 600, 1);
        field.setAttractor(r.x, r.y, r.strength);
        EXPECT_EQ(field.attractorOn(), r.on);
        EXPECT_FLOAT_EQ(field.getAttractorStrength(), r.es);
        if (r.on) {
            EXPECT_FLOAT_EQ(field.getAttractorX(), r.ex);
            EXPECT_FLOAT_EQ(field.getAttractorY(), r.ey);
        }
    }
}

TEST(Starfield3D, LeavingTheBoxRespawnsInTheSameUpdate)
{
    struct Row
    {
        const char* name;
        float x, y, z, vx, vy, vz;
    };
    const Row rows[] = {
        {"x past 50", 49.9f, 0, 50, 0.5f, 0, 0},
        {"y past -50", 0, -49.9f, 50, 0, -0.5f, 0},
        {"z down to 0.1", 10, 10, 0.2f, 0, 0, -0.5f},
        {"z up to 120", 10, 10, 119.9f, 0, 0, 0.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Starfield3D field;
        field.init(300, 600, 1);
        Star3D& s = field.getStars()[0];
        // Starts from a default star so that nothing init chose carries over into the case.
        s = Star3D{};
        s.x = r.x;
        s.y = r.y;
        s.z = r.z;
        s.vx = s.targetVx = r.vx;
        s.vy = s.targetVy = r.vy;
        s.vz = s.targetVz = r.vz;
        s.boosting = true; // keeps a boost from starting; targets equal velocity
        s.boostFrames = 100;
        field.update(1.0f / 60.0f);
        const Star3D& after = field.getStars()[0];
        // These are the start limits, not the travel limits. A star merely stopped at the wall
        // would sit near 50 and fail, so passing means it was replaced within this one update.
        EXPECT_LE(std::fabs(after.x), 25.0f);
        EXPECT_LE(std::fabs(after.y), 25.0f);
        EXPECT_GE(after.z, 1.0f);
        EXPECT_LT(after.z, 120.0f);
    }
}

TEST(Starfield3D, ZeroStepMovesNothingAndStartsNoBoost)
{
    Starfield3D field;
    field.init(300, 600, 180);
    const std::vector<Star3D> before = field.getStars();
    // Fifty updates of 180 stars give 9000 openings for a boost, so a start that ignores the step
    // length would very likely show.
    for (int i = 0; i < 50; ++i) {
        field.update(0.0f);
    }
    for (size_t i = 0; i < before.size(); ++i) {
        const Star3D& a = before[i];
        const Star3D& b = field.getStars()[i];
        ASSERT_EQ(a.x, b.x);
        ASSERT_EQ(a.y, b.y);
        ASSERT_EQ(a.z, b.z);
        ASSERT_EQ(a.vz, b.vz);
        ASSERT_EQ(a.boosting, b.boosting);
    }
}

TEST(Starfield3D, LongRunStaysInsideTheBox)
{
    Starfield3D field;
    field.init(300, 600, 180);
    int boosted = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        field.update(1.0f / 60.0f);
        for (const Star3D& s : field.getStars()) {
            ASSERT_LE(std::fabs(s.x), 50.0f);
            ASSERT_LE(std::fabs(s.y), 50.0f);
            ASSERT_GT(s.z, 0.1f);
            ASSERT_LT(s.z, 120.0f);
            // Adds one per star and frame spent boosting. Without the check after the loop, the
            // limits could hold simply because no star had sped up.
            boosted += s.boosting;
        }
    }
    EXPECT_GT(boosted, 0);
}

TEST(Starfield3D, DrawColourTable)
{
    struct Row
    {
        int index;
        float alpha;
        bool grey;
        SDL_Color expected;
    };
    // Alpha is held to 0..1 and scaled to 255: 0.22 gives 56.1, stored as 56. Index 7 lies beyond
    // the 0 to 4 that init hands out and must still yield a colour.
    const Row rows[] = {
        {2, 1.0f, true, {225, 225, 225, 255}},  {0, 0.22f, false, {255, 255, 255, 56}},
        {1, 0.22f, false, {200, 200, 255, 56}}, {3, 2.0f, false, {180, 220, 255, 255}},
        {4, -1.0f, false, {255, 180, 200, 0}},  {7, 1.0f, false, {255, 220, 180, 255}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const SDL_Color c = Starfield3D::drawColour(r.index, r.alpha, r.grey);
        EXPECT_EQ(c.r, r.expected.r);
        EXPECT_EQ(c.g, r.expected.g);
        EXPECT_EQ(c.b, r.expected.b);
        EXPECT_EQ(c.a, r.expected.a);
    }
}

TEST(Starfield3D, DrawsFaintGreyPixelsInsideTheField)
{
    // The target is 50 pixels larger than the field on every side, so stray pixels land on the
    // surface and are caught below.
    graphics_test::SoftwareTarget target(400, 700, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(target.get(), nullptr);
    SDL_SetRenderDrawBlendMode(target.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target.get(), 0, 0, 0, 255);
    SDL_RenderClear(target.get());
    SDL_SetRenderDrawBlendMode(target.get(), SDL_BLENDMODE_BLEND);
    Starfield3D field;
    field.init(300, 600, 180);
    field.draw(target.get(), 50, 50, 0.22f, true);
    auto* pixels = static_cast<Uint32*>(target.surface->pixels);
    // Pitch is in bytes and may include row padding, so it is turned into 4-byte pixels before
    // indexing.
    const int pitch = target.surface->pitch / 4;
    int lit = 0, bright = 0;
    for (int y = 0; y < 700; ++y) {
        for (int x = 0; x < 400; ++x) {
            SDL_Color c;
            SDL_GetRGBA(pixels[y * pitch + x], target.surface->format, &c.r, &c.g, &c.b, &c.a);
            if ((c.r | c.g | c.b) == 0) {
                continue;
            }
            ++lit;
            EXPECT_EQ(c.r, c.g);
            EXPECT_EQ(c.g, c.b);
            bright += c.r > 60; // alpha 56 of 255 over black; only stars sharing a pixel add up
            // The field covers x 50 to 350 and y 50 to 650; two pixels of overhang are allowed.
            EXPECT_GE(x, 48);
            EXPECT_LE(x, 352);
            EXPECT_GE(y, 48);
            EXPECT_LE(y, 652);
        }
    }
    EXPECT_GT(lit, 0);
    EXPECT_LE(lit, 180 * 4);
    EXPECT_LE(bright * 10, lit);
}

} // namespace
