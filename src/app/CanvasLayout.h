#pragma once

#include <SDL_rect.h>

#include "graphics/Canvas.h"

// Placement of the logical 1200 x 1000 canvas in a window of w x h pixels.
struct CanvasLayout
{
    float scale = 1.0f;   // min(w / 1200, h / 1000); 1 when that is not positive
    float originX = 0.0f; // canvas origin in canvas units: (w - 1200 * scale) / 2 / scale
    float originY = 0.0f;
};

float computeCanvasScale(int windowW, int windowH);
CanvasLayout computeCanvasLayout(int windowW, int windowH);

// The canvas's rectangle in window pixels, rounded to whole pixels.
SDL_Rect canvasPixelRect(int windowW, int windowH);
