#include "states/MenuState.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "data/HighscoreEntry.h"
#include "data/HighscoreList.h"
#include "game/Game.h"
#include "graphics/Font.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/SdlHandles.h"
#include "states/MenuButtonGrid.h"
#include "states/MenuStateFixture.h"

namespace {

TEST_F(MenuStateTest, MainRowKeysMoveTheSelectionWithWrapAndFlash)
{
    struct Row
    {
        const char* name;
        int from;
        SDL_Scancode key;
        bool repeat;
        int to;
        double flash;
    };
    const Row rows[] = {
        {"RIGHT", 0, SDL_SCANCODE_RIGHT, false, 1, 1.0},
        {"DOWN", 3, SDL_SCANCODE_DOWN, false, 4, 1.0},
        {"LEFT on PLAY selects EXIT", 0, SDL_SCANCODE_LEFT, false, 8, 1.0},
        {"UP", 3, SDL_SCANCODE_UP, false, 2, 1.0},
        {"RIGHT on EXIT selects PLAY", 8, SDL_SCANCODE_RIGHT, false, 0, 1.0},
        {"a held arrow is ignored", 4, SDL_SCANCODE_RIGHT, true, 4, 0.0},
        {"another key", 4, SDL_SCANCODE_A, false, 4, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fields(menu).selectedButton = row.from;
        fields(menu).flash = 0.0;
        press(row.key, row.repeat);
        EXPECT_EQ(fields(menu).selectedButton, row.to);
        EXPECT_EQ(fields(menu).flash, row.flash);
    }
}

TEST_F(MenuStateTest, EnterActsOnTheSelectedButton)
{
    struct Row
    {
        const char* name;
        int selected;
        SDL_Scancode key;
        std::function<bool(const MenuStateTest&, const MenuState&)> check;
    };
    const Row rows[] = {
        {"PLAY starts a classic game", 0, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return t.playTransitions == 1 && t.game.getMode() == GameMode::Classic;
         }},
        {"CHALLENGE starts level 1", 2, SDL_SCANCODE_SPACE,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return t.playTransitions == 1 && t.game.getMode() == GameMode::Challenge &&
                    t.game.getChallengeLevel() == 1 && t.skipLevelUp;
         }},
        {"COOPERATE opens the co-op panel", 1, SDL_SCANCODE_KP_ENTER,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return fields(m).coopPanel.animating && fields(m).coopPanel.progress > 0.0 && t.playTransitions == 0;
         }},
        {"LEVEL opens the grid at the chosen level", 3, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return fields(m).levelPanel.animating && fields(m).levelCursor == 5;
         }},
        {"OPTIONS", 4, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return fields(m).optionsPanel.animating;
         }},
        {"PROFILE", 5, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return fields(m).profilePanel.animating;
         }},
        {"HELP scrolls to the top", 6, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return fields(m).helpPanel.animating && fields(m).helpScroll == 0.0;
         }},
        {"ABOUT", 7, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return fields(m).aboutPanel.animating;
         }},
        {"EXIT opens with NO selected", 8, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return fields(m).exitPanel.animating && fields(m).exitSelection == 1 && t.exitPopup &&
                    t.exitSelection == 1;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        playTransitions = 0;
        exitPopup = false;
        skipLevelUp = false;
        game.setMode(GameMode::Cooperate);
        MenuState fresh(&ctx);
        fields(fresh).levelChosen = 5;
        fields(fresh).helpScroll = 50.0;
        fields(fresh).selectedButton = row.selected;
        fresh.handleEvent(keyDown(row.key));
        EXPECT_TRUE(row.check(*this, fresh));
    }
}

TEST_F(MenuStateTest, EnterWithoutStateManagerDoesNothing)
{
    ctx.stateManager = nullptr;
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(playTransitions, 0);
}

TEST_F(MenuStateTest, StartPlayFallsBackToTheStateManager)
{
    ctx.startPlayTransition = nullptr;
    menu.startPlay();
    EXPECT_EQ(manager.getState(), AppState::Playing);
}

TEST_F(MenuStateTest, AKeyPressEndsMouseHover)
{
    hovered = 4;
    press(SDL_SCANCODE_B);
    EXPECT_EQ(hovered, -1);
}

TEST_F(MenuStateTest, EscapeOpensExitOnceAndClosesOptionsOrTheSettingsPopupFirst)
{
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(fields(menu).exitPanel.animating);
    EXPECT_TRUE(exitPopup);
    EXPECT_EQ(fields(menu).exitSelection, 1);
    menu.update(100.0);
    press(SDL_SCANCODE_ESCAPE); // still sliding in: nothing
    EXPECT_EQ(fields(menu).exitPanel.direction, 1);
    settle();
    EXPECT_TRUE(fields(menu).exitPanel.idle());
    press(SDL_SCANCODE_ESCAPE); // the open panel closes like NO
    EXPECT_EQ(fields(menu).exitPanel.direction, -1);
    EXPECT_FALSE(exitPopup);
    settle();
    EXPECT_FALSE(fields(menu).exitPanel.open);

    fields(menu).selectedButton = 4;
    press(SDL_SCANCODE_RETURN);
    settle();
    ASSERT_TRUE(fields(menu).optionsPanel.idle());
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(fields(menu).optionsPanel.direction, -1);
    EXPECT_FALSE(fields(menu).exitPanel.animating);
    settle();

    settingsPopup = true;
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(settingsPopup);
    EXPECT_FALSE(fields(menu).exitPanel.animating);
}

TEST_F(MenuStateTest, PanelsSlideForTheirOwnDurations)
{
    struct Row
    {
        const char* name;
        MenuPanelId panel;
        double durationMs;
        bool pushesTitle;
    };
    const Row rows[] = {
        {"OPTIONS", MenuPanelId::Options, 400, true}, {"PROFILE", MenuPanelId::Profile, 380, true},
        {"LEVEL", MenuPanelId::Level, 400, true},     {"EXIT", MenuPanelId::Exit, 360, true},
        {"HELP", MenuPanelId::Help, 360, true},       {"ABOUT", MenuPanelId::About, 360, true},
        {"CO-OP", MenuPanelId::Coop, 320, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MenuState fresh(&ctx);
        MenuPanel& panel = const_cast<MenuPanel&>(fresh.panel(row.panel));
        panel.startOpening();
        fresh.update(row.durationMs / 2);
        EXPECT_NEAR(panel.progress, 0.5, 1e-9);
        EXPECT_TRUE(panel.animating);
        EXPECT_FALSE(panel.open);
        fresh.update(row.durationMs / 2);
        EXPECT_TRUE(panel.idle());
        EXPECT_EQ(fresh.maxPanelProgress(), row.pushesTitle ? 1.0 : 0.0);
        panel.startClosing();
        fresh.update(row.durationMs * 0.75);
        EXPECT_TRUE(panel.open) << "stays open until hidden";
        fresh.update(row.durationMs * 0.25);
        EXPECT_FALSE(panel.open);
        EXPECT_FALSE(panel.animating);
        EXPECT_EQ(panel.progress, 0.0);
    }
}

TEST_F(MenuStateTest, PlayPulseIsATriangleWaveOfOneSecond)
{
    const double expected[] = {0.8, 1.0, 0.8, 0.6, 0.8};
    EXPECT_NEAR(menuPulseValue(0.0, 1.0, 0.6, 1.0), 0.6, 1e-9);
    for (double value : expected) {
        menu.update(250.0);
        EXPECT_NEAR(fields(menu).pulseValue, value, 1e-9) << fields(menu).pulseTimeMs;
    }
    fields(menu).pulseEnabled = false;
    menu.update(100.0);
    EXPECT_EQ(fields(menu).pulseValue, 1.0);
}

TEST_F(MenuStateTest, FlashFadesInFourHundredMilliseconds)
{
    fields(menu).flash = 1.0;
    menu.update(200.0);
    EXPECT_NEAR(fields(menu).flash, 0.5, 1e-9);
    menu.update(300.0);
    EXPECT_EQ(fields(menu).flash, 0.0);
}

TEST_F(MenuStateTest, ToastIsEmptiedWhenItsTimerRunsOut)
{
    ctx.toast = "NET DESYNC";
    ctx.toastTimer = 100.0;
    menu.update(60.0);
    EXPECT_EQ(ctx.toast, "NET DESYNC");
    menu.update(60.0);
    EXPECT_EQ(ctx.toastTimer, 0.0);
    EXPECT_TRUE(ctx.toast.empty());
}

TEST_F(MenuStateTest, EnterAndExitResetTheExitPopup)
{
    exitPopup = true;
    exitSelection = 0;
    menu.onEnter();
    EXPECT_FALSE(exitPopup);
    EXPECT_EQ(exitSelection, 1);
    exitPopup = true;
    menu.onExit();
    EXPECT_FALSE(exitPopup);
}

TEST_F(MenuStateTest, EveryEntryRefreshesTheOnlineTable)
{
    int refreshes = 0;
    ctx.refreshOnlineScores = [&refreshes] { ++refreshes; };
    menu.onEnter();
    menu.onExit();
    menu.onEnter();
    EXPECT_EQ(refreshes, 2);
    ctx.refreshOnlineScores = nullptr;
    menu.onEnter(); // no shell behind it: nothing to start
}

TEST(MenuScoreTable, FocusPicksTheGameType)
{
    EXPECT_STREQ(scoreTableType(0), "classic");
    EXPECT_STREQ(scoreTableType(1), "cooperate");
    EXPECT_STREQ(scoreTableType(2), "challenge");
    EXPECT_STREQ(scoreTableType(5), "classic");
    EXPECT_STREQ(scoreTableType(-1), "classic");
}

TEST(MenuScoreTable, RowsOfOneTypeInListOrder)
{
    std::vector<HighscoreEntry> all;
    for (int i = 0; i < 13; ++i) {
        all.push_back(HighscoreEntry{1000 - i, 1, 1, 1.0, "C" + std::to_string(i), "classic"});
        if (i < 2) {
            all.push_back(HighscoreEntry{500, 1, 1, 1.0, "X", "challenge"});
        }
    }
    const auto classic = scoreTableEntries(all, "classic");
    ASSERT_EQ(classic.size(), 13u);
    EXPECT_EQ(classic.front().name, "C0");
    EXPECT_EQ(classic.back().name, "C12");
    EXPECT_EQ(scoreTableEntries(all, "challenge").size(), 2u);
    EXPECT_TRUE(scoreTableEntries(all, "cooperate").empty());
}

TEST(MenuScoreTable, RowScalesShrinkToAFloor)
{
    const float expected[] = {0.8f, 0.75f, 0.7f, 0.65f, 0.6f, 0.6f, 0.6f};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NEAR(scoreTableRowScale(i), expected[i], 1e-6f) << i;
    }
    EXPECT_NEAR(scoreTableRowScale(12), 0.6f, 1e-6f);
}

TEST(MenuScoreTable, TimeShowsWholeMinutesAndSeconds)
{
    EXPECT_EQ(formatScoreTime(125.9), "2:05");
    EXPECT_EQ(formatScoreTime(0.0), "0:00");
    EXPECT_EQ(formatScoreTime(3599.0), "59:59");
    EXPECT_EQ(formatScoreTime(6000.0), "100:00");
}

TEST(MenuSignIn, LineNamesTheAccount)
{
    EXPECT_EQ(signInLine("", "a@b.c", "id"), "Not logged in (L to login)");
    EXPECT_EQ(signInLine("tok", "a@b.c", "id"), "Logged in: a@b.c");
    EXPECT_EQ(signInLine("tok", "", "id"), "Logged in: id");
    EXPECT_EQ(signInLine("tok", "", ""), "Logged in: (unknown)");
}

TEST_F(MenuRenderTest, FrameWritesItsTraceLinesInOrder)
{
    graphics_test::TempWorkDir dir;
    render();
    std::ifstream in("nebulock_trace.log");
    std::stringstream text;
    text << in.rdbuf();
    const std::string expected = "MenuState::render entry\n"
                                 "MenuState::render ctx.mainScreenTex=0 (w=0 h=0)\n";
    EXPECT_EQ(text.str().substr(0, expected.size()), expected);
    EXPECT_NE(text.str().find("MenuState::render drawing buttons; pixelFont="), std::string::npos);
    EXPECT_EQ(text.str().substr(text.str().size() - 23), "MenuState::render exit\n");
}

TEST_F(MenuRenderTest, TheTableShowsTenRowsAboveTheButtonsWhateverTheEntryCount)
{
    graphics_test::TempWorkDir dir;
    HighscoreList list("scores.txt");
    for (int i = 0; i < 25; ++i) {
        list.entries.push_back(HighscoreEntry{10000 - i, i, 1, 30.0, "P" + std::to_string(i), "classic"});
    }
    ctx.highScores = &list;
    render();
    const std::vector<Uint32> all = target->pixels();
    const float buttonsTop = computeMenuButtonRects({1200, 1000, 1200, 1000, 1.0f})[0].y;
    for (int y = static_cast<int>(buttonsTop); y < 1000; ++y) {
        for (int x = 0; x < 1200; ++x) {
            ASSERT_EQ(all[static_cast<std::size_t>(y * 1200 + x)], graphics_test::rgba(0, 0, 0))
                << "table text at " << x << "," << y << " runs into the buttons";
        }
    }
    list.entries.resize(10);
    target->clear(0, 0, 0);
    render();
    EXPECT_EQ(target->pixels(), all) << "entries past the tenth are not shown";

    list.entries.resize(3);
    target->clear(0, 0, 0);
    render();
    EXPECT_NE(target->pixels(), all) << "fewer entries leave filler rows";
}

TEST_F(MenuRenderTest, ALongNameStopsBeforeTheScoreColumn)
{
    graphics_test::TempWorkDir dir;
    HighscoreList list("scores.txt");
    for (const char* type : {"classic", "cooperate"}) {
        list.entries.push_back(HighscoreEntry{100, 1, 1, 30.0, std::string(64, 'W'), type});
    }
    ctx.highScores = &list;
    struct Row
    {
        const char* name;
        int focus;
        float scoreColumn; // the canvas x where the SCORE column starts
    };
    // Classic: centre 582, inner width 756, score at -0.06; cooperate: 582, 896, -0.02.
    const Row rows[] = {{"classic", 0, 582.0f - 0.06f * 756.0f}, {"cooperate", 1, 582.0f - 0.02f * 896.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hovered = row.focus;
        target->clear(0, 0, 0);
        render();
        // Just left of the score column, from below the title (which ends at 130) down.
        EXPECT_EQ(inkIn(SDL_Rect{static_cast<int>(row.scoreColumn) - 10, 135, 9, 865}), 0)
            << "the name runs into the score";
    }
    hovered = -1;
}

TEST_F(MenuRenderTest, TheTableRisesWithTheTitleAndFadesAsAPanelOpens)
{
    graphics_test::TempWorkDir dir;
    SurfacePtr logoImage(SDL_CreateRGBSurfaceWithFormat(0, 144, 72, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(logoImage);
    SDL_FillRect(logoImage.get(), nullptr, SDL_MapRGBA(logoImage->format, 40, 40, 200, 255));
    TexturePtr logo(SDL_CreateTextureFromSurface(target->get(), logoImage.get()));
    ctx.logoTex = logo.get();
    const auto gold = [](Uint32 p) {
        const int r = static_cast<int>((p >> 24) & 0xFF);
        const int g = static_cast<int>((p >> 16) & 0xFF);
        const int b = static_cast<int>((p >> 8) & 0xFF);
        return r >= 60 && b <= 10 && r >= g; // the first row, at any fade
    };
    menu.openPanel(MenuPanelId::Options);
    // OPTIONS slides 400 ms; the title stays on the canvas for the first 150 ms of it.
    for (double ms : {1.0, 40.0, 60.0, 50.0}) {
        SCOPED_TRACE(ms);
        menu.update(ms);
        target->clear(0, 0, 0);
        render();
        const std::vector<Uint32> px = target->pixels();
        int titleBottom = -1;
        int goldTop = 1000;
        for (std::size_t i = 0; i < px.size(); ++i) {
            const int y = static_cast<int>(i / 1200);
            if (px[i] == graphics_test::rgba(200, 220, 230)) {
                titleBottom = std::max(titleBottom, y);
            } else if (gold(px[i])) {
                goldTop = std::min(goldTop, y);
            }
        }
        ASSERT_GE(titleBottom, 0) << "the title is on the canvas";
        ASSERT_LT(goldTop, 1000) << "the first row is drawn";
        EXPECT_GT(goldTop, titleBottom) << "the table stays below the title and the logo";
    }
    menu.update(1000.0);
    target->clear(0, 0, 0);
    render();
    const std::vector<Uint32> open = target->pixels();
    EXPECT_EQ(std::count_if(open.begin(), open.end(), gold), 0) << "a fully open panel leaves no table rows";
    ctx.logoTex = nullptr;
}

TEST_F(MenuRenderTest, TheSignInLineSitsInTheCanvassTopRightCorner)
{
    struct Row
    {
        const char* name;
        int w;
        int h;
    };
    const Row rows[] = {{"the canvas's own shape", 1200, 1000}, {"16:9", 1280, 720}, {"portrait", 1080, 1920}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        graphics_test::SoftwareTarget window(row.w, row.h);
        window.clear(0, 0, 0);
        const float scale = std::min(static_cast<float>(row.w) / 1200.0f, static_cast<float>(row.h) / 1000.0f);
        SDL_RenderSetScale(window.get(), scale, scale);
        menu.render(window.get(), scale, SDL_Rect{0, 0, row.w, row.h});
        // Where the canvas's point (1080, 10) lands in the window.
        const float originX = (static_cast<float>(row.w) - 1200.0f * scale) / 2.0f;
        const float originY = (static_cast<float>(row.h) - 1000.0f * scale) / 2.0f;
        const int right = static_cast<int>(originX + 1080.0f * scale);
        const int top = static_cast<int>(originY + 10.0f * scale);
        const std::vector<Uint32> px = window.pixels();
        int inkRight = -1;
        int inkTop = row.h;
        for (int y = 0; y < top + static_cast<int>(30 * scale); ++y) {
            for (int x = 0; x < row.w; ++x) {
                if (px[static_cast<std::size_t>(y * row.w + x)] != graphics_test::rgba(0, 0, 0)) {
                    inkRight = std::max(inkRight, x);
                    inkTop = std::min(inkTop, y);
                }
            }
        }
        EXPECT_NEAR(inkRight, right, 4) << "the line ends at the canvas's x 1080";
        EXPECT_NEAR(inkTop, top, 6) << "just below the canvas's top";
    }
}

TEST_F(MenuRenderTest, TheSettingsPopUpIsCentredOnTheCanvasOnEveryWindowShape)
{
    settingsPopup = true;
    for (const SDL_Point size : {SDL_Point{1200, 1000}, SDL_Point{1920, 1080}, SDL_Point{1080, 1920}}) {
        SCOPED_TRACE(::testing::Message() << size.x << " x " << size.y);
        graphics_test::SoftwareTarget window(size.x, size.y);
        window.clear(0, 0, 0);
        const float scale = std::min(static_cast<float>(size.x) / 1200.0f, static_cast<float>(size.y) / 1000.0f);
        SDL_RenderSetScale(window.get(), scale, scale);
        menu.render(window.get(), scale, SDL_Rect{0, 0, size.x, size.y});
        // The pop-up's frame colour, left and right edges of its 358-wide frame.
        const std::vector<Uint32> px = window.pixels();
        int left = size.x;
        int right = -1;
        for (std::size_t i = 0; i < px.size(); ++i) {
            if (px[i] == graphics_test::rgba(100, 120, 160)) {
                left = std::min(left, static_cast<int>(i % static_cast<std::size_t>(size.x)));
                right = std::max(right, static_cast<int>(i % static_cast<std::size_t>(size.x)));
            }
        }
        ASSERT_GE(right, 0);
        EXPECT_NEAR((left + right) / 2.0, size.x / 2.0, 3.0);
        EXPECT_NEAR(right - left, 358.0 * scale, 4.0);
    }
}

TEST_F(MenuRenderTest, ScoreTableHidesWhileTheCoopPanelIsOpen)
{
    graphics_test::TempWorkDir dir;
    render();
    EXPECT_GT(goldPixels(), 0) << "the empty table's first filler row is gold";
    menu.setCoopPanelOpen(true, false);
    target->clear(0, 0, 0);
    render();
    EXPECT_GT(goldPixels(), 0) << "drawn during the opening slide";
    settle();
    target->clear(0, 0, 0);
    render();
    EXPECT_EQ(goldPixels(), 0);
}

TEST_F(MenuRenderTest, TableShowsTheHighScoresOfTheFocusedType)
{
    graphics_test::TempWorkDir dir;
    HighscoreList list("scores.txt");
    list.entries = {HighscoreEntry{900, 10, 2, 60.0, "ALPHA", "classic"}};
    ctx.highScores = &list;
    render();
    const int withRow = goldPixels();
    target->clear(0, 0, 0);
    list.entries.clear();
    render();
    EXPECT_NE(goldPixels(), withRow) << "the first row's text changes with the list";
}

} // namespace

namespace {

TEST_F(MenuRenderTest, HoveringAButtonSwitchesTheTableAndLeavingReturnsToTheSelection)
{
    graphics_test::TempWorkDir dir;
    HighscoreList list("scores.txt");
    list.entries = {HighscoreEntry{900, 10, 2, 60.0, "ALPHA", "classic"},
                    HighscoreEntry{50, 1, 1, 6.0, "Z", "challenge"}};
    ctx.highScores = &list;
    const auto goldAfter = [this](int hover) {
        hovered = hover;
        target->clear(0, 0, 0);
        render();
        return goldPixels();
    };
    const int classic = goldAfter(-1);
    const int challenge = goldAfter(2);
    EXPECT_NE(classic, challenge);
    EXPECT_EQ(goldAfter(-1), classic) << "off every button the keyboard selection (PLAY) decides again";
    EXPECT_EQ(goldAfter(5), classic) << "other buttons show the classic table";
}

TEST_F(MenuStateTest, AFailingEventIsDroppedWithOneErrorLine)
{
    ctx.startPlayTransition = [] { throw std::runtime_error("no transition today"); };
    graphics_test::LogCapture log;
    fields(menu).selectedButton = 0;
    EXPECT_NO_THROW(press(SDL_SCANCODE_RETURN));
    int reports = 0;
    for (const auto& line : log.lines()) {
        reports += line.text.find("no transition today") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(log.contains("no transition today", SDL_LOG_PRIORITY_ERROR));
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(fields(menu).selectedButton, 1) << "the next event is handled as usual";
}

} // namespace
