#pragma once

#include <array>

#include <SDL_rect.h>

struct SDL_Renderer;

// Outlines and hairlines that stay visible under a render scale below 1. SDL draws a 1-unit line
// there as a fill thinner than a pixel, which the rasteriser may drop (a box loses an edge); these
// give every edge at least one output pixel, in the renderer's draw colour and blend mode.
namespace PixelLines {

// The thickness, in units of the current render scale, of one unit but at least one output pixel.
float unitLine(SDL_Renderer* renderer, bool vertical);

// The four edges of the outline of a rectangle under render scale (sx, sy): top, bottom, left,
// right, inside the rectangle, each one unit but at least one output pixel thick, corners in the
// top and bottom edges only. Fewer than four when the rectangle is all edge (then `count` is 1 and
// the first is the rectangle itself).
struct OutlineEdges
{
    std::array<SDL_FRect, 4> edges{};
    int count = 0;
};
OutlineEdges outlineEdges(const SDL_FRect& rect, float sx, float sy);

// The rectangle's outline, edges inside it (as SDL_RenderDrawRectF at scale 1); corners drawn once.
void outline(SDL_Renderer* renderer, const SDL_FRect& rect);

// A horizontal line of one unit (at least one output pixel) from (x1, y) to (x2, y).
void horizontal(SDL_Renderer* renderer, float x1, float x2, float y);

// A thin fill (an underline, a rule): its height at least one output pixel.
void fillThin(SDL_Renderer* renderer, SDL_FRect rect);

} // namespace PixelLines
