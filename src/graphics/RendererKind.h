#pragma once

#include <SDL_render.h>

// Whether a renderer is SDL's own software one, which rounds rectangles, turns copies and maps
// textured triangles by rules of its own; the GPU renderers share theirs.
inline bool isSoftwareRenderer(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
