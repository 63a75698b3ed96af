#include "states/MenuStateFixture.h"

namespace {

TEST_F(MenuStateTest, ExitPanelYesQuitsAndNoCloses)
{
    menu.openExitPanel();
    settle();
    press(SDL_SCANCODE_RETURN); // NO
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(menu.exitPanel.direction, -1);
    settle();
    menu.openExitPanel();
    settle();
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(exitSelection, 0);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(quits, 1);
}

} // namespace
