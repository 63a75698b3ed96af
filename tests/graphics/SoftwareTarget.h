#pragma once

#include <cstddef>
#include <vector>

#include <SDL.h>

#include "graphics/SdlHandles.h"

namespace graphics_test {

// A software renderer drawing into a surface of its own (no window), for tests that draw for real
// and read the pixels back. The surface is RGBA32 unless a test draws into another layout, which
// changes the blitters SDL picks. Null renderer when SDL could not make one: check get().
struct SoftwareTarget
{
    SurfacePtr surface;
    RendererPtr renderer;

    SoftwareTarget(int w, int h, Uint32 format = SDL_PIXELFORMAT_RGBA32)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr)
    {
    }
    ~SoftwareTarget()
    {
        renderer.reset(); // before its surface
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    SDL_Renderer* get() const { return renderer.get(); }
    int width() const { return surface->w; }
    int height() const { return surface->h; }

    // Every pixel of the surface as 0xRRGGBBAA, whatever its layout.
    std::vector<Uint32> pixels() const
    {
        std::vector<Uint32> out(static_cast<std::size_t>(width() * height()));
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA8888, out.data(), width() * 4);
        return out;
    }
    // One pixel of the renderer's current target (the surface, or a texture set as the target)
    // as 0xRRGGBBAA; read alone, so that a loop of reads stays cheap on a large surface.
    Uint32 pixel(int x, int y) const
    {
        Uint32 value = 0;
        const SDL_Rect one{x, y, 1, 1};
        SDL_RenderReadPixels(renderer.get(), &one, SDL_PIXELFORMAT_RGBA8888, &value, 4);
        return value;
    }
    SDL_Color colour(int x, int y) const
    {
        const Uint32 value = pixel(x, y);
        return {Uint8(value >> 24), Uint8(value >> 16), Uint8(value >> 8), Uint8(value)};
    }

    void clear(Uint8 r, Uint8 g, Uint8 b)
    {
        SDL_SetRenderDrawColor(renderer.get(), r, g, b, 255);
        SDL_RenderClear(renderer.get());
    }
};

} // namespace graphics_test
