#include "view/BoardLayout.h"

#include <algorithm>
#include <string>
#include <utility>

#include <SDL_rect.h>
#include <gtest/gtest.h>

namespace {

struct LayoutRow
{
    const char* name;
    float canvasW, canvasH, scale, outW, outH;
    float cell, left, boardX, boardY, nextX, nextY, nextW, nextH;
};

// The scaled canvas is 1200 x 1.08 = 1296 wide, which leaves 312 pixels on each side of a 1920
// output, or about 288.9 canvas units. The height fills exactly, 1000 x 1.08 = 1080, so y gets no
// offset.
constexpr float kHdOffX = (1920.0f - 1200.0f * 1.08f) / 2.0f / 1.08f;

const LayoutRow kRows[] = {
    {"canvas at scale 1", 1200, 1000, 1.0f, 1200, 1000, 38, 200, 410, 180, 448, 54, 304, 114},
    // (600 - 240) / 20 = 18 is raised to the minimum cell.
    {"short canvas", 1200, 600, 1.0f, 1200, 600, 20, 290, 500, 160, 520, 88, 160, 60},
    // A wider or taller output centres the canvas; the offset lands in the positions once.
    {"wide output", 1200, 1000, 1.0f, 1600, 1000, 38, 400, 610, 180, 648, 54, 304, 114},
    {"tall output", 1200, 1000, 1.0f, 1200, 1200, 38, 200, 410, 280, 448, 154, 304, 114},
    {"full HD", 1200, 1000, 1.08f, 1920, 1080, 38, 200 + kHdOffX, 410 + kHdOffX, 180, 448 + kHdOffX, 54, 304, 114},
    // A large canvas caps the cell at 40.
    {"large canvas", 2000, 2000, 1.0f, 2000, 2000, 40, 590, 800, 660, 840, 528, 320, 120},
    // A narrow canvas is limited by its width: (700 - 500) / 10 = 20.
    {"narrow canvas", 700, 1000, 1.0f, 700, 1000, 20, 40, 250, 360, 270, 288, 160, 60},
};

TEST(BoardLayoutTest, TableOfCanvasesAndOutputs)
{
    for (const LayoutRow& row : kRows) {
        SCOPED_TRACE(row.name);
        const BoardLayout l = computeBoardLayout(row.canvasW, row.canvasH, row.scale, row.outW, row.outH);
        EXPECT_FLOAT_EQ(l.cell, row.cell);
        EXPECT_FLOAT_EQ(l.boardW, 10 * row.cell);
        EXPECT_FLOAT_EQ(l.boardH, 20 * row.cell);
        // Positions include the offset, which went through a division by the scale, so they get an
        // absolute tolerance.
        EXPECT_NEAR(l.left, row.left, 1e-3);
        EXPECT_NEAR(l.boardX, row.boardX, 1e-3);
        EXPECT_NEAR(l.boardY, row.boardY, 1e-3);
        EXPECT_NEAR(l.nextX, row.nextX, 1e-3);
        EXPECT_NEAR(l.nextY, row.nextY, 1e-3);
        EXPECT_FLOAT_EQ(l.nextW, row.nextW);
        EXPECT_FLOAT_EQ(l.nextH, row.nextH);
    }
}

TEST(BoardLayoutTest, ZeroScaleGivesNoOffsets)
{
    // The offset is divided by the scale, so zero needs its own branch. The board stays centred on
    // the canvas, (1200 - 380) / 2 = 410, although the output is wider.
    const BoardLayout l = computeBoardLayout(1200, 1000, 0.0f, 1600, 1000);
    EXPECT_FLOAT_EQ(l.offX, 0);
    EXPECT_FLOAT_EQ(l.offY, 0);
    EXPECT_FLOAT_EQ(l.boardX, 410);
}

} // namespace

namespace {

// The rectangle the level background may leave out lies inside every pixel the well's rim and
// floor cover (three units around the board), with two pixels to spare at each edge.
TEST(BoardLayoutTest, WellCoverLiesInsideTheWellsFrame)
{
    for (const auto& [outW, outH] : {std::pair{1280.0f, 720.0f},
                                     {1920.0f, 1080.0f},
                                     {1200.0f, 1000.0f},
                                     {800.0f, 600.0f},
                                     {3840.0f, 2160.0f},
                                     {1000.0f, 1400.0f}}) {
        const float scale = std::min(outW / 1200.0f, outH / 1000.0f);
        SCOPED_TRACE(std::to_string(outW) + " x " + std::to_string(outH));
        const BoardLayout l = computeBoardLayout(1200, 1000, scale, outW, outH);
        const SDL_Rect r = wellCoverPixels(l, scale);
        ASSERT_FALSE(SDL_RectEmpty(&r));
        EXPECT_GE(r.x, (l.boardX - 3.0f) * scale + 2.0f);
        EXPECT_GE(r.y, (l.boardY - 3.0f) * scale + 2.0f);
        EXPECT_LE(r.x + r.w, (l.boardX + l.boardW + 3.0f) * scale - 2.0f);
        EXPECT_LE(r.y + r.h, (l.boardY + l.boardH + 3.0f) * scale - 2.0f);
        // Not much smaller either: the floor's own area, to a few pixels.
        EXPECT_GE(r.w, l.boardW * scale - 4.0f);
        EXPECT_GE(r.h, l.boardH * scale - 4.0f);
    }
    const SDL_Rect noWell = wellCoverPixels(BoardLayout{}, 1.0f);
    EXPECT_TRUE(SDL_RectEmpty(&noWell)) << "no well";
    const BoardLayout l = computeBoardLayout(1200, 1000, 1.0f, 1200, 1000);
    const SDL_Rect none = wellCoverPixels(l, 0.0f);
    EXPECT_TRUE(SDL_RectEmpty(&none)) << "no scale";
}

} // namespace
