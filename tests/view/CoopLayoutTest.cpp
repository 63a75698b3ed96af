#include "view/CoopLayout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutRow
{
    const char* name;
    float canvasW, canvasH, scale, outW, outH;
    float cell, wellX, wellY, rightX, leftAnchor, rightAnchor;
};

// By hand: cell = clamp(min((H - 240) / 20, max(W - 520, 0) / 20), 16, 36);
// top = ((H - 120) - (20 cell + 120)) / 2 + 60; margin = (W - (20 cell + 20 + 420)) / 2;
// wellX = margin + 210 + offX; wellY = top + 120 + offY; rightX = wellX + 10 cell + 20.
const LayoutRow kRows[] = {
    // min(38, 34) = 34; top 100, margin 40.
    {"canvas at scale 1", 1200, 1000, 1.0f, 1200, 1000, 34, 250, 220, 610, 40, 980},
    // (800 - 520) / 20 = 14 is raised to 16; top 280, margin 20.
    {"W = 800", 800, 1000, 1.0f, 800, 1000, 16, 230, 400, 410, 20, 600},
    // Height alone does not grow the cell: min(138, 34); top 1100.
    {"H = 3000", 1200, 3000, 1.0f, 1200, 3000, 34, 250, 1220, 610, 40, 980},
    // Tall and wide: min(138, 74) is capped at 36; top 1080, margin 420.
    {"large canvas", 2000, 3000, 1.0f, 2000, 3000, 36, 630, 1200, 1010, 420, 1400},
    // Narrower than the panels: max(W - 520, 0) = 0 gives the minimum; margin -180.
    {"narrower than the panels", 400, 1000, 1.0f, 400, 1000, 16, 30, 400, 210, -180, 400},
    // A wide window centres the canvas: offX = (1920 - 1200) / 2 = 360, added once.
    {"wide window", 1200, 1000, 1.0f, 1920, 1000, 34, 610, 220, 970, 400, 1340},
    // At scale 1.08 the offset is in canvas units: (2560 - 1296) / 2 / 1.08.
    {"wide window at 1.08", 1200, 1000, 1.08f, 2560, 1080, 34, 250 + 632 / 1.08f, 220, 610 + 632 / 1.08f,
     40 + 632 / 1.08f, 980 + 632 / 1.08f},
};

TEST(CoopLayoutTest, TableOfCanvasesAndWindows)
{
    for (const LayoutRow& row : kRows) {
        SCOPED_TRACE(row.name);
        const CoopLayout l = computeCoopLayout(row.canvasW, row.canvasH, row.scale, row.outW, row.outH);
        EXPECT_FLOAT_EQ(l.cell, row.cell);
        EXPECT_FLOAT_EQ(l.halfW, 10 * row.cell);
        EXPECT_FLOAT_EQ(l.wellH, 20 * row.cell);
        EXPECT_FLOAT_EQ(l.wellW, 20 * row.cell + 20);
        EXPECT_NEAR(l.wellX, row.wellX, 1e-3);
        EXPECT_NEAR(l.wellY, row.wellY, 1e-3);
        EXPECT_NEAR(l.rightX, row.rightX, 1e-3);
        EXPECT_NEAR(l.leftAnchor, row.leftAnchor, 1e-3);
        EXPECT_NEAR(l.rightAnchor, row.rightAnchor, 1e-3);
    }
}

TEST(CoopLayoutTest, ColumnsSkipTheGapFromTheRightHalfOn)
{
    const CoopLayout l = computeCoopLayout(1200, 1000, 1.0f, 1200, 1000);
    EXPECT_FLOAT_EQ(l.columnX(0), 250);
    EXPECT_FLOAT_EQ(l.columnX(9), 250 + 9 * 34);
    EXPECT_FLOAT_EQ(l.columnX(10), l.rightX);
    EXPECT_FLOAT_EQ(l.columnX(19), 610 + 9 * 34);
    EXPECT_FLOAT_EQ(l.columnX(19) + l.cell, 950) << "the well ends at 950";
    EXPECT_FLOAT_EQ(l.rowY(19) + l.cell, 900);
    // The panels keep 20 from each side of the canvas.
    EXPECT_FLOAT_EQ(l.leftAnchor - 20, 20);
    EXPECT_FLOAT_EQ(l.rightAnchor + 200, 1180);
}

TEST(CoopLayoutTest, ZeroScaleGivesNoOffsets)
{
    const CoopLayout l = computeCoopLayout(1200, 1000, 0.0f, 1920, 1200);
    EXPECT_FLOAT_EQ(l.offX, 0);
    EXPECT_FLOAT_EQ(l.offY, 0);
    EXPECT_FLOAT_EQ(l.wellX, 250);
}

} // namespace
