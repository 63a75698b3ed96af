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
        ctx.stateManager = &manager;
        hookInto(ctx);
        ctx.requestStateChange = [this](AppState s) { fades.push_back(s); };
        screen.setAudio(&audio);
        manager.setState(AppState::Options);
        screen.onEnter();
    }

    void press(SDL_Scancode key, Uint16 mod = KMOD_NONE, bool repeat = false)
    {
        screen.handleEvent(keyDown(key, mod, repeat));
    }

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
    EXPECT_EQ(windowModes.size(), 6u);
}

TEST_F(OptionsStateTest, FullScreenReadsTheWindowFirst)
{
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
        manager.setState(AppState::Options);
        fades.clear();
        screen.selectedRow = row.row;
        press(row.key);
        EXPECT_EQ(manager.getState(), row.to);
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
    const int row0 = 290 + 80 + 30;
    const int row1 = row0 + 60;
    target.clear(0, 0, 0);
    screen.render(target.get(), 1.0f, viewport);
    const Uint32 selected = target.pixel(x, row0);
    const Uint32 plain = target.pixel(x, row1);
    EXPECT_NE(selected, plain);
    press(SDL_SCANCODE_DOWN);
    target.clear(0, 0, 0);
    screen.render(target.get(), 1.0f, viewport);
    EXPECT_EQ(target.pixel(x, row0), plain);
    EXPECT_EQ(target.pixel(x, row1), selected);
    // The six rows run 60 below the 300-high list box: the last row's bottom edge is its outline.
    EXPECT_EQ(target.pixel(x, 290 + 80 + 359), graphics_test::rgba(90, 120, 255));
}

} // namespace
