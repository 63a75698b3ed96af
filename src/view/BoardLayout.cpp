/*
 * Turns canvas and output sizes into the positions of the well and the NEXT box, in canvas units.
 * The cell size is settled first and the board's size and place follow from it. wellCoverPixels
 * takes such a layout back to output pixels.
 */
#include "view/BoardLayout.h"

#include <algorithm>
#include <cmath>

BoardLayout computeBoardLayout(float canvasW, float canvasH, float scale, float outW, float outH)
{
    BoardLayout l;
    if (scale > 0.0f) {
        l.offX = ((outW - canvasW * scale) / 2.0f) / scale;
        l.offY = ((outH - canvasH * scale) / 2.0f) / scale;
    }
    // Room for the NEXT box above and the panels at the sides.
    l.cell = std::min((canvasH - 60.0f - 60.0f - 120.0f) / 20.0f, (canvasW - 80.0f - 360.0f - 60.0f) / 10.0f);
    // The lower bound wins, so a very small canvas gets a well larger than its room. A 1200 x 1000
    // canvas gives min(38, 70) = 38.
    l.cell = std::max(std::min(l.cell, 40.0f), 20.0f);
    l.boardW = 10.0f * l.cell;
    l.boardH = 20.0f * l.cell;
    l.left = (canvasW - (l.boardW + 210.0f + 30.0f + 180.0f)) / 2.0f + l.offX;
    l.boardX = l.left + 180.0f + 30.0f;
    l.boardY = ((canvasH - 120.0f) - (l.boardH + 120.0f)) / 2.0f + 60.0f + 120.0f + l.offY;
    l.nextX = l.boardX + l.cell;
    l.nextY = l.boardY - 3.0f * l.cell - 12.0f;
    l.nextW = l.boardW - 2.0f * l.cell;
    l.nextH = 3.0f * l.cell;
    return l;
}

SDL_Rect wellCoverPixels(const BoardLayout& l, float scale)
{
    if (!(scale > 0.0f) || !(l.boardW > 0.0f) || !(l.boardH > 0.0f)) {
        return {};
    }
    // Left and top round up, right and bottom round down, so rounding can only shrink the area.
    const auto left = static_cast<int>(std::ceil((l.boardX - 3.0f) * scale)) + 2;
    const auto top = static_cast<int>(std::ceil((l.boardY - 3.0f) * scale)) + 2;
    const auto right = static_cast<int>(std::floor((l.boardX + l.boardW + 3.0f) * scale)) - 2;
    const auto bottom = static_cast<int>(std::floor((l.boardY + l.boardH + 3.0f) * scale)) - 2;
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}
