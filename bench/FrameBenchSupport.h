#pragma once
// Shared by the frame benchmarks: SDL video started once, a renderer to draw frames on, a block
// atlas without the generated assets, and a renderer seam that only counts draw calls.

#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "app/PlatformStart.h"
#include "graphics/Renderer.h"
#include "graphics/SdlHandles.h"
#include "view/GameRenderer.h"

namespace frame_bench {

// Brings SDL video up once for the whole program (bringing it down and up again between
// benchmarks loses the X11 window now and then); without a display the dummy driver stands in.
// Software GL gets the game's raster thread count, so the figures are the game's.
inline bool ensureVideo()
{
    static const bool started = [] {
        setRasterThreadsDefault();
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
            SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    return started;
}

// A renderer to draw on: software on an RGBA8888 surface, or a hidden window's default renderer
// (under Xvfb). Frames on a window are presented, the software ones only flushed.
struct FrameTarget
{
    SurfacePtr surface;
    WindowPtr window;
    RendererPtr renderer;
    bool present = false;

    // Null, and the benchmark skipped, where there is no such renderer.
    static std::unique_ptr<FrameTarget> make(bool gl, benchmark::State& state, int width = 1200, int height = 1000)
    {
        ensureVideo();
        auto t = std::make_unique<FrameTarget>();
        if (gl) {
            const char* driver = SDL_GetCurrentVideoDriver();
            if (!driver || std::string(driver) == "dummy" || std::string(driver) == "offscreen") {
                state.SkipWithError("no display (run under Xvfb)");
                return nullptr;
            }
            t->window.reset(SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_HIDDEN));
            t->renderer.reset(t->window ? SDL_CreateRenderer(t->window.get(), -1, 0) : nullptr);
            t->present = true;
        } else {
            t->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888));
            t->renderer.reset(t->surface ? SDL_CreateSoftwareRenderer(t->surface.get()) : nullptr);
        }
        if (!t->renderer) {
            state.SkipWithError("no renderer");
            return nullptr;
        }
        return t;
    }
    ~FrameTarget() { renderer.reset(); } // before its window or surface

    SDL_Renderer* get() const { return renderer.get(); }

    // The frame carried out: presented on a window, flushed on a surface.
    void finish() const
    {
        if (present) {
            SDL_RenderPresent(renderer.get());
        } else {
            SDL_RenderFlush(renderer.get());
        }
    }
};

// The block atlas's seven 90-pixel tiles in the pieces' fallback colours.
inline TexturePtr makeBlockAtlas(SDL_Renderer* renderer)
{
    SurfacePtr strip(SDL_CreateRGBSurfaceWithFormat(0, 630, 90, 32, SDL_PIXELFORMAT_RGBA8888));
    if (!strip) {
        return nullptr;
    }
    for (int k = 0; k < 7; ++k) {
        const SDL_Color c = GameRenderer::pieceFallbackColor(k);
        const SDL_Rect cell{k * 90, 0, 90, 90};
        SDL_FillRect(strip.get(), &cell, SDL_MapRGBA(strip->format, c.r, c.g, c.b, 255));
    }
    return TexturePtr(SDL_CreateTextureFromSurface(renderer, strip.get()));
}

// Counts the draw calls and draws nothing: the view's own cost without SDL's.
class CountingRenderer final : public renderer::Renderer
{
public:
    long calls = 0;
    SDL_Texture* createTextureFromSurface(SDL_Surface*) override { return nullptr; }
    void destroyTexture(SDL_Texture*) override {}
    void renderTexture(SDL_Texture*, const SDL_Rect*, const SDL_Rect*) override { ++calls; }
    void renderTextureF(SDL_Texture*, const SDL_FRect*, const SDL_FRect*) override { ++calls; }
    void setTextureAlphaMod(SDL_Texture*, Uint8) override { ++calls; }
    void drawLine(float, float, float, float) override { ++calls; }
    void clear(const SDL_Color&) override {}
    void setDrawColor(const SDL_Color&) override {}
    void fillRect(const SDL_FRect*) override { ++calls; }
    void drawRect(const SDL_FRect*) override { ++calls; }
    void present() override {}
};

} // namespace frame_bench
