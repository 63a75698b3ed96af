/*
 * Checks that blocks drawn from a copy of the atlas, scaled beforehand to the cell's pixel size,
 * look like blocks scaled from the source at each draw. forFrame yields a view for one cell size
 * and renderer scale, and tile either hands out the copy with a source rectangle or returns false,
 * in which case the source has to be used. The tests compare pixels, then check reuse of the copy,
 * the cases without one, and that making it leaves renderer and source as they were.
 */
#include "view/ScaledAtlas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "graphics/SDLRendererImpl.h"
#include "graphics/SdlHandles.h"
#include "graphics/SoftwareTarget.h"
#include "support/RendererViewState.h"
#include "view/GameRenderer.h"

namespace {

// A software renderer on an RGBA surface, and a block atlas of seven 90 px tiles with a border
// and a gradient in each, so that scaling shows.
class ScaledAtlasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SDL reads this hint when a texture is created, so it must be set before the atlas is.
        // The value asks for linear filtering.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        target = std::make_unique<graphics_test::SoftwareTarget>(600, 400, SDL_PIXELFORMAT_RGBA8888);
        ASSERT_NE(target->get(), nullptr);
        SurfacePtr strip(SDL_CreateRGBSurfaceWithFormat(0, 630, 90, 32, SDL_PIXELFORMAT_RGBA8888));
        ASSERT_TRUE(strip);
        auto* px = static_cast<Uint32*>(strip->pixels);
        for (int y = 0; y < 90; ++y) {
            for (int x = 0; x < 630; ++x) {
                // k is the tile and u the column within it: x = 200 gives tile 2, column 20.
                const int k = x / 90;
                const int u = x % 90;
                // Six pixels on each side: columns 0 to 5 and 84 to 89, and the same for rows.
                const bool border = u < 6 || u > 83 || y < 6 || y > 83;
                const Uint8 r = border ? 250 : static_cast<Uint8>(30 * k + u);
                const Uint8 g = border ? 250 : static_cast<Uint8>(2 * y);
                const Uint8 b = static_cast<Uint8>(40 + 20 * k);
                // The pitch is in bytes and may include padding, so it is divided by the 4 bytes
                // of a pixel. The inside is slightly transparent, which brings blending into the
                // comparison.
                px[y * (strip->pitch / 4) + x] = SDL_MapRGBA(strip->format, r, g, b, border ? 255 : 230);
            }
        }
        atlas.reset(SDL_CreateTextureFromSurface(target->get(), strip.get()));
        ASSERT_TRUE(atlas);
    }
    void TearDown() override
    {
        // Destroying a renderer frees its textures too, so the atlas has to be released first.
        atlas.reset();
        target.reset();
    }

    void clear()
    {
        SDL_SetRenderDrawColor(target->get(), 10, 20, 30, 255);
        SDL_RenderClear(target->get());
    }
    // Every kind once in a row of cells, from the atlas or (with a null view) the source.
    std::vector<Uint32> drawRow(const ScaledAtlas* view, float cell, float scale)
    {
        // The blocks let some background through, so both rows must start from the same one to be
        // comparable.
        clear();
        SDL_RenderSetScale(target->get(), scale, scale);
        renderer::SDLRendererImpl draw(target->get());
        for (int kind = 0; kind < 7; ++kind) {
            const float x = 10 + kind * cell;
            if (view) {
                GameRenderer::drawBlock(draw, *view, x, 20, cell, kind);
            } else {
                GameRenderer::drawBlock(draw, atlas.get(), x, 20, cell, kind);
            }
        }
        // The scale stays on the renderer between calls, so it is put back for whatever runs next.
        SDL_RenderSetScale(target->get(), 1.0f, 1.0f);
        return target->pixels();
    }

    // Returns the largest difference in one byte of one pixel. All four bytes are compared, so
    // their order does not matter. Both images must have the same size, as the loop runs over the
    // first and indexes the second.
    static int maxChannelDifference(const std::vector<Uint32>& a, const std::vector<Uint32>& b)
    {
        int worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            for (int shift = 0; shift < 32; shift += 8) {
                worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                                 static_cast<int>((b[i] >> shift) & 0xFF)));
            }
        }
        return worst;
    }

    std::unique_ptr<graphics_test::SoftwareTarget> target;
    // Declared after target, so it is also destroyed before it.
    TexturePtr atlas;
};

TEST_F(ScaledAtlasTest, CellsFromTheScaledCopyLookLikeCellsScaledFromTheSource)
{
    struct Case
    {
        const char* name;
        float cell;
        float scale;
    };
    // Each case gives a whole number of pixels, 38, 45 and 16, which a copy requires.
    const Case cases[] = {{"board cell at scale 1", 38.0f, 1.0f}, {"scale 1.5", 30.0f, 1.5f}, {"small", 16.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScaledAtlas view = ScaledAtlas::forFrame(target->get(), atlas.get(), kBlockAtlasGrid, c.cell, c.scale);
        SDL_Texture* copy = nullptr;
        SDL_FRect src{};
        ASSERT_TRUE(view.tile(3, 0, c.cell, &copy, &src));
        EXPECT_NE(copy, atlas.get());
        // The source rectangle is in the copy's pixels, not in cells or units: at cell 30 and
        // scale 1.5, tile 3 starts at 135 and is 45 wide.
        EXPECT_FLOAT_EQ(src.x, 3 * c.cell * c.scale);
        EXPECT_FLOAT_EQ(src.w, c.cell * c.scale);
        // The null view draws straight from the atlas and serves as the reference.
        const auto scaled = drawRow(nullptr, c.cell, c.scale);
        const auto copied = drawRow(&view, c.cell, c.scale);
        // Scaling once instead of per draw rounds differently, by a few levels at most.
        EXPECT_LE(maxChannelDifference(scaled, copied), 12);
    }
}

TEST_F(ScaledAtlasTest, TheCopyIsMadeOnceAndRemadeForAnotherCellSize)
{
    const ScaledAtlas first = ScaledAtlas::forFrame(target->get(), atlas.get(), kBlockAtlasGrid, 38.0f, 1.0f);
    SDL_Texture* copy = nullptr;
    SDL_FRect src{};
    ASSERT_TRUE(first.tile(0, 0, 38.0f, &copy, &src));
    // Each frame gets a new view, but the texture behind it must be the same one; otherwise the
    // scaling would be repeated every frame.
    for (int frame = 0; frame < 3; ++frame) {
        const ScaledAtlas again = ScaledAtlas::forFrame(target->get(), atlas.get(), kBlockAtlasGrid, 38.0f, 1.0f);
        SDL_Texture* same = nullptr;
        ASSERT_TRUE(again.tile(0, 0, 38.0f, &same, &src));
        EXPECT_EQ(same, copy);
    }
    const ScaledAtlas resized = ScaledAtlas::forFrame(target->get(), atlas.get(), kBlockAtlasGrid, 30.0f, 1.0f);
    SDL_Texture* other = nullptr;
    ASSERT_TRUE(resized.tile(0, 0, 30.0f, &other, &src));
    int w = 0;
    int h = 0;
    SDL_QueryTexture(other, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 7 * 30);
    EXPECT_EQ(h, 30);
}

TEST_F(ScaledAtlasTest, OtherSizesAndFractionalPixelsDrawFromTheSource)
{
    SDL_Texture* copy = nullptr;
    SDL_FRect src{};
    const ScaledAtlas view = ScaledAtlas::forFrame(target->get(), atlas.get(), kBlockAtlasGrid, 38.0f, 1.0f);
    // The growing cell would be 45.6 pixels, while the copy holds tiles of 38.
    EXPECT_FALSE(view.tile(0, 0, 38.0f * 1.2f, &copy, &src)) << "a growing cell is scaled from the source";
    EXPECT_EQ(view.source(), atlas.get());
    const ScaledAtlas fractional = ScaledAtlas::forFrame(target->get(), atlas.get(), kBlockAtlasGrid, 36.0f, 1.024f);
    EXPECT_FALSE(fractional.tile(0, 0, 36.0f, &copy, &src)) << "36.864 px is not a whole pixel size";
    // Without a renderer or without a source there is nothing to copy, and tile must say so by
    // returning false.
    const ScaledAtlas none = ScaledAtlas::forFrame(nullptr, atlas.get(), kBlockAtlasGrid, 38.0f, 1.0f);
    EXPECT_FALSE(none.tile(0, 0, 38.0f, &copy, &src));
    const ScaledAtlas noSource = ScaledAtlas::forFrame(target->get(), nullptr, kBlockAtlasGrid, 38.0f, 1.0f);
    EXPECT_FALSE(noSource.tile(0, 0, 38.0f, &copy, &src));
}

TEST_F(ScaledAtlasTest, MakingTheCopyKeepsTheRenderersStateAndTheSourcesModulation)
{
    // Back to scale 1 first, since SDL would multiply the viewport by the scale in force.
    SDL_RenderSetScale(target->get(), 1.0f, 1.0f);
    const SDL_Rect viewport{5, 7, 300, 200};
    SDL_RenderSetViewport(target->get(), &viewport);
    SDL_RenderSetScale(target->get(), 1.5f, 1.5f);
    const RendererViewState before = RendererViewState::of(target->get());
    // None of these is 255, SDL's default, so a modulation that is reset or lost while copying
    // shows up below.
    SDL_SetTextureAlphaMod(atlas.get(), 128);
    SDL_SetTextureColorMod(atlas.get(), 200, 100, 50);

    const ScaledAtlas view = ScaledAtlas::forFrame(target->get(), atlas.get(), kBlockAtlasGrid, 20.0f, 1.5f);
    SDL_Texture* copy = nullptr;
    SDL_FRect src{};
    ASSERT_TRUE(view.tile(1, 0, 20.0f, &copy, &src));

    EXPECT_TRUE(sameViewState(before, RendererViewState::of(target->get())));
    EXPECT_EQ(before.viewport.x, 5);
    // The renderer was drawing to its default target, so the state comparison also proves that
    // making the copy did not leave another target set.
    EXPECT_EQ(before.target, nullptr);
    Uint8 alpha = 0;
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetTextureAlphaMod(atlas.get(), &alpha);
    SDL_GetTextureColorMod(atlas.get(), &r, &g, &b);
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(r, 200);
    SDL_GetTextureAlphaMod(copy, &alpha);
    SDL_GetTextureColorMod(copy, &r, &g, &b);
    EXPECT_EQ(alpha, 128) << "the copy is drawn with the source's modulation";
    EXPECT_EQ(g, 100);
}

} // namespace
