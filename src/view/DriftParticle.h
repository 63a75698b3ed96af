#pragma once

#include <SDL_pixels.h>

// A drift mote: a slow glowing speck around and inside a well. Position relative to the well's
// (or well half's) top-left corner, velocity in units per second, life in milliseconds.
struct DriftParticle
{
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float life = 0.0f;
    float maxLife = 0.0f;
    float size = 0.0f;
    SDL_Color colour{255, 255, 255, 255};
    float phase = 0.0f; // twinkle, radians
};

// A short-lived falling fragment from an expiring mote or a hard drop's dust. Position on the
// canvas, velocity in units per millisecond, life in milliseconds.
struct DebrisParticle
{
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float life = 0.0f;
    float maxLife = 0.0f;
    float size = 0.0f; // width; the fragment is 1.4 times as tall
    SDL_Color colour{255, 255, 255, 255};
};
