#include "states/MenuStateFixture.h"

namespace {

TEST_F(MenuStateTest, ArrowInAboutClosesItAndMovesTheSelection)
{
    menu.openAboutPanel(false);
    settle();
    menu.selectedButton = 7;
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(menu.aboutPanel.direction, -1);
    EXPECT_EQ(menu.selectedButton, 8);
}

TEST_F(MenuStateTest, MouseOpenersCloseTheOtherPanels)
{
    menu.openExitPanel();
    menu.openHelpPanel(false);
    settle();
    menu.openAboutPanel(false);
    EXPECT_EQ(menu.exitPanel.direction, -1);
    EXPECT_EQ(menu.helpPanel.direction, -1);
    EXPECT_FALSE(exitPopup);
    settle();
    EXPECT_TRUE(menu.aboutPanel.idle());
    menu.openHelpPanel(false);
    EXPECT_EQ(menu.aboutPanel.direction, -1);
    EXPECT_EQ(menu.helpPanel.direction, 1);
}

} // namespace
