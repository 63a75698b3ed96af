/*
 * Checks that an image can be drawn as a few rectangles around its visible texels without changing
 * the picture. The first test feeds bare alpha values to fromAlpha and compares the rectangles, in
 * order, with those worked out by hand. The drawing tests build a frame-shaped texture, let
 * VisibleRegions::of find its parts on a software renderer, and compare a whole copy with the
 * drawn parts pixel by pixel. The last one checks that this search leaves the renderer and texture
 * settings as they were.
 */
#include "graphics/VisibleRegions.h"

#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "graphics/SdlHandles.h"
#include "support/RendererViewState.h"

namespace {

using graphics_test::SoftwareTarget;

// SDL_Rect is a C struct without a comparison of its own. Argument-dependent lookup from gtest's
// templates does not reach this unnamed namespace, so the test writes r == expected inside
// EXPECT_TRUE instead of using EXPECT_EQ.
bool operator==(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(VisibleRegionsTest, PartsCoverEveryVisibleTexelWithItsMarginAndNothingElse)
{
    struct Point
    {
        int x;
        int y;
    };
    struct Case
    {
        const char* name;
        int width;
        int height;
        std::vector<Point> visible;
        std::vector<SDL_Rect> expected;
    };
    constexpr int T = VisibleRegions::kTile;
    constexpr int M = VisibleRegions::kMargin;
    // A texel needs the tiles within M of it. At x = T - 1 the margin crosses into tile 1, so the
    // part is 2T wide; at T + M - 1 it still touches T - 1 in tile 0; at T + M it stops at T, and
    // tile 0 is left out. In the last case the first rectangle grows from 2T to 3T for the second
    // row. Growing again to 4T for the third would overlap the one starting at 3T, and overlapping
    // parts would blend texels twice, so that row stands alone.
    const std::vector<Case> cases = {
        {"nothing visible", 3 * T, 2 * T, {}, {}},
        {"inside one tile", 3 * T, 2 * T, {{T + T / 2, T + T / 2}}, {{T, T, T, T}}},
        {"last texel of a tile reaches the next", 3 * T, 2 * T, {{T - 1, 5}}, {{0, 0, 2 * T, T}}},
        {"within the margin of the tile before", 3 * T, 2 * T, {{T + M - 1, 5}}, {{0, 0, 2 * T, T}}},
        {"beyond the margin", 3 * T, 2 * T, {{T + M, 5}}, {{T, 0, T, T}}},
        {"a tile row's margin reaches down", 3 * T, 2 * T, {{2 * T + 5, T - 1}}, {{2 * T, 0, T, 2 * T}}},
        {"equal spans in rows below are one rectangle",
         3 * T,
         3 * T,
         {{5, 5}, {5, T + 5}, {5, 2 * T + 5}},
         {{0, 0, T, 3 * T}}},
        {"edge tiles are clipped to the image", 4 * T + 6, 2 * T + 8, {{4 * T + 5, 2 * T + 7}}, {{4 * T, 2 * T, 6, 8}}},
        {"two spans in a row", 5 * T, T, {{5, 5}, {4 * T + 2, 5}}, {{0, 0, T, T}, {4 * T, 0, T, T}}},
        {"a span one tile wider below widens the rectangle",
         4 * T,
         2 * T,
         {{T + 5, 5}, {T + 5, T + 5}, {2 * T + 5, T + 5}},
         {{T, 0, 2 * T, 2 * T}}},
        {"a span two tiles wider below is a rectangle of its own",
         5 * T,
         2 * T,
         {{T + 5, 5}, {T + 5, T + 5}, {2 * T + 5, T + 5}, {3 * T + 5, T + 5}},
         {{T, 0, T, T}, {T, T, 3 * T, T}}},
        {"a rectangle is not widened into another one",
         5 * T,
         3 * T,
         {{5, 5},
          {T + 5, 5},
          {3 * T + 5, 5},
          {4 * T + 5, 5},
          {5, T + 5},
          {T + 5, T + 5},
          {2 * T + 5, T + 5},
          {5, 2 * T + 5},
          {T + 5, 2 * T + 5},
          {2 * T + 5, 2 * T + 5},
          {3 * T + 5, 2 * T + 5}},
         {{0, 0, 3 * T, 2 * T}, {3 * T, 0, 2 * T, T}, {0, 2 * T, 4 * T, T}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One byte per texel, row after row without padding. The visible ones get 1, the faintest
        // value above zero, which must already count.
        std::vector<unsigned char> alpha(static_cast<std::size_t>(c.width * c.height), 0);
        for (const Point& p : c.visible) {
            alpha[static_cast<std::size_t>(p.y * c.width + p.x)] = 1;
        }
        const VisibleRegions regions = VisibleRegions::fromAlpha(alpha, c.width, c.height);
        EXPECT_TRUE(regions.known());
        // This has to stop the test on a mismatch, since the loop below indexes the rectangles by
        // the expected count.
        ASSERT_EQ(regions.rects().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const SDL_Rect& r = regions.rects()[i];
            EXPECT_TRUE(r == c.expected[i]) << i << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        }
    }
    // Three values cannot describe a 2 x 2 image, so the result is unknown. That differs from the
    // first case, where the regions are known and there are none.
    EXPECT_FALSE(VisibleRegions::fromAlpha({1, 2, 3}, 2, 2).known());
}

// A frame picture: an opaque border, soft (half transparent) edges inside it, a few lone dots in
// the transparent middle; drawn over a busy background, whole and in parts.
class VisibleRegionsDrawTest : public ::testing::Test
{
protected:
    static constexpr int kW = 400;
    static constexpr int kH = 300;

    void SetUp() override
    {
        // SDL reads this hint when a texture is created, so it must be set before the texture is
        // made below. The value selects linear filtering.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_TRUE(frame);
        auto* px = static_cast<Uint32*>(frame->pixels);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // Distance to the nearest side of the image: texel (25, 100) gives 25.
                const int edge = std::min({x, y, kW - 1 - x, kH - 1 - y});
                // Opaque up to 19, then 12 less for each step: 25 gives 195 and 39 gives 27, so
                // the subtraction stays above zero before the middle begins at 40.
                Uint8 a = edge < 20 ? 255 : edge < 40 ? static_cast<Uint8>(255 - (edge - 20) * 12) : 0;
                // Both dots are more than 40 texels from every side, so they stand alone in the
                // transparent middle.
                if ((x == 200 && y == 150) || (x == 97 && y == 64)) {
                    a = 90;
                }
                px[y * (frame->pitch / 4) + x] = SDL_MapRGBA(frame->format, static_cast<Uint8>(x),
                                                             static_cast<Uint8>(y), static_cast<Uint8>(x + y), a);
            }
        }
        texture.reset(SDL_CreateTextureFromSurface(target.get(), frame.get()));
        ASSERT_TRUE(texture);
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    }
    // Destroying a renderer also frees its textures, so this one is released while the target
    // still exists.
    void TearDown() override { texture.reset(); }

    void background()
    {
        target.clear(20, 30, 40);
        SDL_SetRenderDrawColor(target.get(), 200, 120, 60, 255);
        // The bars repeat every 13 pixels across the 520 of the target, so blending errors meet
        // two different colours beneath.
        for (int i = 0; i < 40; ++i) {
            const SDL_Rect bar{i * 13, 0, 5, target.height()};
            SDL_RenderFillRect(target.get(), &bar);
        }
    }
    std::vector<Uint32> drawWhole(const SDL_FRect& dst)
    {
        background();
        SDL_RenderCopyF(target.get(), texture.get(), nullptr, &dst);
        return target.pixels();
    }
    std::vector<Uint32> drawParts(const VisibleRegions& regions, const SDL_FRect& dst)
    {
        // The background is painted afresh here as in drawWhole; blending onto an earlier picture
        // would make the two results differ.
        background();
        regions.draw(target.get(), dst);
        return target.pixels();
    }

    SoftwareTarget target{520, 380};
    TexturePtr texture;
};

TEST_F(VisibleRegionsDrawTest, DrawingThePartsGivesTheWholeCopysPicture)
{
    const VisibleRegions regions = VisibleRegions::of(target.get(), texture.get());
    ASSERT_TRUE(regions.known());
    EXPECT_EQ(regions.texture(), texture.get());
    // The transparent middle is left out, the dots are kept.
    int area = 0;
    for (const SDL_Rect& r : regions.rects()) {
        area += r.w * r.h;
    }
    // The middle measures 320 x 220, so about 49600 of the 120000 texels are visible. The limit of
    // 90000 leaves room for whole tiles and margins but fails if the middle is kept.
    EXPECT_LT(area, kW * kH * 3 / 4);
    // A plain ring can be cut into four rectangles, so more are expected once the lone dots are
    // kept.
    EXPECT_GT(regions.rects().size(), 4u);

    struct Case
    {
        const char* name;
        SDL_FRect dst;
        SDL_BlendMode blend;
    };
    // Alpha blending and adding leave the target alone where alpha is 0, so those texels can be
    // skipped. Modulating multiplies by the colour whatever the alpha is, so skipping them would
    // show. Scaled or fractional positions bring in filtering, which could differ along the edges
    // of the parts.
    const Case cases[] = {
        {"unscaled at whole pixels", {40, 30, kW, kH}, SDL_BLENDMODE_BLEND},
        {"unscaled, added", {40, 30, kW, kH}, SDL_BLENDMODE_ADD},
        {"unscaled, modulated (drawn whole)", {40, 30, kW, kH}, SDL_BLENDMODE_MOD},
        {"between pixels (drawn whole)", {40.5f, 30.25f, kW, kH}, SDL_BLENDMODE_BLEND},
        {"scaled (drawn whole)", {10, 0, 500, 375.33f}, SDL_BLENDMODE_BLEND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The regions were found before these settings changed, so drawing the parts must follow
        // the texture's current blend mode and modulation.
        SDL_SetTextureBlendMode(texture.get(), c.blend);
        SDL_SetTextureAlphaMod(texture.get(), 200);
        SDL_SetTextureColorMod(texture.get(), 250, 180, 255);
        const std::vector<Uint32> whole = drawWhole(c.dst);
        const std::vector<Uint32> parts = drawParts(regions, c.dst);
        ASSERT_EQ(whole.size(), parts.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // Counting keeps a failure readable: it reports one number instead of two large pixel
            // lists.
            differing += whole[i] != parts[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u);
    }
}

TEST_F(VisibleRegionsDrawTest, FindingThePartsKeepsTheRenderersStateAndTheTextures)
{
    // Viewport, scale and alpha modulation are all moved off their defaults, so a search that
    // reset them instead of restoring them would be noticed.
    SDL_Rect viewport{10, 20, 200, 150};
    SDL_RenderSetViewport(target.get(), &viewport);
    SDL_RenderSetScale(target.get(), 2.0f, 2.0f);
    SDL_SetTextureAlphaMod(texture.get(), 77);
    const RendererViewState before = RendererViewState::of(target.get());
    const VisibleRegions regions = VisibleRegions::of(target.get(), texture.get());
    EXPECT_TRUE(regions.known());
    EXPECT_TRUE(sameViewState(before, RendererViewState::of(target.get())));
    // Two snapshots could agree and both be wrong, so the first is also held against the viewport
    // set above and the default target, which SDL reports as null.
    EXPECT_EQ(before.viewport.x, viewport.x);
    EXPECT_EQ(before.target, nullptr);
    SDL_RenderSetScale(target.get(), 1.0f, 1.0f);
    // The starting values differ from the expected ones, so a query that failed to write them
    // would not pass.
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 alpha = 0;
    SDL_GetTextureBlendMode(texture.get(), &blend);
    SDL_GetTextureAlphaMod(texture.get(), &alpha);
    EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(alpha, 77);

    // Without a texture nothing is known and nothing drawn; a null renderer is ignored.
    const VisibleRegions none = VisibleRegions::of(target.get(), nullptr);
    EXPECT_FALSE(none.known());
    none.draw(target.get(), SDL_FRect{0, 0, 10, 10});
    regions.draw(nullptr, SDL_FRect{0, 0, 10, 10});
}

} // namespace
