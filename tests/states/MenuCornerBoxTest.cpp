/*
 * Checks the hit test of the two boxes in the menu's top right corner, which counts all four edges
 * as inside.
 */
#include "states/MenuCornerBox.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuCornerBox, EdgesBelongToTheBox)
{
    struct Row
    {
        const char* name;
        MenuCornerBox box;
        float x;
        float y;
        bool inside;
    };
    // The settings box covers x 1140 to 1190 and y 10 to 40, so 1190 is inside and 1190.5 is not.
    // The sign-in box runs on to 1230, past the canvas, and contains must not cut it there.
    const Row rows[] = {
        {"settings: top-left corner", kMenuSettingsBox, 1140.0f, 10.0f, true},
        {"settings: bottom-right corner", kMenuSettingsBox, 1190.0f, 40.0f, true},
        {"settings: left of it", kMenuSettingsBox, 1139.5f, 20.0f, false},
        {"settings: right of it", kMenuSettingsBox, 1190.5f, 20.0f, false},
        {"settings: above it", kMenuSettingsBox, 1160.0f, 9.5f, false},
        {"settings: below it", kMenuSettingsBox, 1160.0f, 40.5f, false},
        {"sign-in: top-left corner", kMenuSignInBox, 1080.0f, 10.0f, true},
        {"sign-in: bottom-right corner, off the canvas", kMenuSignInBox, 1230.0f, 36.0f, true},
        {"sign-in: left of it", kMenuSignInBox, 1079.5f, 20.0f, false},
        {"sign-in: below it", kMenuSignInBox, 1100.0f, 36.5f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.box.contains(row.x, row.y), row.inside);
    }
}

} // namespace
