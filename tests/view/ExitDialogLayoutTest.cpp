/*
 * Pins the geometry of the exit dialog and the hit test that reads it. computeExitDialogLayout
 * turns an output size and a scale into positions, and exitDialogClickAt sorts a point into Yes,
 * No, Inside or Outside using that same layout. The click table therefore rests on the numbers
 * checked in the first test.
 */
#include "view/ExitDialogLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(ExitDialogLayout, MatchesTheDrawnDialog)
{
    const ExitDialogLayout l = computeExitDialogLayout(1920, 1080, 1.0f);
    // The dialog is centred: (1920 - 740) / 2 = 590 and (1080 - 380) / 2 = 350. Across its width,
    // 44 + 310 + 32 + 310 + 44 = 740.
    EXPECT_FLOAT_EQ(l.x, 590);
    EXPECT_FLOAT_EQ(l.y, 350);
    EXPECT_FLOAT_EQ(l.w, 740);
    EXPECT_FLOAT_EQ(l.h, 380);
    EXPECT_FLOAT_EQ(l.buttonY, 608);
    EXPECT_FLOAT_EQ(l.buttonW, 310);
    EXPECT_FLOAT_EQ(l.buttonH, 78);
    EXPECT_FLOAT_EQ(l.yesX, 634);
    EXPECT_FLOAT_EQ(l.noX, 976);
}

TEST(ExitDialogLayout, SmallScalesAreLaidOutAtPointEight)
{
    const ExitDialogLayout small = computeExitDialogLayout(1200, 1000, 0.5f);
    const ExitDialogLayout floor = computeExitDialogLayout(1200, 1000, 0.8f);
    EXPECT_FLOAT_EQ(small.w, floor.w);
    EXPECT_FLOAT_EQ(small.noX, floor.noX);
    EXPECT_FLOAT_EQ(small.buttonY, floor.buttonY);
}

TEST(ExitDialogLayout, ClicksTable)
{
    const ExitDialogLayout l = computeExitDialogLayout(1920, 1080, 1.0f);
    struct Row
    {
        const char* name;
        float x;
        float y;
        ExitDialogClick expected;
    };
    // Button edges count as hits: NO ends at (1286, 686) and that corner still gives No. The gap
    // between the buttons runs from x = 944 to 976.
    const Row rows[] = {
        {"YES centre", 634 + 155, 608 + 39, ExitDialogClick::Yes},
        {"YES top-left edge", 634, 608, ExitDialogClick::Yes},
        {"NO bottom-right edge", 976 + 310, 608 + 78, ExitDialogClick::No},
        {"between the buttons", 960, 640, ExitDialogClick::Inside},
        {"the title", 700, 380, ExitDialogClick::Inside},
        {"dialog corner", 590, 350, ExitDialogClick::Inside},
        {"just outside", 589, 500, ExitDialogClick::Outside},
        {"far away", 10, 10, ExitDialogClick::Outside},
        // Where the old fixed canvas areas put YES: now inside the dialog, above the buttons.
        {"old YES area", 500 + 590 - 400, 560, ExitDialogClick::Inside},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(exitDialogClickAt(l, row.x, row.y), row.expected);
    }
}

} // namespace
