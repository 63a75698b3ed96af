#pragma once

#include <SDL_blendmode.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_render.h>

#include "graphics/Renderer.h"

// The play view's smallest drawing steps, shared by its files: rectangles through the drawing
// interface and the blend mode on the SDL renderer behind it (which may be absent in tests).
namespace viewdraw {

inline void setBlend(SDL_Renderer* sdl, SDL_BlendMode mode = SDL_BLENDMODE_BLEND)
{
    if (sdl) {
        SDL_SetRenderDrawBlendMode(sdl, mode);
    }
}

inline void fill(renderer::Renderer& draw, float x, float y, float w, float h, SDL_Color c)
{
    const SDL_FRect r{x, y, w, h};
    draw.setDrawColor(c);
    draw.fillRect(&r);
}

inline void outline(renderer::Renderer& draw, float x, float y, float w, float h, SDL_Color c)
{
    const SDL_FRect r{x, y, w, h};
    draw.setDrawColor(c);
    draw.drawRect(&r);
}

} // namespace viewdraw
