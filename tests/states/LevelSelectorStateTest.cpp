/*
 * Drives the level selector with made-up key and mouse events and reads back the highlight, the
 * stored start level and the state it asks for. The fixture lends the screen pointers to its own
 * values through the context, so a test can read changes directly. Arrows write the start level at
 * once, a mouse move changes just the highlight, and Enter or a left click ends with a request for
 * the menu. Mouse input is mapped with the scale and viewport of the last render, so a render has
 * to come before a mouse event whose position matters.
 */
#include "states/LevelSelectorState.h"

#include <vector>

#include <gtest/gtest.h>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "graphics/GraphicsTestSupport.h"
#include "states/ScreenTestSupport.h"

namespace {

using namespace screen_test;
using graphics_test::rgba;

// The screen is declared last because it is built with the address of ctx. Members are constructed
// in declaration order and destroyed in reverse, so the context outlives the screen.
class LevelSelectorStateTest : public ::testing::Test
{
public:
    LevelSelectorStateTest()
    {
        ctx.stateManager = &manager;
        ctx.startLevel = &startLevel;
        // Requests are recorded and not carried out. The manager therefore stays in LevelSelector,
        // and a test can tell a requested fade from a direct switch.
        ctx.requestStateChange = [this](AppState s) { fades.push_back(s); };
        manager.setState(AppState::LevelSelector);
        screen.onEnter();
    }

    void press(SDL_Scancode key, bool repeat = false) { screen.handleEvent(keyDown(key, KMOD_NONE, repeat)); }
    // A render without a renderer only records the scale and viewport the mouse is mapped with.
    void renderAt(int w, int h, float scale) { screen.render(nullptr, scale, SDL_Rect{0, 0, w, h}); }

    StateManager manager{AppState::Menu};
    StateContext ctx;
    int startLevel = 0;
    std::vector<AppState> fades;
    LevelSelectorState screen{&ctx};
};

TEST_F(LevelSelectorStateTest, ArrowsMoveWithoutWrapAndStoreTheLevelAtOnce)
{
    struct Row
    {
        const char* name;
        int from;
        SDL_Scancode key;
        int to;
    };
    const Row rows[] = {
        {"Right", 5, SDL_SCANCODE_RIGHT, 6},
        {"Right in the last column stays", 3, SDL_SCANCODE_RIGHT, 3},
        {"Left", 6, SDL_SCANCODE_LEFT, 5},
        {"Left in the first column stays", 8, SDL_SCANCODE_LEFT, 8},
        {"Down", 2, SDL_SCANCODE_DOWN, 6},
        {"Down in the last row stays", 17, SDL_SCANCODE_DOWN, 17},
        {"Up", 9, SDL_SCANCODE_UP, 5},
        {"Up in the first row stays", 2, SDL_SCANCODE_UP, 2},
        {"Up on the last tile", 19, SDL_SCANCODE_UP, 15},
        {"another key keeps the tile", 11, SDL_SCANCODE_A, 11},
        {"from no highlight an arrow starts at 0", -1, SDL_SCANCODE_UP, 0},
        {"from no highlight any key starts at 0", -1, SDL_SCANCODE_X, 0},
        {"from no highlight Right goes to 1", -1, SDL_SCANCODE_RIGHT, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A highlight of -1 counts as tile 0 before the step, so Up gives 0 and Right gives 1.
        screen.hoveredLevel = row.from;
        // No row expects 12, so a row where the highlight stays, such as 3 to 3, still proves that
        // the level was written.
        startLevel = 12;
        press(row.key);
        EXPECT_EQ(screen.hoveredLevel, row.to);
        EXPECT_EQ(startLevel, row.to);
        EXPECT_EQ(manager.getState(), AppState::LevelSelector);
    }
    // A repeat does nothing.
    screen.hoveredLevel = 4;
    press(SDL_SCANCODE_RIGHT, true);
    EXPECT_EQ(screen.hoveredLevel, 4);
    EXPECT_TRUE(fades.empty());
}

TEST_F(LevelSelectorStateTest, EnterPicksAndEscapeKeepsWhatTheArrowsStored)
{
    struct Row
    {
        const char* name;
        int hovered;
        SDL_Scancode key;
        int startAfter;
    };
    const Row rows[] = {
        {"Enter picks the highlight", 13, SDL_SCANCODE_RETURN, 13},
        {"keypad Enter picks it too", 7, SDL_SCANCODE_KP_ENTER, 7},
        {"Enter without a highlight picks 0", -1, SDL_SCANCODE_RETURN, 0},
        {"Escape stores nothing", 13, SDL_SCANCODE_ESCAPE, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The list grows with each request; emptying it lets the comparison below demand exactly
        // one per key.
        fades.clear();
        // No highlight in the table is 9, so the Escape row shows the level left alone and the
        // Enter rows show it replaced.
        startLevel = 9;
        screen.hoveredLevel = row.hovered;
        press(row.key);
        EXPECT_EQ(startLevel, row.startAfter);
        EXPECT_EQ(fades, std::vector<AppState>{AppState::Menu});
        EXPECT_EQ(manager.getState(), AppState::LevelSelector) << "the fade switches, not the screen";
    }
    // Arrows store at once, so Escape after them keeps the level moved to.
    startLevel = 0;
    screen.hoveredLevel = 0;
    press(SDL_SCANCODE_DOWN);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(startLevel, 4);
}

TEST_F(LevelSelectorStateTest, WithoutFadeTheStateManagerSwitches)
{
    // Without a fade callback the screen sets the state itself, so the manager is in Menu as soon
    // as the key has been handled.
    ctx.requestStateChange = nullptr;
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(manager.getState(), AppState::Menu);
}

TEST_F(LevelSelectorStateTest, EntryHighlightsTheStartLevelAndExitClearsIt)
{
    startLevel = 19;
    screen.onEnter();
    EXPECT_EQ(screen.hoveredLevel, 19);
    screen.onExit();
    EXPECT_EQ(screen.hoveredLevel, -1);
    // With no start level to read, entering falls back to tile 0 and does not keep the -1 left by
    // onExit.
    ctx.startLevel = nullptr;
    screen.onEnter();
    EXPECT_EQ(screen.hoveredLevel, 0);
}

TEST_F(LevelSelectorStateTest, MouseMapsWindowPixelsOntoTiles)
{
    struct Row
    {
        const char* name;
        int w, h;
        float scale;
        int x, y; // window pixels
        int tile;
    };
    // At 1920 x 1080 the scale is 1.08 and the canvas starts 288.89 units right: tile 0 spans
    // canvas x 662.89..766.89 and y 356..397.6.
    const Row rows[] = {
        {"1200: centre of tile 0", 1200, 1000, 1.0f, 426, 376, 0},
        {"1200: centre of tile 6", 1200, 1000, 1.0f, 658, 430, 6},
        {"1200: centre of tile 19", 1200, 1000, 1.0f, 774, 591, 19},
        {"1200: top-left corner is in", 1200, 1000, 1.0f, 374, 356, 0},
        {"1200: last column in", 1200, 1000, 1.0f, 477, 376, 0},
        {"1200: right edge is out", 1200, 1000, 1.0f, 478, 376, -1},
        {"1200: gap between columns", 1200, 1000, 1.0f, 484, 376, -1},
        {"1200: last row in", 1200, 1000, 1.0f, 426, 397, 0},
        {"1200: bottom edge is out", 1200, 1000, 1.0f, 426, 398, -1},
        {"1200: gap between rows", 1200, 1000, 1.0f, 426, 409, -1},
        {"1200: next row", 1200, 1000, 1.0f, 426, 410, 4},
        {"1200: in the panel above the tiles", 1200, 1000, 1.0f, 600, 320, -1},
        {"1200: outside the panel", 1200, 1000, 1.0f, 100, 100, -1},
        {"1920: centre of tile 0", 1920, 1080, 1.08f, 772, 407, 0},
        {"1920: centre of tile 19", 1920, 1080, 1.08f, 1148, 638, 19},
        {"1920: left of the left edge", 1920, 1080, 1.08f, 715, 407, -1},
        {"1920: just inside the left edge", 1920, 1080, 1.08f, 717, 407, 0},
        {"1920: just inside the right edge", 1920, 1080, 1.08f, 828, 407, 0},
        {"1920: right edge is out", 1920, 1080, 1.08f, 829, 407, -1},
        {"1920: gap between columns", 1920, 1080, 1.08f, 832, 407, -1},
        {"1920: last row in", 1920, 1080, 1.08f, 772, 429, 0},
        {"1920: bottom edge is out", 1920, 1080, 1.08f, 772, 430, -1},
        {"1920: where tile 0 lies at 1200", 1920, 1080, 1.08f, 426, 376, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        renderAt(row.w, row.h, row.scale);
        startLevel = 5;
        // No row expects tile 3 or tile 5, so a highlight that was not updated, or a level changed
        // by mere motion, makes the row fail.
        screen.hoveredLevel = 3;
        screen.handleEvent(mouseMotion(row.x, row.y));
        EXPECT_EQ(screen.hoveredLevel, row.tile);
        EXPECT_EQ(startLevel, 5) << "moving the mouse changes no level";
        EXPECT_TRUE(fades.empty());

        // A click beside the tiles still asks for the menu; it just leaves the level as it was.
        screen.handleEvent(mouseDown(row.x, row.y));
        EXPECT_EQ(startLevel, row.tile >= 0 ? row.tile : 5) << "a click beside the tiles cancels";
        EXPECT_EQ(fades, std::vector<AppState>{AppState::Menu});
        fades.clear();
    }
}

TEST_F(LevelSelectorStateTest, OtherButtonsAndABadScaleAreHarmless)
{
    renderAt(1200, 1000, 1.0f);
    screen.handleEvent(mouseDown(426, 376, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(fades.empty());
    screen.lastScale = 0.0f; // counts as 1
    // With the scale taken as 1 this is the centre of tile 19: x 722 + 52 = 774, y 570.4 + 20.8 =
    // 591.2.
    screen.handleEvent(mouseMotion(774, 591));
    EXPECT_EQ(screen.hoveredLevel, 19);
}

TEST_F(LevelSelectorStateTest, TilesShowPixelDigitsAndTheStartLevelInOrange)
{
    graphics_test::SoftwareTarget target(1200, 1000);
    ASSERT_NE(target.get(), nullptr);
    startLevel = 19;
    screen.onEnter();
    // onEnter has highlighted tile 19, the start level. Moving the highlight to 0 puts the two
    // special colours on different tiles.
    screen.hoveredLevel = 0;
    target.clear(0, 0, 0);
    screen.render(target.get(), 1.0f, SDL_Rect{0, 0, 1200, 1000});
    const Uint32 digit = rgba(233, 241, 255);
    const Uint32 plain = rgba(30, 40, 60);
    // Tile 12 (column 0, row 3) is centred on (426, 537.6): "1" starts at x 412, "2" at x 428, both
    // at y 525.6, squares of 4 on a pitch of 5.
    EXPECT_EQ(target.pixel(418, 527), digit) << "top cell of the 1";
    // The top row of the 1 is 010: x 413 falls in its first cell, 412 to 416, and x 418 in the
    // second, which starts at 417.
    EXPECT_EQ(target.pixel(413, 527), plain) << "empty corner of the 1";
    EXPECT_EQ(target.pixel(413, 532), digit) << "second row of the 1: 110";
    EXPECT_EQ(target.pixel(429, 527), digit) << "top row of the 2";
    EXPECT_EQ(target.pixel(429, 532), plain) << "second row of the 2: 001";
    // The third cell of the 2 starts at 428 + 2 * 5 = 438, and its second row at y 525.6 + 5 =
    // 530.6.
    EXPECT_EQ(target.pixel(439, 532), digit);
    // Tile 7 has one digit, centred: the 7's top row 111 from x 420.
    EXPECT_EQ(target.pixel(421 + 116 * 3, 376 - 11), digit);
    // Tile 19 is the start level, tile 0 the highlight, tile 5 neither.
    EXPECT_EQ(target.pixel(374 + 3 * 116 + 4, 570 + 6), rgba(255, 140, 40));
    // The fill colours are probed near a tile's top-left corner, where no digit cell covers them.
    EXPECT_EQ(target.pixel(374 + 4, 356 + 6), rgba(60, 80, 100));
    EXPECT_EQ(target.pixel(374 + 116 + 4, 409 + 8), plain);
}

} // namespace
