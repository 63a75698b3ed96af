#pragma once

#include <SDL_rect.h>

// Where the level picture goes at a running clock: its rectangle and its turn about the
// rectangle's centre (degrees, clockwise on screen, as SDL_RenderCopyExF takes it). Pure
// functions of the output size, the zoom and the clock.
struct LayerPlacement
{
    SDL_FRect dst{};
    float angle = 0.0f;
};

// The picture over a width x height output at zoom `scale` and clock timeMs: drifting, panning and
// turning slowly, never so little zoomed that an output corner shows past it.
LayerPlacement placeLayer(int width, int height, float scale, float timeMs);

// The smallest scale at which a w x h picture, its centre moved by (panX, panY) and turned by
// angleDeg either way, still covers every corner of the w x h area, so no clear colour shows.
float coveringScale(float w, float h, float panX, float panY, float angleDeg);

// The output point where the picture's point (u, v) lands (0..1 across the picture), and back.
SDL_FPoint outputPointOf(const LayerPlacement& p, SDL_FPoint uv);
SDL_FPoint picturePointAt(const LayerPlacement& p, SDL_FPoint at);
