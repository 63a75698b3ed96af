/*
 * Tests the HELP panel's keys, its scroll limits and its drawing. Keys change the tab and add to
 * the scroll without knowing how tall the content is; the next render measures the tab and pulls
 * the scroll back into range. The drawing tests therefore set a tab and a scroll, render once, and
 * then read the scroll or count pixels around the panel.
 */
#include "states/MenuStateFixture.h"

namespace {

TEST_F(MenuStateTest, HelpKeysChangeTabsAndScroll)
{
    menu.openHelpPanel(false);
    settle();
    struct Row
    {
        const char* name;
        int tab;
        double scroll;
        SDL_Scancode key;
        int tabAfter;
        double scrollAfter;
    };
    // There are five tabs, 0 to 4, which wrap both ways, and a tab change sets the scroll to 0.
    // Scrolling up stops at 0: from 10, a step of 26 gives 0 and not -16.
    const Row rows[] = {
        {"RIGHT goes to the next tab and resets the scroll", 0, 52, SDL_SCANCODE_RIGHT, 1, 0},
        {"RIGHT on the last tab wraps", 4, 0, SDL_SCANCODE_RIGHT, 0, 0},
        {"LEFT on the first tab wraps", 0, 26, SDL_SCANCODE_LEFT, 4, 0},
        {"DOWN scrolls by 26", 3, 0, SDL_SCANCODE_DOWN, 3, 26},
        {"UP at the top stays at 0", 3, 0, SDL_SCANCODE_UP, 3, 0},
        {"UP never goes below 0", 3, 10, SDL_SCANCODE_UP, 3, 0},
        {"PAGE DOWN scrolls by 160", 3, 0, SDL_SCANCODE_PAGEDOWN, 3, 160},
        {"PAGE UP back", 3, 200, SDL_SCANCODE_PAGEUP, 3, 40},
        {"PAGE UP not below 0", 3, 100, SDL_SCANCODE_PAGEUP, 3, 0},
        {"any other key is consumed", 2, 26, SDL_SCANCODE_A, 2, 26},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fields(menu).helpTab = row.tab;
        fields(menu).helpScroll = row.scroll;
        // A marker: while HELP is open, no key may move the selection in the main row.
        fields(menu).selectedButton = 6;
        press(row.key);
        EXPECT_EQ(fields(menu).helpTab, row.tabAfter);
        EXPECT_DOUBLE_EQ(fields(menu).helpScroll, row.scrollAfter);
        EXPECT_EQ(fields(menu).selectedButton, 6);
        EXPECT_TRUE(fields(menu).helpPanel.idle());
    }
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE, SDL_SCANCODE_KP_ENTER}) {
        SCOPED_TRACE(key);
        // The key before has left the panel closing, so each key gets a new one.
        fields(menu).helpPanel = MenuPanel(360.0);
        menu.openHelpPanel(false);
        settle();
        press(key);
        EXPECT_EQ(fields(menu).helpPanel.direction, -1);
        EXPECT_FALSE(exitPopup) << "ESC closes HELP, not opening EXIT";
    }
}

TEST(MenuHelpScroll, ClampsToTheContentBelowAThreeHundredView)
{
    // The limit is the content height less the view of 300: 420 - 300 = 120, so 500 comes back as
    // 120 and 50 stays. At a height of 200 the limit would be negative, and 0 is used.
    EXPECT_DOUBLE_EQ(clampHelpScroll(500.0, 420.0f), 120.0);
    EXPECT_DOUBLE_EQ(clampHelpScroll(50.0, 420.0f), 50.0);
    EXPECT_DOUBLE_EQ(clampHelpScroll(50.0, 200.0f), 0.0) << "short content does not scroll";
    EXPECT_DOUBLE_EQ(clampHelpScroll(-5.0, 420.0f), 0.0);
}

class MenuHelpPanelDrawTest : public MenuRenderTest
{
};

TEST_F(MenuHelpPanelDrawTest, PageDownPastTheEndIsPulledBackOnTheNextFrame)
{
    menu.openHelpPanel(false);
    settle();
    // The MENU tab holds the most rows: two sections on the left, eight rows on the right.
    press(SDL_SCANCODE_LEFT);
    // From tab 0 the first LEFT wraps to 4 and this one reaches 3.
    press(SDL_SCANCODE_LEFT);
    ASSERT_EQ(fields(menu).helpTab, 3);
    const float height = helpTabContentHeight(&pixelFont, 3);
    // Content that fits the view would clamp to 0 and make the test meaningless.
    ASSERT_GT(height, 300.0f);
    for (int i = 0; i < 10; ++i) {
        press(SDL_SCANCODE_PAGEDOWN);
    }
    // Ten presses of 160 add up with no upper limit until a frame is drawn.
    EXPECT_DOUBLE_EQ(fields(menu).helpScroll, 1600.0);
    render();
    EXPECT_DOUBLE_EQ(fields(menu).helpScroll, height - 300.0f);
    // A tab change starts the new tab at its top.
    press(SDL_SCANCODE_RIGHT);
    EXPECT_DOUBLE_EQ(fields(menu).helpScroll, 0.0);
    render();
    EXPECT_DOUBLE_EQ(fields(menu).helpScroll, 0.0);
}

TEST_F(MenuHelpPanelDrawTest, EveryTabsTextStaysInsideThePanelAtEveryScroll)
{
    menu.openHelpPanel(false);
    settle();
    for (int tab = 0; tab < 5; ++tab) {
        // The top, a partly scrolled position where rows are cut by the view's edge, and a value
        // beyond the end that rendering has to clamp.
        for (double scroll : {0.0, 60.0, 100000.0}) {
            SCOPED_TRACE(::testing::Message() << "tab " << tab << " scroll " << scroll);
            fields(menu).helpTab = tab;
            fields(menu).helpScroll = scroll;
            target->clear(0, 0, 0);
            render();
            // The panel rests at (340, 190), 520 wide; its title sits 45 above it.
            EXPECT_EQ(inkIn(SDL_Rect{860, 140, 340, 860}), 0) << "ink right of the panel";
            EXPECT_EQ(inkIn(SDL_Rect{0, 140, 340, 860}), 0) << "ink left of the panel";
            // Between the tab row's underline and the content's view nothing is drawn.
            EXPECT_EQ(inkIn(SDL_Rect{340, 233, 520, 5}), 0) << "scrolled content over the tabs";
            EXPECT_EQ(inkIn(SDL_Rect{340, 546, 520, 454}), 0) << "content below the view";
        }
    }
}

TEST_F(MenuHelpPanelDrawTest, EveryTabDrawsTheCurrentTabInGold)
{
    menu.openHelpPanel(false);
    settle();
    int previous = -1;
    for (int tab = 0; tab < 5; ++tab) {
        SCOPED_TRACE(tab);
        fields(menu).helpTab = tab;
        target->clear(0, 0, 0);
        render();
        const int gold = countPixels(graphics_test::rgba(255, 220, 0));
        EXPECT_GT(gold, 100) << "title, current tab and its underline";
        // Compares each tab with the one before it. The names differ in their number of gold
        // pixels, and the -1 at the start lets the first tab pass.
        EXPECT_NE(gold, previous) << "a different tab name is lit";
        previous = gold;
        EXPECT_GT(countPixels(graphics_test::rgba(245, 250, 255)), 20) << "the keys";
    }
}

} // namespace
