#pragma once

#include <SDL_blendmode.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_render.h>

#include "graphics/Renderer.h"
#include "graphics/SizedCopy.h"

// The play view's smallest drawing steps, shared by its files: rectangles through the drawing
// interface and the blend mode on the SDL renderer behind it (which may be absent in tests), and
// panel pictures drawn from copies at their drawn size.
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

// `tex` stretched over (x, y, w, h): from `copy`, made at the size it lands on in pixels, where
// there is a renderer to make it with; straight through the drawing interface otherwise.
inline void picture(renderer::Renderer& draw, SDL_Renderer* sdl, SizedCopy* copy, SDL_Texture* tex, float x, float y,
                    float w, float h)
{
    const SDL_FRect r{x, y, w, h};
    if (sdl && copy && copy->draw(sdl, tex, r)) {
        return;
    }
    draw.renderTextureF(tex, nullptr, &r);
}

} // namespace viewdraw
