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
