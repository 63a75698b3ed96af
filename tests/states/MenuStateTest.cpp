/*
 * Tests the main menu without a window: keys on the button row, the panels' slides, the timers,
 * the high score table and the handling of errors. Most tests set a private field, send one key or
 * let a chosen time pass, and then compare the menu with the flags and counters of the fixture.
 * The helper functions for scores and sign-in text are tested directly, with no menu at all. The
 * render tests draw whole frames and use the number of gold pixels to tell which first score row
 * was shown.
 */
#include "states/MenuState.h"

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
    // Nine buttons with indexes 0 to 8, so LEFT from 0 gives 8 and RIGHT from 8 gives 0.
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
        menu.selectedButton = row.from;
        // Cleared before each key, so 1.0 afterwards proves that this key started the flash and
        // 0.0 that it did not.
        menu.flash = 0.0;
        press(row.key, row.repeat);
        EXPECT_EQ(menu.selectedButton, row.to);
        EXPECT_EQ(menu.flash, row.flash);
    }
}

TEST_F(MenuStateTest, EnterActsOnTheSelectedButton)
{
    struct Row
    {
        const char* name;
        int selected;
        SDL_Scancode key;
        // Takes both objects because the effects land in different places: play transitions and
        // popup flags in the fixture, panels in the menu.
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
             // The progress is above 0 although no update has run yet, so the key press itself
             // gives this panel its first bit of slide.
             return m.coopPanel.animating && m.coopPanel.progress > 0.0 && t.playTransitions == 0;
         }},
        {"LEVEL opens the grid at the chosen level", 3, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             // The 5 comes from levelChosen, which the loop sets before the key is sent.
             return m.levelPanel.animating && m.levelCursor == 5;
         }},
        {"OPTIONS", 4, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return m.optionsPanel.animating;
         }},
        {"PROFILE", 5, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return m.profilePanel.animating;
         }},
        {"HELP scrolls to the top", 6, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return m.helpPanel.animating && m.helpScroll == 0.0;
         }},
        {"ABOUT", 7, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             return m.aboutPanel.animating;
         }},
        {"EXIT opens with NO selected", 8, SDL_SCANCODE_RETURN,
         []([[maybe_unused]] const MenuStateTest& t, [[maybe_unused]] const MenuState& m) {
             // The choice is kept twice, in the menu and behind the context pointer, and both must
             // start at 1, which is NO.
             return m.exitPanel.animating && m.exitSelection == 1 && t.exitPopup && t.exitSelection == 1;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The counters and flags belong to the fixture and outlive each menu, so they are set back
        // for every row.
        playTransitions = 0;
        exitPopup = false;
        skipLevelUp = false;
        // Neither PLAY nor CHALLENGE uses this mode, so the checks can only pass if the key
        // changed it.
        game.setMode(GameMode::Cooperate);
        // A panel opened by one row would take the keys of the next, so every row gets its own
        // menu.
        MenuState fresh(&ctx);
        fresh.levelChosen = 5;
        // A scroll position other than 0 makes the reset by HELP visible.
        fresh.helpScroll = 50.0;
        fresh.selectedButton = row.selected;
        fresh.handleEvent(keyDown(row.key));
        EXPECT_TRUE(row.check(*this, fresh));
    }
}

TEST_F(MenuStateTest, EnterWithoutStateManagerDoesNothing)
{
    // The transition callback is still set, so a count of 0 shows that ENTER stops at the missing
    // manager before it gets that far.
    ctx.stateManager = nullptr;
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(playTransitions, 0);
}

TEST_F(MenuStateTest, StartPlayFallsBackToTheStateManager)
{
    // With no callback to run a transition, the menu has to switch the state itself.
    ctx.startPlayTransition = nullptr;
    menu.startPlay();
    EXPECT_EQ(manager.getState(), AppState::Playing);
}

TEST_F(MenuStateTest, AKeyPressEndsMouseHover)
{
    hovered = 4;
    // B has no action of its own on the main row; ending the hover must not depend on the key
    // being useful.
    press(SDL_SCANCODE_B);
    EXPECT_EQ(hovered, -1);
}

TEST_F(MenuStateTest, EscapeOpensExitOnceAndClosesOptionsOrTheSettingsPopupFirst)
{
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(menu.exitPanel.animating);
    EXPECT_TRUE(exitPopup);
    EXPECT_EQ(menu.exitSelection, 1);
    // 100 of 360 ms leaves the panel a little over a quarter of the way in.
    menu.update(100.0);
    press(SDL_SCANCODE_ESCAPE); // still sliding in: nothing
    EXPECT_EQ(menu.exitPanel.direction, 1);
    settle();
    EXPECT_TRUE(menu.exitPanel.idle());
    press(SDL_SCANCODE_ESCAPE); // the open panel closes like NO
    EXPECT_EQ(menu.exitPanel.direction, -1);
    EXPECT_FALSE(exitPopup);
    settle();
    EXPECT_FALSE(menu.exitPanel.open);

    menu.selectedButton = 4;
    press(SDL_SCANCODE_RETURN);
    settle();
    ASSERT_TRUE(menu.optionsPanel.idle());
    // ESC has one meaning at a time: with OPTIONS open it closes that panel and must not open EXIT
    // as well.
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(menu.optionsPanel.direction, -1);
    EXPECT_FALSE(menu.exitPanel.animating);
    // OPTIONS has to be gone before the popup is tried, or ESC would go to the panel again.
    settle();

    settingsPopup = true;
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(settingsPopup);
    EXPECT_FALSE(menu.exitPanel.animating);
}

TEST_F(MenuStateTest, PanelsSlideForTheirOwnDurations)
{
    struct Row
    {
        const char* name;
        // A pointer to member lets the table name a panel once and apply it to the new menu of
        // each row.
        MenuPanel MenuState::*panel;
        double durationMs;
        // Whether the panel counts in maxPanelProgress; CO-OP slides without adding to it.
        bool pushesTitle;
    };
    const Row rows[] = {
        {"OPTIONS", &MenuState::optionsPanel, 400, true}, {"PROFILE", &MenuState::profilePanel, 380, true},
        {"LEVEL", &MenuState::levelPanel, 400, true},     {"EXIT", &MenuState::exitPanel, 360, true},
        {"HELP", &MenuState::helpPanel, 360, true},       {"ABOUT", &MenuState::aboutPanel, 360, true},
        {"CO-OP", &MenuState::coopPanel, 320, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MenuState fresh(&ctx);
        MenuPanel& panel = fresh.*row.panel;
        panel.startOpening();
        // Slides are linear in time: 200 of 400 ms gives 0.5. The panel counts as open only on
        // arrival.
        fresh.update(row.durationMs / 2);
        EXPECT_NEAR(panel.progress, 0.5, 1e-9);
        EXPECT_TRUE(panel.animating);
        EXPECT_FALSE(panel.open);
        fresh.update(row.durationMs / 2);
        EXPECT_TRUE(panel.idle());
        EXPECT_EQ(fresh.maxPanelProgress(), row.pushesTitle ? 1.0 : 0.0);
        panel.startClosing();
        // Closing in two unequal steps, such as 300 and 100 ms, checks the state shortly before
        // the end as well as at it.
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
    // Values after 250, 500, 750, 1000 and 1250 ms: up from 0.6 through 0.8 to 1.0 at half a
    // second, back down to 0.6, then up again.
    const double expected[] = {0.8, 1.0, 0.8, 0.6, 0.8};
    EXPECT_NEAR(menuPulseValue(0.0, 1.0, 0.6, 1.0), 0.6, 1e-9);
    for (double value : expected) {
        menu.update(250.0);
        EXPECT_NEAR(menu.pulseValue, value, 1e-9) << menu.pulseTimeMs;
    }
    menu.pulseEnabled = false;
    menu.update(100.0);
    // A switched-off pulse must rest at full strength, not at the value it last had.
    EXPECT_EQ(menu.pulseValue, 1.0);
}

TEST_F(MenuStateTest, FlashFadesInFourHundredMilliseconds)
{
    menu.flash = 1.0;
    menu.update(200.0);
    EXPECT_NEAR(menu.flash, 0.5, 1e-9);
    // 200 ms took half of the flash; another 300 ms would go 0.25 below zero, so the value has to
    // stop at 0.
    menu.update(300.0);
    EXPECT_EQ(menu.flash, 0.0);
}

TEST_F(MenuStateTest, ToastIsEmptiedWhenItsTimerRunsOut)
{
    ctx.toast = "NET DESYNC";
    ctx.toastTimer = 100.0;
    // Leaves 40 ms on the timer. The second step asks for 60, so the timer must stop at 0 instead
    // of going negative, and the text goes with it.
    menu.update(60.0);
    EXPECT_EQ(ctx.toast, "NET DESYNC");
    menu.update(60.0);
    EXPECT_EQ(ctx.toastTimer, 0.0);
    EXPECT_TRUE(ctx.toast.empty());
}

TEST_F(MenuStateTest, EnterAndExitResetTheExitPopup)
{
    exitPopup = true;
    // Starting from 0 makes it visible that entering puts the selection back on 1, the NO answer.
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
    // Two entries and one exit: leaving the menu must not start a refresh.
    EXPECT_EQ(refreshes, 2);
    // Calling an empty std::function throws, so onEnter has to test it first.
    ctx.refreshOnlineScores = nullptr;
    menu.onEnter(); // no shell behind it: nothing to start
}

TEST(MenuScoreTable, FocusPicksTheGameType)
{
    EXPECT_STREQ(scoreTableType(0), "classic");
    EXPECT_STREQ(scoreTableType(1), "cooperate");
    EXPECT_STREQ(scoreTableType(2), "challenge");
    // Indexes 0 to 2 are the PLAY, COOPERATE and CHALLENGE buttons; others, and -1 for none, fall
    // back to the classic table.
    EXPECT_STREQ(scoreTableType(5), "classic");
    EXPECT_STREQ(scoreTableType(-1), "classic");
}

TEST(MenuScoreTable, RowsOfOneTypeInListOrderAndAtLeastTen)
{
    std::vector<HighscoreEntry> all;
    for (int i = 0; i < 13; ++i) {
        all.push_back(HighscoreEntry{1000 - i, 1, 1, 1.0, "C" + std::to_string(i), "classic"});
        // Mixes two challenge entries in among the classic ones, so a filter that disturbed the
        // order or took the wrong type would show.
        if (i < 2) {
            all.push_back(HighscoreEntry{500, 1, 1, 1.0, "X", "challenge"});
        }
    }
    const auto classic = scoreTableEntries(all, "classic");
    ASSERT_EQ(classic.size(), 13u);
    EXPECT_EQ(classic.front().name, "C0");
    EXPECT_EQ(classic.back().name, "C12");
    EXPECT_EQ(scoreTableRowCount(classic.size()), 13u);
    // Two entries are filled up to ten rows, while the thirteen classic ones above are not cut
    // down.
    EXPECT_EQ(scoreTableRowCount(scoreTableEntries(all, "challenge").size()), 10u);
    EXPECT_EQ(scoreTableRowCount(0), 10u);
}

TEST(MenuScoreTable, RowScalesShrinkToAFloor)
{
    // Each row loses 0.05 from 0.8: row 4 reaches 0.6, and row 5, which would be 0.55, stays at
    // the floor.
    const float expected[] = {0.8f, 0.75f, 0.7f, 0.65f, 0.6f, 0.6f, 0.6f};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NEAR(scoreTableRowScale(i), expected[i], 1e-6f) << i;
    }
    EXPECT_NEAR(scoreTableRowScale(12), 0.6f, 1e-6f);
}

TEST(MenuScoreTable, TimeShowsWholeMinutesAndSeconds)
{
    // 125.9 is cut to 125 seconds, 2 * 60 + 5, and not rounded up to 2:06.
    EXPECT_EQ(formatScoreTime(125.9), "2:05");
    EXPECT_EQ(formatScoreTime(0.0), "0:00");
    EXPECT_EQ(formatScoreTime(3599.0), "59:59");
    // Minutes do not carry into hours: 6000 / 60 = 100.
    EXPECT_EQ(formatScoreTime(6000.0), "100:00");
}

TEST(MenuSignIn, LineNamesTheAccount)
{
    // The first argument decides alone whether someone is signed in; address and id are ignored
    // without it. After that the address comes before the id.
    EXPECT_EQ(signInLine("", "a@b.c", "id"), "Not logged in (L to login)");
    EXPECT_EQ(signInLine("tok", "a@b.c", "id"), "Logged in: a@b.c");
    EXPECT_EQ(signInLine("tok", "", "id"), "Logged in: id");
    EXPECT_EQ(signInLine("tok", "", ""), "Logged in: (unknown)");
}

TEST_F(MenuRenderTest, FrameWritesItsTraceLinesInOrder)
{
    // The trace file has a relative name, so a temporary working directory keeps lines from other
    // runs out of it.
    graphics_test::TempWorkDir dir;
    render();
    std::ifstream in("nebulock_trace.log");
    std::stringstream text;
    text << in.rdbuf();
    const std::string expected = "MenuState::render entry\n"
                                 "MenuState::render ctx.mainScreenTex=0 (w=0 h=0)\n";
    EXPECT_EQ(text.str().substr(0, expected.size()), expected);
    EXPECT_NE(text.str().find("MenuState::render drawing buttons; pixelFont="), std::string::npos);
    // "MenuState::render exit" and its line break are 23 characters, so this compares the very end
    // of the file.
    EXPECT_EQ(text.str().substr(text.str().size() - 23), "MenuState::render exit\n");
}

TEST_F(MenuRenderTest, ScoreTableHidesWhileTheCoopPanelIsOpen)
{
    graphics_test::TempWorkDir dir;
    render();
    EXPECT_GT(goldPixels(), 0) << "the empty table's first filler row is gold";
    menu.setCoopPanelOpen(true, false);
    // Drawing goes over the old frame, so gold left from the first render would be counted again
    // without this.
    target->clear(0, 0, 0);
    render();
    EXPECT_GT(goldPixels(), 0) << "drawn during the opening slide";
    settle();
    target->clear(0, 0, 0);
    render();
    // The table disappears only when the panel has fully arrived, not when it starts to move.
    EXPECT_EQ(goldPixels(), 0);
}

TEST_F(MenuRenderTest, TableShowsTheHighScoresOfTheFocusedType)
{
    graphics_test::TempWorkDir dir;
    HighscoreList list("scores.txt");
    list.entries = {HighscoreEntry{900, 10, 2, 60.0, "ALPHA", "classic"}};
    ctx.highScores = &list;
    render();
    // The number of gold pixels serves as a fingerprint of the first row; a different name or
    // score covers a different number of pixels.
    const int withRow = goldPixels();
    target->clear(0, 0, 0);
    // The context keeps pointing at the same list, so the second frame has to read the entries
    // anew.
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
    // The two types get names and scores of different length so that their gold counts differ.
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
    // Capturing starts before the key press, because the report is written while the event is
    // being handled.
    graphics_test::LogCapture log;
    menu.selectedButton = 0;
    EXPECT_NO_THROW(press(SDL_SCANCODE_RETURN));
    int reports = 0;
    for (const auto& line : log.lines()) {
        reports += line.text.find("no transition today") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(log.contains("no transition today", SDL_LOG_PRIORITY_ERROR));
    // Moving from button 0 to 1 shows that the failure left the menu usable and its selection
    // untouched.
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(menu.selectedButton, 1) << "the next event is handled as usual";
}

} // namespace
