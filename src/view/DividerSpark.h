#pragma once

#include <SDL_pixels.h>

// One spark rising along the co-op divider. vx sideways and vy upwards, both in units per
// second; alpha on a 0..255 scale, falling as the spark rises.
struct DividerSpark
{
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float alpha = 0.0f;
    SDL_Color colour{255, 255, 255, 255};
};
