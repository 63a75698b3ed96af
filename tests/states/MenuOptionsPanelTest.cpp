/*
 * Drives the menu's options panel through key events and checks both the panel's state and what
 * the settings record. The fixture constructor opens the panel, so each test built on it starts
 * with the panel fully in place. The tests then put the selection on a row directly, send a key
 * and look at the saved settings, the window modes, the audio or the panel's direction. The draw
 * test works on the software canvas instead and reads single pixels.
 */
#include "data/Settings.h"
#include "media/SoundEffectManager.h"
#include "states/MenuStateFixture.h"
#include "states/ScreenTestSupport.h"

namespace {

class MenuOptionsPanelTest : public MenuStateTest, protected screen_test::OptionHooks
{
public:
    // The base class has already built the menu, so the constructor can open the panel by the
    // normal route: button 4 plus ENTER, then a settle long enough for the slide to end.
    MenuOptionsPanelTest()
    {
        hookInto(ctx);
        menu.setAudio(&audio);
        menu.selectedButton = 4;
        press(SDL_SCANCODE_RETURN);
        settle();
    }
};

TEST_F(MenuOptionsPanelTest, KeysMoveWithWrapAndPassTheRestOn)
{
    ASSERT_TRUE(menu.optionsPanel.idle());
    struct Row
    {
        const char* name;
        int from;
        SDL_Scancode key;
        int to;
        int selectedButton; // the main row's selection afterwards
    };
    const Row rows[] = {
        {"DOWN", 1, SDL_SCANCODE_DOWN, 2, 4},
        {"DOWN on row 4 wraps to row 0", 4, SDL_SCANCODE_DOWN, 0, 4},
        {"UP on row 0 wraps to row 4", 0, SDL_SCANCODE_UP, 4, 4},
        {"UP", 3, SDL_SCANCODE_UP, 2, 4},
        {"a letter goes on to the main row, which ignores it", 2, SDL_SCANCODE_A, 2, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Setting the start row directly keeps the table rows independent of where the previous
        // key left the selection.
        menu.optionsSelection = row.from;
        press(row.key);
        EXPECT_EQ(menu.optionsSelection, row.to);
        // The selection on button 4 shows that the panel consumed the arrows; on the main row DOWN
        // would have moved it to button 5.
        EXPECT_EQ(menu.selectedButton, row.selectedButton);
        EXPECT_TRUE(menu.optionsPanel.idle());
    }
    EXPECT_EQ(screen_test::savedSettings(), "");
}

TEST_F(MenuOptionsPanelTest, EveryActionKeyTogglesItsRowAndSavesTheFile)
{
    struct Row
    {
        const char* name;
        int row;
        SDL_Scancode key;
        const char* savedOff;
        const char* savedOn;
    };
    const Row rows[] = {
        {"ENTER on FULLSCREEN", 0, SDL_SCANCODE_RETURN, "Fullscreen=0", "Fullscreen=1"},
        {"LEFT on FULLSCREEN toggles just as ENTER", 0, SDL_SCANCODE_LEFT, "Fullscreen=0", "Fullscreen=1"},
        {"SPACE on MUSIC", 1, SDL_SCANCODE_SPACE, "Music=0", "Music=1"},
        {"RIGHT on SOUND FX", 2, SDL_SCANCODE_RIGHT, "Sound=0", "Sound=1"},
        {"keypad ENTER on SMOOTH SCROLL", 3, SDL_SCANCODE_KP_ENTER, "SmoothScroll=0", "SmoothScroll=1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        menu.optionsSelection = row.row;
        // Two presses per row: the first must save the off value and the second the on value. This
        // relies on the setting being on beforehand and leaves it on again, so FULLSCREEN can be
        // tested twice.
        press(row.key);
        EXPECT_TRUE(screen_test::savedLine(row.savedOff)) << screen_test::savedSettings();
        press(row.key);
        EXPECT_TRUE(screen_test::savedLine(row.savedOn)) << screen_test::savedSettings();
        EXPECT_TRUE(menu.optionsPanel.idle());
        EXPECT_EQ(menu.optionsSelection, row.row);
    }
    // Two table rows act on FULLSCREEN with two presses each, which gives off, on, off, on; the
    // other settings must add no window change.
    EXPECT_EQ(windowModes, (std::vector<bool>{false, true, false, true}));
}

TEST_F(MenuOptionsPanelTest, MusicRowMutesTheSoundLikeTheOptionsScreen)
{
    menu.optionsSelection = 1;
    press(SDL_SCANCODE_RETURN);
    // One key press has to reach three places: the flag behind the context, the audio object and
    // the stored settings.
    EXPECT_FALSE(music);
    EXPECT_TRUE(audio.muted);
    EXPECT_FALSE(Settings::instance().values().musicEnabled);
    press(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(music);
    EXPECT_FALSE(audio.muted);

    menu.optionsSelection = 2;
    press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(SoundEffectManager::instance().isEnabled());
}

TEST_F(MenuOptionsPanelTest, ReturnRowAndEscapeClose)
{
    menu.optionsSelection = 4;
    press(SDL_SCANCODE_LEFT);
    // Direction -1 means the panel is sliding out; it counts as open until the slide ends, hence
    // the settle before the next check.
    EXPECT_EQ(menu.optionsPanel.direction, -1);
    settle();
    EXPECT_FALSE(menu.optionsPanel.open);
    EXPECT_EQ(screen_test::savedSettings(), "");

    // The first half closed the panel, so it is opened again before ESC is tried.
    menu.selectedButton = 4;
    press(SDL_SCANCODE_RETURN);
    settle();
    press(SDL_SCANCODE_ESCAPE); // passed on: the main row closes OPTIONS instead of opening EXIT
    EXPECT_EQ(menu.optionsPanel.direction, -1);
    EXPECT_FALSE(exitPopup);
}

class MenuOptionsPanelDrawTest : public MenuRenderTest
{
};

TEST_F(MenuOptionsPanelDrawTest, RowsShowTheirValuesUnderTheSelectionOutline)
{
    // This fixture has no option hooks, so the test resets the shared settings itself, here and
    // again at the end.
    screen_test::resetSettings();
    bool music = false;
    ctx.musicEnabled = &music;
    menu.selectedButton = 4;
    press(SDL_SCANCODE_RETURN);
    settle();
    menu.optionsSelection = 2;
    render();
    // Row i spans y 246 + 72 i .. + 64 at x 340..860; the outline marks the selected row only.
    const Uint32 outline = graphics_test::rgba(80, 200, 255, 255);
    const auto outlined = [&](int row) {
        // The sample point lies on the left edge of the row, 30 pixels below its top: for row 2
        // that is y = 246 + 144 + 30 = 420.
        const SDL_Point p{340, 246 + 72 * row + 30};
        const Uint32 px = target->pixel(p.x, p.y);
        return px != graphics_test::rgba(0, 0, 0) && px != outline; // blended over black
    };
    EXPECT_TRUE(outlined(2));
    EXPECT_FALSE(outlined(1));
    EXPECT_FALSE(outlined(3));
    // The value colour appears (the values and RETURN TO MENU).
    EXPECT_GT(countPixels(graphics_test::rgba(160, 240, 255)), 50);
    screen_test::resetSettings();
}

} // namespace
