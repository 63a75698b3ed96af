/*
 * Draws through the renderer wrapper into small software surfaces and checks the pixels that come
 * back, so no window is needed. The tests give the wrapper a null renderer, set integer and float
 * texture copies side by side, draw fills, outlines and lines, and check that the wrapper does not
 * own its renderer. In each test the SoftwareTarget is declared before the textures and wrappers
 * that use its renderer, so it is destroyed after them.
 */
#include "graphics/SDLRendererImpl.h"

#include <memory>

#include <SDL.h>
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"

namespace {

using graphics_test::rgba;
using graphics_test::SoftwareTarget;

// A 16 x 32 texture in which every pixel differs, so any shift or stretch shows.
TexturePtr makePatternTexture(SDL_Renderer* renderer)
{
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 16, 32, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < surface->h; ++y) {
        // The pitch counts bytes, so the row offset is added to a byte pointer before the cast to
        // 32-bit pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            // x * 15 ends at 225 and y * 8 at 248, so neither wraps in a Uint8 and red and green
            // together already identify the pixel.
            row[x] = SDL_MapRGBA(surface->format, Uint8(x * 15), Uint8(y * 8), Uint8((x * y) & 0xFF), 255);
        }
    }
    return TexturePtr(SDL_CreateTextureFromSurface(renderer, surface.get()));
}

TEST(SDLRendererImpl, NullRendererAcceptsEveryCallAndDrawsNothing)
{
    // The wrapper gets no renderer, but a real texture needs one to be created on.
    SoftwareTarget target(8, 8);
    TexturePtr owned = makePatternTexture(target.get());
    ASSERT_NE(owned, nullptr);
    SDL_Texture* texture = owned.get();
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32));

    renderer::SDLRendererImpl wrapper(nullptr);
    const SDL_Rect rect{0, 0, 4, 4};
    const SDL_FRect frect{0, 0, 4, 4};
    EXPECT_EQ(wrapper.createTextureFromSurface(surface.get()), nullptr);
    wrapper.renderTexture(texture, &rect, &rect);
    wrapper.renderTextureF(texture, &frect, &frect);
    wrapper.drawLine(0, 0, 4, 4);
    wrapper.clear(SDL_Color{1, 2, 3, 4});
    wrapper.setDrawColor(SDL_Color{1, 2, 3, 4});
    wrapper.fillRect(&frect);
    wrapper.drawRect(&frect);
    wrapper.present();

    // The texture operations reach the texture even without a renderer.
    wrapper.setTextureAlphaMod(texture, 77);
    Uint8 alpha = 0;
    SDL_GetTextureAlphaMod(texture, &alpha);
    EXPECT_EQ(alpha, 77);
    // release() gives up ownership first; otherwise the TexturePtr would destroy the same texture
    // again at the end of the test.
    wrapper.destroyTexture(owned.release());
    wrapper.destroyTexture(nullptr);
    wrapper.setTextureAlphaMod(nullptr, 5);
}

TEST(SDLRendererImpl, IntegralAndFloatRectanglesDrawTheSamePixels)
{
    struct Case
    {
        const char* name;
        bool source;
        bool destination;
    };
    const Case cases[] = {
        {"source and destination", true, true},
        {"whole texture", false, true},
        {"whole target", true, false},
        {"both null", false, false},
    };
    const SDL_Rect src{3, 4, 10, 20};
    const SDL_Rect dst{5, 6, 20, 40};
    const SDL_FRect fsrc{3.0f, 4.0f, 10.0f, 20.0f};
    const SDL_FRect fdst{5.0f, 6.0f, 20.0f, 40.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A texture belongs to the renderer that created it, so each target gets its own copy of
        // the pattern.
        SoftwareTarget a(48, 64);
        SoftwareTarget b(48, 64);
        a.clear(0, 0, 0);
        b.clear(0, 0, 0);
        const TexturePtr ta = makePatternTexture(a.get());
        const TexturePtr tb = makePatternTexture(b.get());
        renderer::SDLRendererImpl wa(a.get());
        renderer::SDLRendererImpl wb(b.get());
        wa.renderTexture(ta.get(), c.source ? &src : nullptr, c.destination ? &dst : nullptr);
        wb.renderTextureF(tb.get(), c.source ? &fsrc : nullptr, c.destination ? &fdst : nullptr);
        const auto pa = a.pixels();
        EXPECT_EQ(pa, b.pixels());
        // Two black targets would compare equal too. Pixel (10, 10), index 490, lies inside the
        // destination (x 5 to 24, y 6 to 45) as well as in the whole target, so all four cases
        // must colour it.
        EXPECT_NE(pa[static_cast<std::size_t>(10 * 48 + 10)], rgba(0, 0, 0)) << "something was drawn";
    }
}

TEST(SDLRendererImpl, DrawsShapesAndSkipsMissingArguments)
{
    SoftwareTarget target(20, 20);
    auto wrapper = renderer::createSDLRenderer(target.get());
    wrapper->clear(SDL_Color{10, 20, 30, 255});
    EXPECT_EQ(target.pixel(0, 0), rgba(10, 20, 30));

    const auto before = target.pixels();
    // Red differs from the background, so it would show if a null rectangle were passed on to SDL,
    // which takes null as the whole target.
    wrapper->setDrawColor(SDL_Color{255, 0, 0, 255});
    wrapper->fillRect(nullptr);
    wrapper->drawRect(nullptr);
    wrapper->renderTexture(nullptr, nullptr, nullptr);
    wrapper->renderTextureF(nullptr, nullptr, nullptr);
    EXPECT_EQ(target.pixels(), before);

    const SDL_FRect fill{2, 2, 4, 4};
    wrapper->fillRect(&fill);
    EXPECT_EQ(target.pixel(3, 3), rgba(255, 0, 0));
    // The fill covers 2 to 5 on both axes, which makes (6, 6) the first pixel past its corner.
    EXPECT_EQ(target.pixel(6, 6), rgba(10, 20, 30));

    wrapper->setDrawColor(SDL_Color{0, 255, 0, 255});
    const SDL_FRect outline{10, 10, 6, 6};
    wrapper->drawRect(&outline);
    EXPECT_EQ(target.pixel(10, 12), rgba(0, 255, 0));
    EXPECT_EQ(target.pixel(12, 12), rgba(10, 20, 30)) << "outline only";

    wrapper->setDrawColor(SDL_Color{0, 0, 255, 255});
    wrapper->drawLine(0, 19, 19, 19);
    EXPECT_EQ(target.pixel(9, 19), rgba(0, 0, 255));
}

TEST(SDLRendererImpl, DestroyingTheWrapperLeavesTheRendererUsable)
{
    SoftwareTarget target(4, 4);
    {
        auto wrapper = renderer::createSDLRenderer(target.get());
        wrapper->clear(SDL_Color{1, 1, 1, 255});
    }
    // Clearing through the target works only if the wrapper's destructor left the renderer alone;
    // the new colour differs from the wrapper's own clear.
    target.clear(200, 100, 50);
    EXPECT_EQ(target.pixel(1, 1), rgba(200, 100, 50));
}

} // namespace
