#pragma once

#include <SDL_rect.h>

// Geometry of the single-board play screen on the logical canvas. All values are canvas
// units and already include the letterbox offsets.
struct BoardLayout
{
    float offX = 0.0f; // letterbox offset of the canvas inside the output
    float offY = 0.0f;
    float cell = 0.0f; // one well cell, 20..40
    float boardW = 0.0f;
    float boardH = 0.0f;
    float left = 0.0f;   // anchor of the statistics panel
    float boardX = 0.0f; // top-left corner of well cell (0, 0)
    float boardY = 0.0f;
    float nextX = 0.0f; // the NEXT box
    float nextY = 0.0f;
    float nextW = 0.0f;
    float nextH = 0.0f;
};

// Lays the 10 x 20 well and its NEXT box out on a canvas of canvasW x canvasH drawn at `scale`
// into an output of outW x outH pixels.
BoardLayout computeBoardLayout(float canvasW, float canvasH, float scale, float outW, float outH);

// The output pixels the well's opaque frame and floor (three units around the board) cover for
// certain at `scale`, kept two pixels inside their edges so that no renderer's rounding of those
// edges leaves a pixel of it uncovered; empty for a layout without a well.
SDL_Rect wellCoverPixels(const BoardLayout& layout, float scale);
