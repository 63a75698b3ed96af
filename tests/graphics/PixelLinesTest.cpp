/*
 * Checks thin-line drawing at two levels: the first test examines the rectangles computed for an
 * outline without drawing, the others render to a software target and look for coloured pixels.
 * The rendering tests that scale set it on the renderer before the PixelLines call and return it
 * to 1 before pixels are looked up in output coordinates. Lookups under a fractional scale search
 * small windows, because rounding may move an edge by a pixel; the test at scale 1 names exact
 * pixels.
 */
#include "graphics/PixelLines.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "SoftwareTarget.h"

namespace {

using graphics_test::rgba;
using graphics_test::SoftwareTarget;

// Whether any pixel of the colour lies in the window-pixel rectangle.
bool inked(const SoftwareTarget& target, int x0, int y0, int x1, int y1, Uint32 colour)
{
    // Both ends are inclusive, so an inverted range finds nothing. Coordinates go to the target
    // unclipped, and callers must keep them within its size.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (target.pixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

TEST(PixelLines, OutlineEdgesAreAtLeastOneOutputPixelAndFrameTheRectangle)
{
    const SDL_FRect box{340.0f, 384.0f, 520.0f, 54.0f};
    for (const float scale : {1.0f, 0.72f, 0.6f, 0.5f, 1.5f}) {
        SCOPED_TRACE(scale);
        const PixelLines::OutlineEdges e = PixelLines::outlineEdges(box, scale, scale);
        ASSERT_EQ(e.count, 4);
        const SDL_FRect& top = e.edges[0];
        const SDL_FRect& bottom = e.edges[1];
        const SDL_FRect& left = e.edges[2];
        const SDL_FRect& right = e.edges[3];
        for (const SDL_FRect& edge : {top, bottom}) {
            EXPECT_GE(edge.h * scale, 1.0f) << "an edge as thin as a pixel or more";
            EXPECT_FLOAT_EQ(edge.x, box.x);
            EXPECT_FLOAT_EQ(edge.w, box.w);
        }
        for (const SDL_FRect& edge : {left, right}) {
            EXPECT_GE(edge.w * scale, 1.0f);
            // The side edges start where the top edge ends and stop where the bottom one begins.
            // With overlapping corners, a translucent colour would blend twice there.
            EXPECT_FLOAT_EQ(edge.y, top.y + top.h) << "corners are drawn once";
            EXPECT_FLOAT_EQ(edge.y + edge.h, bottom.y);
        }
        EXPECT_FLOAT_EQ(top.y, box.y);
        EXPECT_FLOAT_EQ(bottom.y + bottom.h, box.y + box.h);
        EXPECT_FLOAT_EQ(left.x, box.x);
        EXPECT_FLOAT_EQ(right.x + right.w, box.x + box.w);
        // The exact height is pinned for scales 1.0 and 1.5 only; for smaller scales the bound is
        // the h * scale check above.
        EXPECT_FLOAT_EQ(top.h, scale >= 1.0f ? 1.0f : top.h) << "one unit at scale 1 or more";
    }
    // Two units at 0.6 make 1.2 output pixels, too few for two separate edges of a pixel each, so
    // one rectangle of the full height is expected.
    const PixelLines::OutlineEdges flat = PixelLines::outlineEdges(SDL_FRect{0.0f, 0.0f, 100.0f, 2.0f}, 0.6f, 0.6f);
    ASSERT_EQ(flat.count, 1) << "a box two units high at 0.6 is all edge";
    EXPECT_FLOAT_EQ(flat.edges[0].h, 2.0f);
    EXPECT_EQ(PixelLines::outlineEdges(SDL_FRect{0.0f, 0.0f, 0.0f, 5.0f}, 1.0f, 1.0f).count, 0);
}

TEST(PixelLines, EveryEdgeOfAnOutlineShowsUnderAnyScale)
{
    // The menu's PROFILE box: 520 x 54 at (340, 384), under the scales of 1280 x 720, 1024 x 768,
    // a window of 800 x 600 and the native canvas.
    const SDL_FRect box{340.0f, 384.0f, 520.0f, 54.0f};
    for (const float scale : {0.72f, 0.768f, 0.6f, 0.5f, 1.0f}) {
        SCOPED_TRACE(scale);
        SoftwareTarget target(1200, 1000);
        target.clear(0, 0, 0);
        SDL_RenderSetScale(target.get(), scale, scale);
        SDL_SetRenderDrawColor(target.get(), 255, 0, 0, 255);
        PixelLines::outline(target.get(), box);
        SDL_RenderSetScale(target.get(), 1.0f, 1.0f);
        // Truncated to output pixels: at 0.72 the box spans columns 244 to 619 and rows 276 to
        // 315.
        const int left = static_cast<int>(box.x * scale);
        const int top = static_cast<int>(box.y * scale);
        const int right = static_cast<int>((box.x + box.w) * scale);
        const int bottom = static_cast<int>((box.y + box.h) * scale);
        const int midX = (left + right) / 2;
        const int midY = (top + bottom) / 2;
        const Uint32 red = rgba(255, 0, 0);
        EXPECT_TRUE(inked(target, midX, top - 1, midX, top + 1, red)) << "top";
        // The far sides are exclusive, so the window reaches back from the boundary: rows 313 to
        // 315 at 0.72.
        EXPECT_TRUE(inked(target, midX, bottom - 2, midX, bottom, red)) << "bottom";
        EXPECT_TRUE(inked(target, left - 1, midY, left + 1, midY, red)) << "left";
        EXPECT_TRUE(inked(target, right - 2, midY, right, midY, red)) << "right";
        // Catches an outline drawn as a filled box; at 0.72 it scans rows 279 to 311 of the middle
        // column.
        EXPECT_FALSE(inked(target, midX, top + 3, midX, bottom - 4, red)) << "hollow inside";
    }
}

TEST(PixelLines, AtScaleOneTheOutlineIsTheOnePixelFrame)
{
    SoftwareTarget target(40, 30);
    target.clear(0, 0, 0);
    SDL_SetRenderDrawColor(target.get(), 255, 0, 0, 255);
    PixelLines::outline(target.get(), SDL_FRect{5.0f, 4.0f, 20.0f, 10.0f});
    const Uint32 red = rgba(255, 0, 0);
    const Uint32 black = rgba(0, 0, 0);
    // A 20 x 10 box at (5, 4) covers columns 5 to 24 and rows 4 to 13, so column 25 and row 14
    // must stay black.
    EXPECT_EQ(target.pixel(5, 4), red);
    EXPECT_EQ(target.pixel(24, 13), red);
    EXPECT_EQ(target.pixel(24, 4), red);
    EXPECT_EQ(target.pixel(5, 13), red);
    EXPECT_EQ(target.pixel(6, 5), black);
    EXPECT_EQ(target.pixel(25, 13), black);
    EXPECT_EQ(target.pixel(5, 14), black);
}

TEST(PixelLines, ThinFillsAndHorizontalLinesKeepOnePixel)
{
    for (const float scale : {0.72f, 0.6f}) {
        SCOPED_TRACE(scale);
        SoftwareTarget target(400, 300);
        target.clear(0, 0, 0);
        SDL_RenderSetScale(target.get(), scale, scale);
        SDL_SetRenderDrawColor(target.get(), 0, 255, 0, 255);
        // At 0.6 this strip spans rows 60.78 to 61.38 and contains no pixel centre, so a plain
        // scaled fill could vanish.
        PixelLines::fillThin(target.get(), SDL_FRect{20.0f, 101.3f, 200.0f, 1.0f});
        PixelLines::horizontal(target.get(), 20.0f, 220.0f, 201.6f);
        SDL_RenderSetScale(target.get(), 1.0f, 1.0f);
        const int x = static_cast<int>(100.0f * scale);
        // At 0.6 this searches rows 60 to 62 and the next check rows 120 to 122, so neither line
        // can satisfy the other's check.
        EXPECT_TRUE(
            inked(target, x, static_cast<int>(100.0f * scale), x, static_cast<int>(104.0f * scale), rgba(0, 255, 0)))
            << "underline";
        EXPECT_TRUE(
            inked(target, x, static_cast<int>(200.0f * scale), x, static_cast<int>(204.0f * scale), rgba(0, 255, 0)))
            << "line";
    }
}

} // namespace
