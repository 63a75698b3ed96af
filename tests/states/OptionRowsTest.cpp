/*
 * Checks the row arithmetic and the toggle helpers behind an options list: a step wraps at both
 * ends, row numbers map to toggles, and a toggle is read and flipped without a context. The last
 * test works on the shared Settings singleton, so it resets it before and after.
 */
#include "states/OptionRows.h"

#include <gtest/gtest.h>

#include "app/StateContext.h"
#include "states/ScreenTestSupport.h"

namespace {

TEST(OptionRowsTest, WrapRowStaysInsideTheList)
{
    struct Row
    {
        int row, delta, count, to;
    };
    // The last entry steps further than the list is long: 2 - 7 = -5, and one list length of 5
    // brings it to 0.
    const Row rows[] = {{0, 1, 6, 1}, {5, 1, 6, 0}, {0, -1, 6, 5}, {4, 1, 5, 0}, {0, -1, 5, 4}, {2, -7, 5, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.row << " + " << row.delta << " of " << row.count);
        EXPECT_EQ(wrapRow(row.row, row.delta, row.count), row.to);
    }
}

TEST(OptionRowsTest, OnlyTheFirstFourRowsAreToggles)
{
    const char* labels[] = {"FULLSCREEN", "MUSIC", "SOUND FX", "SMOOTH SCROLL"};
    // Rows -1 and 4 to 6 lie outside the toggles; labels is indexed only after a true result.
    for (int row = -1; row < 7; ++row) {
        SCOPED_TRACE(row);
        OptionToggle toggle{};
        const bool isToggle = optionToggleForRow(row, &toggle);
        EXPECT_EQ(isToggle, row >= 0 && row < 4);
        if (isToggle) {
            EXPECT_STREQ(optionToggleLabel(toggle), labels[row]);
        }
    }
}

TEST(OptionRowsTest, ValuesFallBackToTheSettingsWithoutContext)
{
    screen_test::resetSettings();
    Settings::instance().setMusicEnabled(false);
    EXPECT_FALSE(optionToggleValue(nullptr, OptionToggle::Music));
    EXPECT_TRUE(optionToggleValue(nullptr, OptionToggle::Fullscreen));
    // Without context or audio a toggle still flips and saves the setting.
    applyOptionToggle(nullptr, OptionToggle::Music, nullptr);
    EXPECT_TRUE(screen_test::savedLine("Music=1"));
    applyOptionToggle(nullptr, OptionToggle::Fullscreen, nullptr);
    EXPECT_TRUE(screen_test::savedLine("Fullscreen=0"));
    screen_test::resetSettings();
}

} // namespace
