/*
 * Fits the canvas into a window at one uniform scale and centres it.
 */
#include "app/CanvasLayout.h"

#include <algorithm>

float computeCanvasScale(int windowW, int windowH)
{
    const float scale = std::min(static_cast<float>(windowW) / static_cast<float>(kCanvasWidth),
                                 static_cast<float>(windowH) / static_cast<float>(kCanvasHeight));
    // computeCanvasLayout divides by this, so a zero-sized window must not give 0.
    return scale > 0.0f ? scale : 1.0f;
}

CanvasLayout computeCanvasLayout(int windowW, int windowH)
{
    CanvasLayout layout;
    layout.scale = computeCanvasScale(windowW, windowH);
    // 1920 wide at scale 1.08: (1920 - 1296) / 2 / 1.08 = 288.9.
    layout.originX = (static_cast<float>(windowW) - layout.scale * kCanvasWidth) / 2.0f / layout.scale;
    layout.originY = (static_cast<float>(windowH) - layout.scale * kCanvasHeight) / 2.0f / layout.scale;
    return layout;
}
