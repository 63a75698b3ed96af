/*
 * Tests the exit panel in two parts. The key tests run without drawing and check selection,
 * scroll, closing and quitting. The drawing test renders the panel and counts pixels to show that
 * the text stays in its view. Keys limit the scroll at the top only; the lower end is applied
 * while rendering, where the height of the wrapped text counts.
 */
#include <string>
#include <vector>

#include "states/MenuStateFixture.h"

namespace {

TEST_F(MenuStateTest, ExitPanelYesQuitsAndNoCloses)
{
    menu.openExitPanel();
    settle();
    press(SDL_SCANCODE_RETURN); // NO
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(fields(menu).exitPanel.direction, -1);
    // The closing slide has to end before the panel is opened for the second half.
    settle();
    menu.openExitPanel();
    settle();
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(exitSelection, 0);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuStateTest, ExitPanelOpensAtTheFirstLineOnEveryVisit)
{
    menu.openExitPanel();
    settle();
    press(SDL_SCANCODE_DOWN);
    press(SDL_SCANCODE_DOWN);
    // Two DOWN presses of 40 each. Without a scroll above zero the reset at the next opening could
    // not be seen.
    ASSERT_DOUBLE_EQ(fields(menu).exitScroll, 80.0);
    press(SDL_SCANCODE_ESCAPE);
    settle();
    menu.openExitPanel();
    settle();
    EXPECT_DOUBLE_EQ(fields(menu).exitScroll, 0.0) << "the text opens where the last visit left it";
}

TEST_F(MenuStateTest, ExitPanelKeys)
{
    struct Row
    {
        const char* name;
        int selection;
        double scroll;
        SDL_Scancode key;
        int selectionAfter;
        double scrollAfter;
        bool closes;
        int quits;
    };
    const Row rows[] = {
        {"LEFT selects YES", 1, 0, SDL_SCANCODE_LEFT, 0, 0, false, 0},
        {"RIGHT selects NO", 0, 0, SDL_SCANCODE_RIGHT, 1, 0, false, 0},
        {"DOWN scrolls the text by 40", 1, 0, SDL_SCANCODE_DOWN, 1, 40, false, 0},
        {"PAGE DOWN too, without an upper bound", 1, 400, SDL_SCANCODE_PAGEDOWN, 1, 440, false, 0},
        {"UP scrolls back", 1, 60, SDL_SCANCODE_UP, 1, 20, false, 0},
        {"PAGE UP not below 0", 1, 20, SDL_SCANCODE_PAGEUP, 1, 0, false, 0},
        {"ENTER on NO closes", 1, 0, SDL_SCANCODE_RETURN, 1, 0, true, 0},
        {"SPACE on YES quits", 0, 0, SDL_SCANCODE_SPACE, 0, 0, false, 1},
        {"keypad ENTER on YES quits", 0, 0, SDL_SCANCODE_KP_ENTER, 0, 0, false, 1},
        {"ESC closes without quitting, even on YES", 0, 0, SDL_SCANCODE_ESCAPE, 0, 0, true, 0},
        {"any other key is consumed", 1, 0, SDL_SCANCODE_A, 1, 0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new panel at rest for each row, since some rows leave it closing.
        fields(menu).exitPanel = MenuPanel(360.0);
        menu.openExitPanel();
        settle();
        fields(menu).exitSelection = row.selection;
        fields(menu).exitScroll = row.scroll;
        // A marker value: a key that slipped through to the main row would change it.
        fields(menu).selectedButton = 8;
        quits = 0;
        press(row.key);
        EXPECT_EQ(fields(menu).exitSelection, row.selectionAfter);
        EXPECT_DOUBLE_EQ(fields(menu).exitScroll, row.scrollAfter);
        EXPECT_EQ(fields(menu).exitPanel.direction == -1, row.closes);
        // The shared popup flag must follow the panel: it stays set while the panel is open and is
        // cleared by the keys that close it.
        EXPECT_EQ(exitPopup, !row.closes);
        EXPECT_EQ(quits, row.quits);
        EXPECT_EQ(fields(menu).selectedButton, 8) << "nothing reaches the main row";
    }
}

TEST_F(MenuRenderTest, ExitTextWrapsInsideThePanelAndScrollsOnlyInItsView)
{
    const std::vector<std::string> lines = exitPanelLines(&font);
    EXPECT_GT(lines.size(), 4u) << "the long lines wrap";
    for (const std::string& line : lines) {
        int w = 0;
        int h = 0;
        font.measureText(line, 1.0f, &w, &h);
        EXPECT_LE(static_cast<float>(w), kExitTextWidth) << line;
    }

    menu.openExitPanel();
    settle();
    // The panel rests at (340, 220), 520 wide; its text view runs from 50 below its top to the
    // buttons.
    const SDL_Rect view{340, 270, 520, 212};
    const Uint32 text = graphics_test::rgba(200, 220, 240);
    // The last value lies far past the end of the text. Rendering pulls it back, which is why text
    // still shows and why the check after the loop finds a smaller value.
    for (double scroll : {0.0, 80.0, 100000.0}) {
        SCOPED_TRACE(scroll);
        fields(menu).exitScroll = scroll;
        // Pixels of the round before would otherwise be counted again.
        target->clear(0, 0, 0);
        render();
        EXPECT_GT(countPixels(text), 100) << "some text shows, also scrolled to the end";
        EXPECT_EQ(colourOutside(text, view), 0) << "text outside the panel's view";
        EXPECT_EQ(inkIn(SDL_Rect{860, 150, 340, 850}), 0) << "ink right of the panel";
    }
    EXPECT_LT(fields(menu).exitScroll, 100000.0) << "the scroll stops at the end of the text";
}

} // namespace
