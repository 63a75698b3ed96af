/*
 * Checks that shareWith links the context's pointers to the fields of ScreenFlags and that a fresh
 * set starts with its popups hidden. Writes go in through the context and are read back from
 * flags, which must outlive that use.
 */
#include "shell/ScreenFlags.h"

#include <gtest/gtest.h>

#include "app/StateContext.h"

namespace {

// What a screen writes through the context lands in the shell's own flag, and in no other.
TEST(ScreenFlags, TheContextWritesEachFlagItself)
{
    ScreenFlags flags;
    StateContext context;
    flags.shareWith(context);
    *context.showSettingsPopup = true;
    EXPECT_TRUE(flags.showSettingsPopup);
    // Checked before the other flags are written, so a pointer wired to the wrong field would show
    // here.
    EXPECT_FALSE(flags.showHelpOverlay || flags.showExitPopup || flags.textFieldFocused || flags.fullscreen);
    *context.showHelpOverlay = true;
    *context.showExitPopup = true;
    *context.textFieldFocused = true;
    *context.fullscreen = true;
    EXPECT_TRUE(flags.showHelpOverlay && flags.showExitPopup && flags.textFieldFocused && flags.fullscreen);
    EXPECT_FALSE(flags.pausedByHelp) << "the shell's own";
    *context.exitPopupSelection = 0;
    *context.hoveredButton = 4;
    EXPECT_EQ(flags.exitPopupSelection, 0);
    EXPECT_EQ(flags.hoveredButton, 4);
    *context.fadeFromBlackActive = true;
    *context.fadeFromBlackAlpha = 1.0f;
    EXPECT_TRUE(flags.fadeFromBlack.active);
    EXPECT_EQ(flags.fadeFromBlack.alpha, 1.0f);
}

TEST(ScreenFlags, StartWithNothingShownAndNoOnTheExitDialog)
{
    const ScreenFlags flags;
    EXPECT_FALSE(flags.showSettingsPopup || flags.showHelpOverlay || flags.showExitPopup);
    EXPECT_EQ(flags.exitPopupSelection, 1);
    // -1 is no button index, so nothing starts out hovered.
    EXPECT_EQ(flags.hoveredButton, -1);
    EXPECT_FALSE(flags.fadeFromBlack.active);
}

} // namespace
