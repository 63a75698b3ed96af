/*
 * Drives an options screen with made-up key events and checks the selection, saved settings,
 * window, sound and state changes that follow. The fixture enters the screen once; a key then goes
 * through handleEvent, and its results land in the StateManager, the recorded fades or the hook
 * fields. Settings carry over from one press to the next, so the toggle table returns each value
 * to its start. The layout tests need no screen and check static geometry alone.
 */
#include "states/OptionsState.h"

#include <vector>

#include <gtest/gtest.h>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "graphics/GraphicsTestSupport.h"
#include "states/ScreenTestSupport.h"

namespace {

using namespace screen_test;

class OptionsStateTest : public ::testing::Test, protected OptionHooks
{
public:
    OptionsStateTest()
    {
        // The context is wired before onEnter, so the screen enters with its hooks and audio in
        // place. The manager starts in Menu and is moved to Options here, so that a later Menu
        // result proves a real switch.
        ctx.stateManager = &manager;
        hookInto(ctx);
        // Requests are recorded in order instead of running a fade, so a test can compare the list
        // with the target it expects.
        ctx.requestStateChange = [this](AppState s) { fades.push_back(s); };
        screen.setAudio(&audio);
        manager.setState(AppState::Options);
        screen.onEnter();
    }

    void press(SDL_Scancode key, Uint16 mod = KMOD_NONE, bool repeat = false)
    {
        screen.handleEvent(keyDown(key, mod, repeat));
    }

    // The screen keeps a pointer to ctx and is declared last, so it is destroyed first. A field
    // that a test changes in ctx is seen by the screen already built.
    StateManager manager{AppState::Menu};
    StateContext ctx;
    std::vector<AppState> fades;
    OptionsState screen{&ctx};
};

TEST_F(OptionsStateTest, KeysWalkTheSixRowsWithWrap)
{
    struct Row
    {
        const char* name;
        int from;
        SDL_Scancode key;
        bool repeat;
        int to;
    };
    const Row rows[] = {
        {"Down", 0, SDL_SCANCODE_DOWN, false, 1},
        {"S", 2, SDL_SCANCODE_S, false, 3},
        {"Down on the last row wraps to the first", 5, SDL_SCANCODE_DOWN, false, 0},
        {"Up on the first row wraps to the last", 0, SDL_SCANCODE_UP, false, 5},
        {"W", 3, SDL_SCANCODE_W, false, 2},
        {"a held Down moves once", 1, SDL_SCANCODE_DOWN, true, 1},
        {"Left on PROFILE does nothing", 4, SDL_SCANCODE_LEFT, false, 4},
        {"Right on RETURN TO MENU does nothing", 5, SDL_SCANCODE_RIGHT, false, 5},
        {"an unused key", 2, SDL_SCANCODE_Q, false, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row is set directly, so no table entry depends on where the one before it ended.
        screen.selectedRow = row.from;
        press(row.key, KMOD_NONE, row.repeat);
        EXPECT_EQ(screen.selectedRow, row.to);
        EXPECT_EQ(manager.getState(), AppState::Options);
        EXPECT_TRUE(fades.empty());
    }
    EXPECT_EQ(audio.toggles, 0);
    EXPECT_EQ(savedSettings(), "") << "no key above saves";
}

TEST_F(OptionsStateTest, EveryToggleKeyFlipsItsRowAndSavesTheFile)
{
    struct Row
    {
        const char* name;
        int row;
        SDL_Scancode key;
        const char* savedAfterFirst;
        const char* savedAfterSecond;
    };
    const Row rows[] = {
        {"Enter on FULLSCREEN", 0, SDL_SCANCODE_RETURN, "Fullscreen=0", "Fullscreen=1"},
        {"Left on FULLSCREEN", 0, SDL_SCANCODE_LEFT, "Fullscreen=0", "Fullscreen=1"},
        {"Space on MUSIC", 1, SDL_SCANCODE_SPACE, "Music=0", "Music=1"},
        {"Right on MUSIC", 1, SDL_SCANCODE_RIGHT, "Music=0", "Music=1"},
        {"keypad Enter on SOUND FX", 2, SDL_SCANCODE_KP_ENTER, "Sound=0", "Sound=1"},
        {"Left on SOUND FX", 2, SDL_SCANCODE_LEFT, "Sound=0", "Sound=1"},
        {"Enter on SMOOTH SCROLL", 3, SDL_SCANCODE_RETURN, "SmoothScroll=0", "SmoothScroll=1"},
        {"Right on SMOOTH SCROLL", 3, SDL_SCANCODE_RIGHT, "SmoothScroll=0", "SmoothScroll=1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screen.selectedRow = row.row;
        // Each entry must find its setting ON. The two presses take it to OFF and back to ON,
        // which leaves it ready for the next entry on the same row.
        ASSERT_EQ(screen.rowValue(row.row), "ON");
        press(row.key);
        EXPECT_EQ(screen.rowValue(row.row), "OFF");
        EXPECT_TRUE(savedLine(row.savedAfterFirst)) << savedSettings();
        press(row.key);
        EXPECT_EQ(screen.rowValue(row.row), "ON");
        EXPECT_TRUE(savedLine(row.savedAfterSecond)) << savedSettings();
        EXPECT_EQ(screen.selectedRow, row.row);
    }
}

TEST_F(OptionsStateTest, TogglesReachTheWindowTheMusicAndTheSoundEffects)
{
    screen.selectedRow = 0;
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(windowModes, std::vector<bool>{false});
    EXPECT_FALSE(fullscreenFlag);
    EXPECT_FALSE(Settings::instance().values().fullscreen);

    screen.selectedRow = 1;
    press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(music);
    EXPECT_TRUE(audio.muted);
    EXPECT_FALSE(Settings::instance().values().musicEnabled);
    press(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(music);
    EXPECT_FALSE(audio.muted);

    // The mute follows the flag even when something else left it out of step.
    audio.muted = true;
    // Music is on here, so this press turns it off and the mute must end up true. Simply flipping
    // the mute would turn true into false.
    press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(music);
    EXPECT_TRUE(audio.muted);

    screen.selectedRow = 2;
    press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(SoundEffectManager::instance().isEnabled());
    EXPECT_FALSE(Settings::instance().values().soundEnabled);
    EXPECT_EQ(screen.rowValue(2), "OFF");
    EXPECT_TRUE(savedLine("Sound=0"));
}

TEST_F(OptionsStateTest, FTogglesFullScreenOnEveryRow)
{
    for (int row = 0; row < OptionsState::kRowCount; ++row) {
        SCOPED_TRACE(row);
        screen.selectedRow = row;
        const bool before = fullscreenFlag;
        press(SDL_SCANCODE_F);
        EXPECT_EQ(fullscreenFlag, !before);
        EXPECT_TRUE(savedLine(before ? "Fullscreen=0" : "Fullscreen=1")) << savedSettings();
        EXPECT_EQ(screen.selectedRow, row);
    }
    // kRowCount is 6 and each press asks the window once, so six calls are recorded.
    EXPECT_EQ(windowModes.size(), 6u);
}

TEST_F(OptionsStateTest, FullScreenReadsTheWindowFirst)
{
    // Replaces the hook wired for the fixture. F flips what the window reports, so false becomes a
    // request for true although the flag was already on.
    ctx.isFullscreen = [] { return false; };
    EXPECT_EQ(screen.rowValue(0), "OFF"); // the flag says on, the window is windowed
    press(SDL_SCANCODE_F);
    EXPECT_EQ(windowModes, std::vector<bool>{true});
    EXPECT_TRUE(savedLine("Fullscreen=1"));
}

TEST_F(OptionsStateTest, EscapeAndTheLastTwoRowsSwitchAtOnce)
{
    struct Row
    {
        const char* name;
        int row;
        SDL_Scancode key;
        AppState to;
    };
    const Row rows[] = {
        {"Escape on any row", 2, SDL_SCANCODE_ESCAPE, AppState::Menu},
        {"Enter on PROFILE", 4, SDL_SCANCODE_RETURN, AppState::Profile},
        {"Space on PROFILE", 4, SDL_SCANCODE_SPACE, AppState::Profile},
        {"Enter on RETURN TO MENU", 5, SDL_SCANCODE_RETURN, AppState::Menu},
        {"keypad Enter on RETURN TO MENU", 5, SDL_SCANCODE_KP_ENTER, AppState::Menu},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The press of the previous entry left the manager in Menu or Profile, so Options is
        // restored first.
        manager.setState(AppState::Options);
        fades.clear();
        screen.selectedRow = row.row;
        press(row.key);
        EXPECT_EQ(manager.getState(), row.to);
        // The target goes to the fade callback as well as to the manager, exactly once per press.
        EXPECT_EQ(fades, std::vector<AppState>{row.to});
    }
    EXPECT_EQ(savedSettings(), "");
}

TEST_F(OptionsStateTest, WithoutStateManagerOnlyTheFadeIsRequested)
{
    ctx.stateManager = nullptr;
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(fades, std::vector<AppState>{AppState::Menu});
    EXPECT_EQ(manager.getState(), AppState::Options);
}

TEST_F(OptionsStateTest, EveryEntryStartsOnTheFirstRow)
{
    screen.selectedRow = 3;
    screen.onExit();
    screen.onEnter();
    EXPECT_EQ(screen.selectedRow, 0);
}

TEST_F(OptionsStateTest, TheSelectedRowIsDrawnBrighter)
{
    graphics_test::SoftwareTarget target(1200, 1000);
    ASSERT_NE(target.get(), nullptr);
    const SDL_Rect viewport{0, 0, 1200, 1000};
    // A point inside row 0 and one inside row 1, left of any text.
    const int x = 340 + 20 + 12 + 4;
    // The list starts at y = 290 + 80 = 370 and a row is 60 high, so 30 more is the middle of row
    // 0 at 400, and row 1 is sampled at 460. At scale 1, with a viewport as large as the target,
    // canvas units are pixels.
    const int row0 = 290 + 80 + 30;
    const int row1 = row0 + 60;
    target.clear(0, 0, 0);
    screen.render(target.get(), 1.0f, viewport);
    const Uint32 selected = target.pixel(x, row0);
    const Uint32 plain = target.pixel(x, row1);
    EXPECT_NE(selected, plain);
    // Moving the selection must swap the two colours exactly, so row 0 goes back to what row 1
    // showed.
    press(SDL_SCANCODE_DOWN);
    target.clear(0, 0, 0);
    screen.render(target.get(), 1.0f, viewport);
    EXPECT_EQ(target.pixel(x, row0), plain);
    EXPECT_EQ(target.pixel(x, row1), selected);
    // The last row's bottom edge is its outline.
    EXPECT_EQ(target.pixel(x, 290 + 80 + 359), graphics_test::rgba(90, 120, 255));
}

TEST(OptionsLayout, ThePanelHoldsEveryRow)
{
    // The second origin is not zero and partly negative, so a coordinate that forgot to add it
    // would fail.
    for (const SDL_FPoint origin : {SDL_FPoint{0.0f, 0.0f}, SDL_FPoint{140.0f, -35.5f}}) {
        const OptionsState::Layout l = OptionsState::layout(origin.x, origin.y);
        EXPECT_EQ(l.panel.x, origin.x + 340.0f);
        EXPECT_EQ(l.panel.y, origin.y + 290.0f);
        for (int i = 0; i < OptionsState::kRowCount; ++i) {
            SCOPED_TRACE(i);
            const SDL_FRect& row = l.rows[static_cast<std::size_t>(i)];
            EXPECT_EQ(row.y, l.list.y + 60.0f * static_cast<float>(i)) << "rows of 60 from the list's top";
            EXPECT_GE(row.x, l.list.x);
            EXPECT_LE(row.x + row.w, l.list.x + l.list.w);
            EXPECT_GE(row.y, l.list.y);
            EXPECT_LE(row.y + row.h, l.list.y + l.list.h);
        }
        EXPECT_LT(l.list.y + l.list.h, l.panel.y + l.panel.h) << "the list ends inside the panel";
        EXPECT_LE(l.list.x + l.list.w, l.panel.x + l.panel.w);
    }
}

TEST(OptionsLayout, AValueStartsAfterItsLabel)
{
    const SDL_FRect row{372.0f, 610.0f, 456.0f, 60.0f};
    struct Row
    {
        const char* name;
        int row;
        float labelRight;
        float valueWidth;
        float x;
    };
    // A toggle value ends 16 before the right edge: 828 - 16 - 50 = 762. A PROFILE value is
    // centred at 372 + (456 - 200) / 2 = 500 unless the label's end plus 18 lies further right: at
    // width 320 the centred place is 440, so 490 + 18 = 508 wins. A label ending at the row's left
    // edge, 372, counts as none; a width of 500 would then centre at 350, so the inset of 16 sets
    // x to 388.
    const Row rows[] = {
        {"toggle: right-aligned", 0, 520.0f, 50.0f, 372.0f + 456.0f - 16.0f - 50.0f},
        {"PROFILE: centred when the label leaves room", 4, 400.0f, 200.0f, 372.0f + 128.0f},
        {"PROFILE: after a label that reaches the centred place", 4, 490.0f, 320.0f, 490.0f + 18.0f},
        {"toggle: after a long label", 3, 800.0f, 50.0f, 818.0f},
        {"no label: centred", 5, 372.0f, 200.0f, 372.0f + 128.0f},
        {"no label, too wide: from the row's inset", 5, 372.0f, 500.0f, 388.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FLOAT_EQ(OptionsState::valueX(r.row, row, r.labelRight, r.valueWidth), r.x);
    }
}

} // namespace
