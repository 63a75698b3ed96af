/*
 * Sizes the cell to fit the canvas, then derives the other positions from it, with the letterbox
 * offsets divided by scale to turn pixels into canvas units.
 */
#include "view/CoopLayout.h"

#include <algorithm>

CoopLayout computeCoopLayout(float canvasW, float canvasH, float scale, float outW, float outH)
{
    CoopLayout l;
    if (scale > 0.0f) {
        l.offX = (outW - canvasW * scale) / 2.0f / scale;
        l.offY = (outH - canvasH * scale) / 2.0f / scale;
    }
    // Room for the next boxes above and the combined score below; 520 across for the two panels.
    l.cell = std::min((canvasH - 240.0f) / 20.0f, std::max(canvasW - 520.0f, 0.0f) / 20.0f);
    // A 1200 x 1000 canvas allows 38 by height and 34 by width, so the cell is 34. The minimum of
    // 16 wins even when the canvas is too small for it.
    l.cell = std::max(std::min(l.cell, 36.0f), 16.0f);
    l.wellH = 20.0f * l.cell;
    l.halfW = 10.0f * l.cell;
    l.wellW = 20.0f * l.cell + CoopLayout::gap;
    const float top = ((canvasH - 120.0f) - (l.wellH + 120.0f)) / 2.0f + 60.0f;
    const float margin = (canvasW - (l.wellW + 420.0f)) / 2.0f;
    l.wellX = margin + 210.0f + l.offX;
    l.wellY = top + 120.0f + l.offY;
    l.rightX = l.wellX + l.halfW + CoopLayout::gap;
    l.leftAnchor = margin + l.offX;
    l.rightAnchor = l.wellX + l.wellW + 30.0f;
    return l;
}
