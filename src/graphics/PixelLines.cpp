/*
 * Draws outlines and thin lines as filled rectangles whose thickness follows from the render
 * scale. The edges are computed without a renderer; the drawing functions read the scale from
 * theirs and fill the result.
 */
#include "graphics/PixelLines.h"

#include <algorithm>

#include <SDL_render.h>

namespace PixelLines {

namespace {

// A touch over one pixel, so that a renderer that truncates the scaled size keeps the pixel.
constexpr float kOnePixel = 1.001f;

float lineFor(float scale)
{
    // Scale 0.5 gives about 2.002 units, which is one pixel again. From 1 upwards one unit is
    // enough, and a scale of 0 or less also gets 1, so nothing divides by zero.
    return scale > 0.0f && scale < 1.0f ? kOnePixel / scale : 1.0f;
}

} // namespace

float unitLine(SDL_Renderer* renderer, bool vertical)
{
    float sx = 1.0f;
    float sy = 1.0f;
    SDL_RenderGetScale(renderer, &sx, &sy);
    // A vertical line is thick along x, so the x scale decides.
    return lineFor(vertical ? sx : sy);
}

OutlineEdges outlineEdges(const SDL_FRect& rect, float sx, float sy)
{
    OutlineEdges out;
    if (rect.w <= 0.0f || rect.h <= 0.0f) {
        return out;
    }
    const float tx = lineFor(sx);
    const float ty = lineFor(sy);
    if (rect.w <= 2.0f * tx || rect.h <= 2.0f * ty) {
        out.edges[0] = rect; // all edge
        out.count = 1;
        return out;
    }
    // The side edges start below the top one and end above the bottom one; overlapping corners
    // would show darker or brighter in a translucent colour.
    out.edges = {SDL_FRect{rect.x, rect.y, rect.w, ty}, SDL_FRect{rect.x, rect.y + rect.h - ty, rect.w, ty},
                 SDL_FRect{rect.x, rect.y + ty, tx, rect.h - 2.0f * ty},
                 SDL_FRect{rect.x + rect.w - tx, rect.y + ty, tx, rect.h - 2.0f * ty}};
    out.count = 4;
    return out;
}

void outline(SDL_Renderer* renderer, const SDL_FRect& rect)
{
    if (!renderer) {
        return;
    }
    float sx = 1.0f;
    float sy = 1.0f;
    SDL_RenderGetScale(renderer, &sx, &sy);
    const OutlineEdges e = outlineEdges(rect, sx, sy);
    if (e.count > 0) {
        SDL_RenderFillRectsF(renderer, e.edges.data(), e.count);
    }
}

void horizontal(SDL_Renderer* renderer, float x1, float x2, float y)
{
    if (!renderer) {
        return;
    }
    // The extra unit includes both end points: 3 to 7 covers 5 units, in either order.
    const SDL_FRect line{std::min(x1, x2), y, std::max(x1, x2) - std::min(x1, x2) + 1.0f, unitLine(renderer, false)};
    SDL_RenderFillRectF(renderer, &line);
}

void fillThin(SDL_Renderer* renderer, SDL_FRect rect)
{
    if (!renderer) {
        return;
    }
    rect.h = std::max(rect.h, unitLine(renderer, false));
    rect.w = std::max(rect.w, unitLine(renderer, true));
    SDL_RenderFillRectF(renderer, &rect);
}

} // namespace PixelLines
