/*
 * Fits the logical canvas into a window at one uniform scale and centres it, first in canvas units
 * and then as a pixel rectangle.
 */
#include "app/CanvasLayout.h"

#include <algorithm>
#include <cmath>

float computeCanvasScale(int windowW, int windowH)
{
    const float scale = std::min(static_cast<float>(windowW) / static_cast<float>(kCanvasWidth),
                                 static_cast<float>(windowH) / static_cast<float>(kCanvasHeight));
    // A window with a zero side would give scale 0, which computeCanvasLayout divides by.
    return scale > 0.0f ? scale : 1.0f;
}

CanvasLayout computeCanvasLayout(int windowW, int windowH)
{
    CanvasLayout layout;
    layout.scale = computeCanvasScale(windowW, windowH);
    // Dividing by the scale turns pixels into canvas units: 3000 x 2000 gives scale 2 and originX
    // 600 / 2 / 2 = 150.
    layout.originX = (static_cast<float>(windowW) - layout.scale * kCanvasWidth) / 2.0f / layout.scale;
    layout.originY = (static_cast<float>(windowH) - layout.scale * kCanvasHeight) / 2.0f / layout.scale;
    return layout;
}

SDL_Rect canvasPixelRect(int windowW, int windowH)
{
    const CanvasLayout layout = computeCanvasLayout(windowW, windowH);
    const auto px = [&layout](float units) { return static_cast<int>(std::lround(units * layout.scale)); };
    return SDL_Rect{px(layout.originX), px(layout.originY), px(static_cast<float>(kCanvasWidth)),
                    px(static_cast<float>(kCanvasHeight))};
}
