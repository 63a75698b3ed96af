/*
 * Checks that a RenderTargetScope gives the renderer back its target, scale and viewport when it
 * is destroyed, whatever was done inside it. The tests put the renderer into a known state, open a
 * scope in a nested block, change things through it or directly through SDL, and compare after the
 * closing brace. Some compare view-state snapshots; others draw afterwards and read pixels, which
 * shows that the restored state really governs drawing. A texture's own blend and modulation
 * settings are covered as well.
 */
#include "graphics/RenderTargetScope.h"

#include <functional>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "graphics/SdlHandles.h"
#include "support/RendererViewState.h"

namespace {

using graphics_test::rgba;
using graphics_test::SoftwareTarget;

class RenderTargetScopeTest : public ::testing::Test
{
protected:
    static constexpr int kW = 160;
    static constexpr int kH = 120;

    // Target access is needed for a texture to be drawn into. The textures belong to the fixture's
    // renderer and must be released before it; as locals of the test bodies they are.
    TexturePtr makeTarget(int w, int h) const
    {
        return TexturePtr(SDL_CreateTexture(target.get(), SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h));
    }

    // Also drops the scale, so that a following pixel read uses plain output coordinates.
    void resetView()
    {
        SDL_RenderSetScale(target.get(), 1.0f, 1.0f);
        SDL_RenderSetViewport(target.get(), nullptr);
    }

    SoftwareTarget target{kW, kH};
};

TEST_F(RenderTargetScopeTest, TargetScaleAndViewportComeBackHoweverTheScopeIsLeft)
{
    TexturePtr outer = makeTarget(100, 80);
    TexturePtr inner = makeTarget(32, 32);
    ASSERT_TRUE(outer && inner);
    struct Start
    {
        const char* name;
        bool onOuterTexture;
        float scale;
        SDL_Rect viewport; // set at scale 1
    };
    struct Way
    {
        const char* name;
        std::function<void(RenderTargetScope&)> body;
    };
    // Every start is combined with every way of leaving, 4 * 5 = 20 runs, so a restore that works
    // only from the window or only at scale 1 is caught.
    const std::vector<Start> starts = {
        {"the window, scale 1, whole", false, 1.0f, {0, 0, kW, kH}},
        {"the window, scaled, a part", false, 2.0f, {10, 20, 100, 60}},
        {"the window, fractional scale", false, 0.75f, {7, 3, 120, 90}},
        {"a texture, scaled, a part", true, 1.5f, {4, 6, 60, 50}},
    };
    const std::vector<Way> ways = {
        {"untouched", [](RenderTargetScope&) {}},
        {"drew into a texture",
         [&](RenderTargetScope& scope) {
             ASSERT_TRUE(scope.drawInto(inner.get()));
             SDL_RenderClear(target.get());
         }},
        {"returned early after switching",
         [&](RenderTargetScope& scope) {
             // The return leaves the lambda while the scope is still alive in the caller, so
             // restoring depends on the destructor and not on reaching a final call.
             if (scope.drawInto(inner.get())) {
                 return;
             }
             ADD_FAILURE() << "switch refused";
         }},
        {"drew over the whole output", [&](RenderTargetScope& scope) { scope.useWholeOutput(); }},
        {"set a view of its own",
         [&](RenderTargetScope& scope) {
             scope.drawInto(inner.get());
             const SDL_Rect part{1, 2, 10, 12};
             scope.setView(&part, 3.0f, 3.0f);
         }},
    };
    for (const Start& start : starts) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(start.name) + ", " + way.name);
            // The order matters. Switching the target changes the active viewport and scale, so it
            // comes first. SDL multiplies a viewport by the current scale, so it is set at scale
            // 1: {10, 20, 100, 60} set at scale 2 would start at output pixel 20, 40.
            SDL_SetRenderTarget(target.get(), start.onOuterTexture ? outer.get() : nullptr);
            SDL_RenderSetScale(target.get(), 1.0f, 1.0f);
            SDL_RenderSetViewport(target.get(), &start.viewport);
            SDL_RenderSetScale(target.get(), start.scale, start.scale);
            const RendererViewState before = RendererViewState::of(target.get());
            {
                // The nested block ends the scope's life before the comparison below; the snapshot
                // was taken before it began.
                RenderTargetScope scope(target.get());
                EXPECT_TRUE(sameViewState(before, RendererViewState::of(target.get()))); // constructing changes nothing
                EXPECT_EQ(scope.target(), before.target);
                EXPECT_EQ(scope.scaleX(), before.scaleX);
                EXPECT_EQ(scope.viewport().w, before.viewport.w);
                way.body(scope);
            }
            EXPECT_TRUE(sameViewState(before, RendererViewState::of(target.get())));
        }
    }
    // Back to the window, so that outer is not the active target when it is destroyed.
    SDL_SetRenderTarget(target.get(), nullptr);
}

TEST_F(RenderTargetScopeTest, DrawingAfterTheScopeLandsWhereItDidBefore)
{
    TexturePtr inner = makeTarget(16, 16);
    ASSERT_TRUE(inner);
    const SDL_Rect viewport{20, 10, 80, 60};
    SDL_RenderSetViewport(target.get(), &viewport);
    SDL_RenderSetScale(target.get(), 2.0f, 2.0f);
    {
        RenderTargetScope scope(target.get());
        // Changes target and view, and the clear below then colours inner. What is drawn after the
        // block must not notice any of this.
        scope.drawInto(inner.get());
        SDL_SetRenderDrawColor(target.get(), 0, 0, 255, 255);
        SDL_RenderClear(target.get());
    }
    target.clear(0, 0, 0);
    SDL_SetRenderDrawColor(target.get(), 255, 0, 0, 255);
    const SDL_FRect cell{1.0f, 1.0f, 1.0f, 1.0f}; // two by two output pixels at the viewport's origin + 2
    SDL_RenderFillRectF(target.get(), &cell);
    resetView(); // pixels are read relative to the viewport
    // Cell position 1 at scale 2 is 2 pixels from the viewport's origin at 20, 10, so the square
    // covers 22 to 23 across and 12 to 13 down. The black neighbours at 21, 11 and 24, 14 pin its
    // size as well as its place.
    EXPECT_EQ(target.pixel(viewport.x + 2, viewport.y + 2), rgba(255, 0, 0));
    EXPECT_EQ(target.pixel(viewport.x + 3, viewport.y + 3), rgba(255, 0, 0));
    EXPECT_EQ(target.pixel(viewport.x + 1, viewport.y + 1), rgba(0, 0, 0));
    EXPECT_EQ(target.pixel(viewport.x + 4, viewport.y + 4), rgba(0, 0, 0));
}

TEST_F(RenderTargetScopeTest, WholeOutputCoversTheTargetAtScaleOne)
{
    const SDL_Rect viewport{20, 10, 80, 60};
    SDL_RenderSetViewport(target.get(), &viewport);
    SDL_RenderSetScale(target.get(), 2.0f, 2.0f);
    target.clear(0, 0, 0);
    {
        RenderTargetScope scope(target.get());
        scope.useWholeOutput();
        const RendererViewState inside = RendererViewState::of(target.get());
        EXPECT_EQ(inside.scaleX, 1.0f);
        EXPECT_EQ(inside.viewport.w, kW);
        EXPECT_EQ(inside.viewport.h, kH);
        SDL_SetRenderDrawColor(target.get(), 0, 255, 0, 255);
        // One unit at the origin must colour exactly pixel 0, 0. With the outer scale of 2 it
        // would also reach pixel 1, 1, and with the outer viewport it would start at 20, 10.
        const SDL_FRect corner{0.0f, 0.0f, 1.0f, 1.0f};
        SDL_RenderFillRectF(target.get(), &corner);
    }
    resetView();
    EXPECT_EQ(target.pixel(0, 0), rgba(0, 255, 0));
    EXPECT_EQ(target.pixel(1, 1), rgba(0, 0, 0));
}

TEST_F(RenderTargetScopeTest, CopiedTexturesTexelsGoUnblendedAndItsStateComesBack)
{
    TexturePtr source = makeTarget(4, 4);
    TexturePtr copy = makeTarget(4, 4);
    ASSERT_TRUE(source && copy);
    {
        // A half-transparent red source.
        RenderTargetScope fill(target.get());
        // A scope of its own, so that the window is the target again before the copy is set up.
        fill.drawInto(source.get());
        SDL_SetRenderDrawBlendMode(target.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target.get(), 255, 0, 0, 128);
        SDL_RenderClear(target.get());
    }
    // Settings that would each distort a plain copy: adding instead of replacing, fading by alpha
    // 40 and tinting. They also serve as the values that must come back afterwards.
    SDL_SetTextureBlendMode(source.get(), SDL_BLENDMODE_ADD);
    SDL_SetTextureAlphaMod(source.get(), 40);
    SDL_SetTextureColorMod(source.get(), 10, 20, 30);
    std::vector<Uint32> pixels(16);
    {
        RenderTargetScope scope(target.get());
        ASSERT_TRUE(scope.drawInto(copy.get()));
        SDL_SetRenderDrawColor(target.get(), 0, 0, 0, 0);
        SDL_RenderClear(target.get());
        // Has to come before SDL_RenderCopy, which applies whatever blend and modulation the
        // texture has at that moment.
        scope.copyTexelsOf(source.get());
        SDL_RenderCopy(target.get(), source.get(), nullptr, nullptr);
        // Read while copy is still the target, since after the block the window is. The pitch is
        // in bytes: 4 texels of 4 bytes make 16.
        SDL_RenderReadPixels(target.get(), nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), 16);
    }
    // The unchanged alpha of 128 and full red show that neither blending nor modulation touched
    // the texel.
    EXPECT_EQ(pixels[0], rgba(255, 0, 0, 128));
    // The start values differ from the expected ones, so a query that wrote nothing could not
    // pass.
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 alpha = 0;
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetTextureBlendMode(source.get(), &blend);
    SDL_GetTextureAlphaMod(source.get(), &alpha);
    SDL_GetTextureColorMod(source.get(), &r, &g, &b);
    EXPECT_EQ(blend, SDL_BLENDMODE_ADD);
    EXPECT_EQ(alpha, 40);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    EXPECT_EQ(SDL_GetRenderTarget(target.get()), nullptr);
}

} // namespace
