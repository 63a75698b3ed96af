/*
 * Checks how a star field chooses its number of stars, moves them and paints them. Each test
 * builds its own field, passes a time step and an output size to update, and reads or rewrites the
 * stars through getStars. The last test alone renders, into an off-screen SDL surface whose pixels
 * it counts. Some tests call init first and others go straight to update, so both ways of starting
 * are covered.
 */
#include "view/Starfield.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "graphics/SoftwareTarget.h"

namespace {

TEST(Starfield, CountFollowsOutputArea)
{
    struct Row
    {
        int w, h, count;
    };
    // The expected counts fit 120 plus area / 8000 with the fraction dropped: 1920 x 1080 gives
    // 120 + 259.2, so 379.
    for (Row r : {Row{1200, 1000, 270}, Row{1920, 1080, 379}, Row{1, 1, 120}, Row{800, 600, 180}}) {
        SCOPED_TRACE(::testing::Message() << r.w << "x" << r.h);
        Starfield field;
        field.init(200, 640, 480); // the start-up layout, then the first real output size
        field.update(0.0f, r.w, r.h);
        EXPECT_EQ(field.getStars().size(), static_cast<size_t>(r.count));
        EXPECT_EQ(field.getWidth(), r.w);
        EXPECT_EQ(field.getHeight(), r.h);
        for (const FlatStar& s : field.getStars()) {
            ASSERT_GE(s.x, 0.0f);
            ASSERT_LT(s.x, static_cast<float>(r.w));
            ASSERT_GE(s.y, 0.0f);
            ASSERT_LT(s.y, static_cast<float>(r.h));
            ASSERT_GE(s.size, 0.2f);
            ASSERT_LE(s.size, 1.0f);
            ASSERT_GE(s.speed, 22.0f);
            ASSERT_LE(s.speed, 50.0f);
        }
    }
}

// This area would otherwise call for 270 stars, so a count of 200 shows that update left the init
// layout alone.
TEST(Starfield, StartUpLayoutKeptWhileOutputMatchesIt)
{
    Starfield field;
    field.init(200, 1200, 1000);
    field.update(0.0f, 1200, 1000);
    EXPECT_EQ(field.getStars().size(), 200u);
}

TEST(Starfield, SameSizeKeepsStarsAndOnePixelReplacesThem)
{
    Starfield field;
    field.update(0.0f, 1200, 1000);
    const std::vector<FlatStar> first = field.getStars();
    field.update(0.0f, 1200, 1000);
    ASSERT_EQ(field.getStars().size(), first.size());
    EXPECT_EQ(field.getStars()[0].x, first[0].x);
    EXPECT_EQ(field.getStars()[7].y, first[7].y);
    // 1201 x 1000 should still give 270 stars, so the old indices stay in range and positions
    // alone tell the two layouts apart.
    field.update(0.0f, 1201, 1000);
    int same = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        same += field.getStars()[i].x == first[i].x && field.getStars()[i].y == first[i].y;
    }
    EXPECT_LT(same, 3) << "a resize lays the field out again";
}

TEST(Starfield, WrapsToTopAtWholePixelColumn)
{
    std::srand(5);
    Starfield field;
    field.update(0.0f, 640, 480);
    FlatStar& s = field.getStars()[0];
    s.y = 479;
    s.speed = 50;
    const float otherY = field.getStars()[1].y;
    // 479 + 50 * 0.05 = 481.5, which is 480 + 1.5: the overshoot survives the wrap.
    field.update(0.05f, 640, 480);
    const FlatStar& moved = field.getStars()[0];
    EXPECT_FLOAT_EQ(moved.y, 1.5f);
    EXPECT_EQ(moved.x, std::floor(moved.x));
    EXPECT_GE(moved.x, 0.0f);
    EXPECT_LE(moved.x, 639.0f);
    EXPECT_NE(field.getStars()[1].y, otherY);
}

TEST(Starfield, ZeroStepMovesNothingAndEmptyOutputIsHarmless)
{
    Starfield field;
    field.update(0.0f, 300, 200);
    const std::vector<FlatStar> before = field.getStars();
    field.update(0.0f, 300, 200);
    for (size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(field.getStars()[i].y, before[i].y);
    }
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 500}, std::pair{-4, 100}}) {
        field.update(10.0f, w, h);
    }
    EXPECT_EQ(field.getStars().size(), before.size());
}

TEST(Starfield, DrawsWhiteSquares)
{
    graphics_test::SoftwareTarget target(200, 100, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(target.get(), nullptr);
    SDL_SetRenderDrawColor(target.get(), 0, 0, 0, 255);
    SDL_RenderClear(target.get());
    Starfield field;
    field.init(3, 200, 100);
    field.getStars()[0] = {10, 20, 1, 30};
    field.getStars()[1] = {50, 60, 1, 30};
    field.getStars()[2] = {150, 5, 1, 30};
    field.draw(target.get());
    auto* pixels = static_cast<Uint32*>(target.surface->pixels);
    // Pitch counts bytes and may include row padding, so pixels are addressed through it and not
    // through the width.
    const int pitch = target.surface->pitch / 4;
    int lit = 0;
    for (int i = 0; i < 200 * 100; ++i) {
        // RGBA8888 keeps alpha in the low byte, so the mask tests colour alone and opaque black
        // counts as unlit.
        lit += (pixels[(i / 200) * pitch + i % 200] & 0xFFFFFF00u) != 0;
    }
    EXPECT_EQ(lit, 3);
    EXPECT_EQ(pixels[20 * pitch + 10] & 0xFFFFFF00u, 0xFFFFFF00u);
}

} // namespace
