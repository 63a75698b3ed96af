/*
 * Draws white over a whole software target while ClipScope objects are open and counts the pixels
 * that changed. The count shows which area a scope lets through, and the renderer's clip is read
 * again after the scope ends to see that the earlier state is back. Scopes end with their braces,
 * so the inner blocks in these tests decide when a clip is restored.
 */
#include "graphics/ClipScope.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"

namespace {

using graphics_test::rgba;
using graphics_test::SoftwareTarget;

class ClipScopeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override
    {
        // The target goes before SDL_Quit; left to the fixture's destructor, it would be released
        // after SDL had shut down.
        target.reset();
        SDL_Quit();
    }
    void fillAll()
    {
        SDL_SetRenderDrawColor(target->get(), 255, 255, 255, 255);
        SDL_RenderFillRect(target->get(), nullptr);
    }
    int white() const
    {
        int n = 0;
        for (Uint32 p : target->pixels()) {
            n += p == rgba(255, 255, 255) ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<SoftwareTarget> target = std::make_unique<SoftwareTarget>(100, 80);
};

TEST_F(ClipScopeTest, DrawingStaysInsideAndTheClipComesBack)
{
    {
        const ClipScope clip(target->get(), SDL_FRect{10.5f, 20.0f, 30.0f, 9.5f});
        fillAll();
    }
    // x runs from 10.5 to 40.5 and widens to 10..41, 31 pixels; y runs from 20 to 29.5 and widens
    // to 20..30, 10 pixels.
    EXPECT_EQ(white(), 31 * 10) << "the rectangle widened to whole pixels";
    EXPECT_EQ(SDL_RenderIsClipEnabled(target->get()), SDL_FALSE);
    target->clear(0, 0, 0);
    fillAll();
    EXPECT_EQ(white(), 100 * 80);
}

TEST_F(ClipScopeTest, ANestedClipIsTheOverlapOfBoth)
{
    const SDL_Rect outer{0, 0, 50, 50};
    SDL_RenderSetClipRect(target->get(), &outer);
    {
        const ClipScope inner(target->get(), SDL_FRect{40, 40, 30, 30});
        fillAll();
        EXPECT_EQ(white(), 10 * 10);
        {
            // This shares no pixel with the 40..50 square left by the two outer clips. An empty
            // overlap must still clip everything instead of switching clipping off.
            const ClipScope apart(target->get(), SDL_FRect{60, 60, 10, 10});
            target->clear(0, 0, 0);
            fillAll();
            EXPECT_EQ(white(), 0) << "outside the outer clip nothing shows";
        }
    }
    SDL_Rect back{};
    SDL_RenderGetClipRect(target->get(), &back);
    EXPECT_TRUE(SDL_RectEquals(&back, &outer));
}

} // namespace

// Under a scale below 1 the clip comes back to the pixel, however often a scope opens over it
// (SDL converts the clip by the scale on each get and set, and would shrink it a unit a time).
TEST(ClipScopeScaleTest, ManyScopesUnderAScaleLeaveTheOuterClipAsItWas)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        SoftwareTarget target(1080, 1920);
        const SDL_Rect canvas{0, 510, 1080, 900};
        // Set while the scale is still 1, so the rectangle is in whole output pixels.
        SDL_RenderSetClipRect(target.get(), &canvas);
        SDL_RenderSetScale(target.get(), 0.9f, 0.9f);
        for (int i = 0; i < 20; ++i) {
            const ClipScope row(target.get(), SDL_FRect{100.0f, 600.0f + 10.0f * static_cast<float>(i), 200.0f, 20.0f});
        }
        float sx = 0.0f;
        float sy = 0.0f;
        SDL_RenderGetScale(target.get(), &sx, &sy);
        EXPECT_FLOAT_EQ(sx, 0.9f) << "the scale is left as it was";
        // The clip is read at scale 1 again, otherwise SDL would convert it and the comparison
        // with canvas would not be in the same units.
        SDL_RenderSetScale(target.get(), 1.0f, 1.0f);
        SDL_Rect after{};
        SDL_RenderGetClipRect(target.get(), &after);
        EXPECT_EQ(after.x, canvas.x);
        EXPECT_EQ(after.y, canvas.y);
        EXPECT_EQ(after.w, canvas.w);
        EXPECT_EQ(after.h, canvas.h);
    }
    SDL_Quit();
}
