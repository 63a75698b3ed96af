/*
 * Draws parts of the loading screen with a software renderer and reads single pixels back to check
 * colours and positions. The fixture starts SDL and clears a 1200 by 1000 target before each
 * drawing test, then takes both down again. The window title test handles only strings and uses no
 * fixture.
 */
#include "app/LoadingScreen.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "graphics/SdlHandles.h"
#include "graphics/SoftwareTarget.h"

namespace {

// A software renderer on an RGBA surface: real drawing without a window.
class SoftwareCanvas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        target = std::make_unique<graphics_test::SoftwareTarget>(1200, 1000);
        ASSERT_NE(target->get(), nullptr) << SDL_GetError();
        target->clear(0, 0, 0);
    }
    void TearDown() override
    {
        // The target must go before SDL_Quit, because its SDL objects must not outlive the
        // library.
        target.reset();
        SDL_Quit();
    }

    SDL_Color pixel(int x, int y) const { return target->colour(x, y); }

    std::unique_ptr<graphics_test::SoftwareTarget> target;
};

void expectColour(SDL_Color actual, SDL_Color expected, const std::string& where)
{
    // The trace names the sampled spot in a failure message. Alpha is not compared.
    SCOPED_TRACE(where);
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
}

TEST_F(SoftwareCanvas, PlaceholderAtlasHasTheSevenColoursInPieceOrder)
{
    TexturePtr atlas(buildPlaceholderBlockAtlas(target->get()));
    ASSERT_NE(atlas, nullptr);
    int w = 0;
    int h = 0;
    SDL_QueryTexture(atlas.get(), nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 630);
    EXPECT_EQ(h, 90);
    // Makes the atlas the render target so that the reads below sample it and not the canvas. SDL
    // accepts this only for a texture created with target access.
    ASSERT_EQ(SDL_SetRenderTarget(target->get(), atlas.get()), 0);
    const std::array<SDL_Color, 7> expected = {{{0, 255, 255, 255},
                                                {255, 255, 0, 255},
                                                {160, 0, 255, 255},
                                                {0, 255, 0, 255},
                                                {255, 0, 0, 255},
                                                {0, 0, 255, 255},
                                                {255, 160, 0, 255}}};
    for (int k = 0; k < 7; ++k) {
        // Samples the middle of each 90-pixel square: k = 2 reads x = 225, inside the square from
        // 180 to 269.
        expectColour(pixel(45 + 90 * k, 45), expected[k], "square " + std::to_string(k));
    }
    // Puts the canvas back while the atlas still exists; it is destroyed when the test returns.
    SDL_SetRenderTarget(target->get(), nullptr);
}

TEST_F(SoftwareCanvas, ProgressBarAtHalfFillsHalfTheTrack)
{
    // The samples place the track between x = 400 and 800, so 0.5 ends the fill at 600. Points
    // right on that border are avoided.
    drawLoadingBar(target->get(), 0.5, 0.0f, 0.0f, 500.0f);
    const SDL_Color amber{255, 204, 0, 255};
    const SDL_Color track{34, 34, 34, 255};
    const SDL_Color frame{68, 68, 80, 255};
    expectColour(pixel(401, 510), amber, "start of the fill");
    expectColour(pixel(599, 510), amber, "end of the fill");
    expectColour(pixel(601, 510), track, "empty half");
    expectColour(pixel(799, 510), track, "end of the track");
    expectColour(pixel(398, 510), frame, "frame left");
    expectColour(pixel(600, 498), frame, "frame top");
}

TEST(MissingAssetsTitle, LastErrorShortenedAfter48Characters)
{
    EXPECT_EQ(missingAssetsTitle({}), "Nebulock - Missing assets");
    // Only the last entry counts: when it is empty the title stays plain, even with an older error
    // before it.
    EXPECT_EQ(missingAssetsTitle({"old", ""}), "Nebulock - Missing assets");
    EXPECT_EQ(missingAssetsTitle({"x", "Image load failed: a.png"}),
              "Nebulock - Missing assets: Image load failed: a.png");
    const std::string long49(49, 'e');
    // The limit of 48 applies to the error text alone, not to the prefix in front of it.
    EXPECT_EQ(missingAssetsTitle({long49}), "Nebulock - Missing assets: " + std::string(45, 'e') + "...");
}

} // namespace
