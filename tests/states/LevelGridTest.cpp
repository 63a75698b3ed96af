/*
 * Checks the geometry behind a grid of 4 columns and 5 rows, numbered row by row from 0 to 19:
 * arrow steps, tile rectangles and the hit test. The functions take plain values, so no screen or
 * renderer is needed here. The last test guards the digit shapes by counting their filled cells.
 */
#include "states/LevelGrid.h"

#include <gtest/gtest.h>

#include "states/LevelSelectorState.h"

namespace {

TEST(LevelGridTest, ArrowStepsStopAtTheEdges)
{
    struct Row
    {
        const char* name;
        int from;
        SDL_Scancode key;
        int to;
    };
    const Row rows[] = {
        {"Right", 0, SDL_SCANCODE_RIGHT, 1},   {"Right at the right edge", 7, SDL_SCANCODE_RIGHT, 7},
        {"Left", 1, SDL_SCANCODE_LEFT, 0},     {"Left at the left edge", 16, SDL_SCANCODE_LEFT, 16},
        {"Down", 15, SDL_SCANCODE_DOWN, 19},   {"Down on the last row", 16, SDL_SCANCODE_DOWN, 16},
        {"Up", 4, SDL_SCANCODE_UP, 0},         {"Up on the first row", 3, SDL_SCANCODE_UP, 3},
        {"another key", 9, SDL_SCANCODE_Z, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(levelGridStep(row.from, row.key), row.to);
    }
}

TEST(LevelGridTest, TilesSitOnTheirPitchFromTheCanvasOrigin)
{
    // 1920 / 1.08 = 1777.78 units of width leave 577.78 beside a canvas 1200 wide, half of it on
    // each side; 1080 / 1.08 = 1000 leaves no vertical margin.
    const LevelGridLayout layout = levelSelectorLayout(1.08f, SDL_Rect{0, 0, 1920, 1080});
    EXPECT_NEAR(layout.originX, 288.889f, 0.001f);
    EXPECT_FLOAT_EQ(layout.originY, 0.0f);
    const SDL_FRect t13 = layout.tile(13); // column 1, row 3
    EXPECT_NEAR(t13.x, 288.889f + 374.0f + 116.0f, 0.001f);
    EXPECT_NEAR(t13.y, 356.0f + 3 * 53.6f, 0.001f);
    EXPECT_FLOAT_EQ(t13.w, 104.0f);
    EXPECT_FLOAT_EQ(t13.h, 41.6f);
    // The last row ends at y 356 + 4 * 53.6 + 41.6 = 612, so this point lies below the grid.
    EXPECT_EQ(levelAt(layout, 1000, 1000), -1);
}

TEST(LevelGridTest, PixelDigitsMatchTheirShapes)
{
    // Each digit has the filled-cell count of its 3 x 5 shape.
    const int filled[10] = {12, 8, 11, 10, 9, 11, 12, 7, 13, 12};
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        int n = 0;
        for (int cell : kPixelDigits[static_cast<std::size_t>(d)]) {
            n += cell;
        }
        EXPECT_EQ(n, filled[d]);
    }
}

} // namespace
