/*
 * Sends made-up SDL events through InputRouter and checks who gets to act on them: the help
 * overlay, the briefing, the quit dialog, the menu or the current screen. The fixture gives the
 * router pointers to its own flags, so a test sets up a situation by writing those fields and
 * reads the outcome from the same ones. Events that get through to a screen are recorded by the
 * handlers registered with the StateManager, while transitions and fades are merely counted or
 * listed.
 */
#include "shell/InputRouter.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "app/StateContext.h"
#include "app/StateFade.h"
#include "app/StateManager.h"
#include "data/Settings.h"
#include "game/Game.h"
#include "shell/PlayRecords.h"
#include "shell/ScreenFlags.h"
#include "shell/ShellAudio.h"
#include "states/MenuButtonGrid.h"
#include "states/MenuState.h"
#include "states/ProfileAccount.h"
#include "support/SdlEvents.h"
#include "view/ExitDialogLayout.h"
#include "view/SpaceWarp.h"

namespace {

// Records what the menu's sign-in box asks of the account.
class FakeAccount final : public ProfileAccount
{
public:
    // These fields are written directly by the tests, both to set up a case and to read what the
    // click asked for.
    bool signedIn = false;
    int signIns = 0;
    int signOuts = 0;
    bool onlineAvailable() const override { return true; }
    AccountView current() const override { return {signedIn, signedIn ? "id" : "", ""}; }
    // Counts the request but does not sign in, so the account stays signed out afterwards.
    void startSignIn() override { ++signIns; }
    void signOut() override
    {
        ++signOuts;
        signedIn = false;
    }
    bool confirmToken(const std::string&) override { return false; }
};

// The router over real shell objects; the state machine records what reaches the screens.
class InputRouterTest : public ::testing::Test
{
protected:
    // Wires the router before each test. Everything it is given points into this fixture, so the
    // router must not be used beyond it.
    InputRouterTest()
    {
        for (AppState state : {AppState::Menu, AppState::Playing, AppState::GameOver}) {
            manager.registerEventHandler(state, [this](const SDL_Event& e) { reached.push_back(e.type); });
        }
        shared.stateManager = &manager;
        shared.showHelpOverlay = &showHelp;
        shared.showSettingsPopup = &settingsPopup;
        shared.showExitPopup = &exitPopup;
        shared.exitPopupSelection = &exitSelection;
        shared.hoveredButton = &hovered;
        shared.textFieldFocused = &textFieldFocused;
        shared.musicEnabled = &musicEnabled;
        shared.fullscreen = &fullscreen;
        shared.skipLevelUpSound = &skipLevelUp;
        shared.startLevel = &startLevel;
        shared.game = &game;
        shared.account = &account;
        shared.playerName = &playerName;
        // This callback and the next note the request without changing the state, so a test can
        // click one menu button after another and still be in the menu.
        shared.startPlayTransition = [this] { ++playTransitions; };
        shared.requestStateChange = [this](AppState state) { fadedTo.push_back(state); };
        InputTargets t;
        t.context = &shared;
        t.flags = &flags;
        t.records = &records;
        t.audio = &audio;
        t.spaceWarp = &warp;
        t.menuState = &menu;
        t.running = &running;
        // Unlike the two callbacks above, this one really switches, which lets the quit dialog
        // test read the new state from the manager.
        t.switchState = [this](AppState state) { manager.setState(state); };
        t.gameOverEvent = [this](const SDL_Event&) { ++gameOverEvents; };
        router = std::make_unique<InputRouter>(std::move(t));
    }

    // Uses a window of exactly the canvas size at scale 1, so mouse positions in the tests are
    // canvas positions. Tests of other window shapes call the router directly.
    void route(const SDL_Event& e) { router->route(e, viewport, 1.0f); }

    StateManager manager{AppState::Playing};
    FakeAccount account;
    std::string playerName = "Typed";
    Game game;
    // The menu's own context, kept apart from the one the router shares, and declared ahead of
    // menu, which takes its address.
    StateContext menuContext;
    StateContext shared; // the flags the router shares with the screens
    MenuState menu{&menuContext};
    SpaceWarp warp;
    ScreenFlags flags;
    PlayRecords records;
    ShellAudio audio;
    // Names for two parts of records, so writing to them changes what the router sees. They have
    // to be declared after it.
    StateFade& fade = records.stateFade;
    Countdown& countdown = records.countdown;
    bool running = true;
    bool showHelp = false;
    bool settingsPopup = false;
    bool exitPopup = false;
    int exitSelection = 0;
    int hovered = -1;
    bool textFieldFocused = false;
    bool musicEnabled = true;
    bool fullscreen = false;
    bool skipLevelUp = false;
    // This flag and dissolve have no effect until a test hooks them into the shared context. It is
    // not the countdownActive inside fade.
    bool countdownActive = false;
    bool dissolve = false;
    int startLevel = 4;
    SDL_Rect viewport{0, 0, 1200, 1000};
    std::vector<Uint32> reached;
    std::vector<AppState> fadedTo;
    int playTransitions = 0;
    int gameOverEvents = 0;
    std::unique_ptr<InputRouter> router;
};

SDL_Event windowEvent(Uint8 which)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

TEST_F(InputRouterTest, QuitEventsStopTheLoopAndReachNoScreen)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    route(quit);
    EXPECT_FALSE(running);
    // Set back by hand, so that the close event has to stop the loop on its own.
    running = true;
    route(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_FALSE(running);
    EXPECT_TRUE(reached.empty());
}

// A storm of events (window map and unmap) never keeps a frame polling for good, and a quit is
// acted on at once, with the events behind it left.
TEST_F(InputRouterTest, PollingTakesABoundedNumberOfEventsAndNoneAfterAQuit)
{
    // The queue is needed here because pollEvents reads from SDL, whereas route is handed its
    // event.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const auto push = [](Uint32 type, int count) {
        for (int i = 0; i < count; ++i) {
            SDL_Event e{};
            e.type = type;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
    };
    // With a null buffer and SDL_PEEKEVENT, SDL counts the waiting events and leaves them in the
    // queue.
    const auto queued = [] { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT); };
    // Starting the subsystem or an earlier test may have left events behind, which would upset the
    // exact counts below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    push(SDL_USEREVENT, InputRouter::kMaxEventsPerFrame + 100);
    router->pollEvents(viewport, 1.0f);
    EXPECT_EQ(reached.size(), static_cast<std::size_t>(InputRouter::kMaxEventsPerFrame));
    EXPECT_EQ(queued(), 100) << "the rest waits for the next frame";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    reached.clear();
    // The queue holds user, quit, user, user. The first reaches the screen, the quit is taken and
    // stops the polling, and the last two must still be waiting.
    push(SDL_USEREVENT, 1);
    push(SDL_QUIT, 1);
    push(SDL_USEREVENT, 2);
    router->pollEvents(viewport, 1.0f);
    EXPECT_FALSE(running);
    EXPECT_EQ(reached.size(), 1u);
    EXPECT_EQ(queued(), 2);
    // Leaves nothing in the queue for a later test in the same process.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(InputRouterTest, TheHelpOverlayKeepsInputFromTheScreensButNotOtherEvents)
{
    struct Row
    {
        const char* name;
        SDL_Event event;
        bool reachesScreen;
    };
    const Row rows[] = {
        {"key down", keyDown(SDL_SCANCODE_A), false},
        {"text", textInput("a"), false},
        {"mouse motion", mouseMotion(10, 10), false},
        {"mouse press", mouseDown(10, 10), false},
        {"window resized", windowEvent(SDL_WINDOWEVENT_RESIZED), true},
    };
    // Sends each event twice, with the overlay and without. The second pass is the control: it
    // shows that the event does reach the screen, so the overlay is what held it back.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reached.clear();
        showHelp = true;
        route(row.event);
        EXPECT_EQ(reached.size(), row.reachesScreen ? 1u : 0u);
        showHelp = false;
        reached.clear();
        route(row.event);
        EXPECT_EQ(reached.size(), 1u);
    }
}

TEST_F(InputRouterTest, F1PausesThePlayingGameAndResumesOnlyWhatItPaused)
{
    route(keyDown(SDL_SCANCODE_F1));
    EXPECT_TRUE(showHelp);
    EXPECT_TRUE(game.isPaused());
    route(keyDown(SDL_SCANCODE_F1));
    EXPECT_FALSE(showHelp);
    EXPECT_FALSE(game.isPaused());
    // Opened again so that the second way of closing starts from the same position as the first.
    route(keyDown(SDL_SCANCODE_F1));
    route(keyDown(SDL_SCANCODE_ESCAPE)); // ESC closes it the same way
    EXPECT_FALSE(showHelp);
    EXPECT_FALSE(game.isPaused());

    // Closing the overlay must not end a pause that it did not start, so the game has to be still
    // paused at the end.
    game.setPaused(true); // paused before the overlay opened
    route(keyDown(SDL_SCANCODE_F1));
    route(keyDown(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(showHelp);
    EXPECT_TRUE(game.isPaused());
}

TEST_F(InputRouterTest, TheBriefingTakesSpaceAndEscapeEvenUnderTheHelpOverlay)
{
    // Puts a challenge briefing on show that is waiting for Space. It is set up anew for the
    // second half, as the first one uses up the wait.
    const auto brief = [this] {
        fade.countdownActive = true;
        countdown.kind = CountdownKind::ChallengeBriefing;
        countdown.waitingForSpace = true;
    };
    brief();
    showHelp = true;
    route(keyDown(SDL_SCANCODE_SPACE));
    // Space ends the wait but not the countdown, which goes on from here.
    EXPECT_FALSE(countdown.waitingForSpace);
    EXPECT_TRUE(fade.countdownActive);

    brief();
    showHelp = false;
    route(keyDown(SDL_SCANCODE_SPACE, KMOD_NONE, true)); // a held key is no press
    EXPECT_TRUE(countdown.waitingForSpace);
    // Escape gives up the countdown, opens the quit dialog and pauses the game under it. The
    // selection started at 0, so a 1 shows that the router set it.
    route(keyDown(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(fade.countdownActive);
    EXPECT_TRUE(exitPopup);
    EXPECT_EQ(exitSelection, 1);
    EXPECT_TRUE(game.isPaused());
}

TEST_F(InputRouterTest, QuitDialogClicksGoToTheMenuOrResume)
{
    const ExitDialogLayout layout = computeExitDialogLayout(1200.0f, 1000.0f, 1.0f);
    // Takes a button's left edge and gives a click on its middle. Both buttons share the same top,
    // width and height, so x is all that differs.
    const auto centre = [&layout](float x) {
        return mouseDown(static_cast<int>(x + layout.buttonW / 2),
                         static_cast<int>(layout.buttonY + layout.buttonH / 2));
    };
    struct Row
    {
        const char* name;
        SDL_Event click;
        bool stillOpen;
        AppState state;
        bool paused;
    };
    // The first click is 2 pixels inside the dialog's corner, where it is neither a button nor
    // outside, so the dialog stays open and the game paused. The other three close it, and all of
    // them end the pause.
    const Row rows[] = {
        {"inside, off the buttons", mouseDown(static_cast<int>(layout.x + 2), static_cast<int>(layout.y + 2)), true,
         AppState::Playing, true},
        {"outside resumes", mouseDown(2, 2), false, AppState::Playing, false},
        {"NO resumes", centre(layout.noX), false, AppState::Playing, false},
        {"YES goes to the menu", centre(layout.yesX), false, AppState::Menu, false},
    };
    int levelUps = 0;
    game.onLevelUp = [&levelUps](int) { ++levelUps; };
    game.setMode(GameMode::Challenge);
    // The starting position is rebuilt for each row, because a click can change the state, the
    // pause and the dialog.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        manager.setState(AppState::Playing);
        game.startChallenge(2);
        // Cleared after startChallenge, so that a level announced by the start itself is not
        // blamed on the click.
        levelUps = 0;
        game.setPaused(true);
        exitPopup = true;
        route(row.click);
        EXPECT_EQ(exitPopup, row.stillOpen);
        EXPECT_EQ(manager.getState(), row.state);
        EXPECT_EQ(game.isPaused(), row.paused);
        EXPECT_EQ(levelUps, 0) << "leaving a challenge announces no level";
    }
}

TEST_F(InputRouterTest, AHiddenQuitDialogTakesNoClick)
{
    const ExitDialogLayout layout = computeExitDialogLayout(1200.0f, 1000.0f, 1.0f);
    // The same click that goes to the menu in the test above, so what stops it here is that the
    // dialog is covered.
    const SDL_Event yes = mouseDown(static_cast<int>(layout.yesX + layout.buttonW / 2),
                                    static_cast<int>(layout.buttonY + layout.buttonH / 2));
    // Connects the two flags that the other tests leave out of the shared context.
    shared.countdownActive = &countdownActive;
    shared.challengeClearActive = &dissolve;
    struct Row
    {
        const char* name;
        bool countdown;
        bool dissolve;
    };
    // One flag at a time, so each must be enough by itself to keep the click from the dialog.
    for (const Row& row : {Row{"under the countdown", true, false}, Row{"under the dissolve", false, true}}) {
        SCOPED_TRACE(row.name);
        manager.setState(AppState::Playing);
        game.reset(0);
        game.setPaused(true);
        exitPopup = true;
        countdownActive = row.countdown;
        dissolve = row.dissolve;
        route(yes);
        EXPECT_TRUE(exitPopup);
        EXPECT_EQ(manager.getState(), AppState::Playing);
        EXPECT_TRUE(game.isPaused());
    }
}

TEST_F(InputRouterTest, MenuClicksStartGamesOrOpenScreensAndTheSettingsPopup)
{
    manager.setState(AppState::Menu);
    // Has to describe the same window as route uses, or the computed button middles would miss the
    // buttons.
    const MenuLayoutInput layout{1200, 1000, 1200, 1000, 1.0f};
    const auto rects = computeMenuButtonRects(layout);
    // Looks up the button by its action, so the test does not depend on where the grid puts it.
    const auto on = [&rects](MenuAction action) {
        const SDL_FRect& r = rects[static_cast<std::size_t>(toIndex(action))];
        return mouseDown(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
    };

    route(on(MenuAction::PLAY));
    EXPECT_EQ(playTransitions, 1);
    EXPECT_EQ(game.getMode(), GameMode::Classic);

    route(on(MenuAction::CHALLENGE));
    EXPECT_EQ(playTransitions, 2);
    EXPECT_EQ(game.getMode(), GameMode::Challenge);
    // Starting a challenge from the menu sets this flag, which was false until now.
    EXPECT_TRUE(skipLevelUp);

    route(on(MenuAction::OPTIONS));
    route(on(MenuAction::LEVEL));
    EXPECT_EQ(fadedTo, (std::vector<AppState>{AppState::Options, AppState::LevelSelector}));

    // This point is on the settings mark in the upper right corner.
    route(mouseDown(1160, 20));
    EXPECT_TRUE(settingsPopup);
    route(on(MenuAction::PLAY)); // a press with the pop-up open only closes it
    EXPECT_FALSE(settingsPopup);
    EXPECT_EQ(playTransitions, 2);

    route(mouseMotion(-1, 5)); // off the window: nothing
    EXPECT_EQ(playTransitions, 2);
}

TEST_F(InputRouterTest, TheSignInBoxSignsInOrOutOutsideTheSettingsMark)
{
    manager.setState(AppState::Menu);
    struct Row
    {
        const char* name;
        int x;
        int y;
        bool signedIn;
        bool settings;
        int signIns;
        int signOuts;
    };
    // The two boxes overlap, and the settings mark wins where they do: (1160, 20) opens the pop-up
    // and starts no sign-in. Further right, (1195, 30) belongs to the sign-in box alone, and
    // (1160, 38) lies below that box but still on the mark.
    const Row rows[] = {
        {"both boxes at (1160, 20): the settings mark only", 1160, 20, false, true, 0, 0},
        {"signed in, on the settings mark: stays signed in", 1145, 15, true, true, 0, 0},
        {"sign-in box only", 1100, 20, false, false, 1, 0},
        {"signed in: signs out", 1195, 30, true, false, 0, 1},
        {"settings box only, below the sign-in box", 1160, 38, false, true, 0, 0},
        {"outside both", 1070, 20, false, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Replaces the content in place, so the router's pointer to the account stays valid while
        // the counters go back to zero.
        account = FakeAccount{};
        account.signedIn = row.signedIn;
        settingsPopup = false;
        // Signing out overwrites the name, so it is put back to a value that can be told from the
        // stored one.
        playerName = "Typed";
        route(mouseDown(row.x, row.y));
        EXPECT_EQ(settingsPopup, row.settings);
        EXPECT_EQ(account.signIns, row.signIns);
        EXPECT_EQ(account.signOuts, row.signOuts);
        if (row.signOuts > 0) {
            EXPECT_EQ(playerName, Settings::instance().getPlayerName()) << "the name goes back to the stored one";
        }
    }
}

TEST_F(InputRouterTest, TheCornerBoxesLieOnTheCanvasOnEveryWindowShape)
{
    manager.setState(AppState::Menu);
    struct Row
    {
        const char* name;
        int w;
        int h;
    };
    const Row rows[] = {{"1200 x 1000", 1200, 1000}, {"16:9", 1920, 1080}, {"portrait", 1080, 1920}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SDL_Rect window{0, 0, row.w, row.h};
        // The smaller ratio wins, so the whole canvas fits. For 1920 x 1080 that is 1.08 and
        // leaves 312 pixels on the left and right; for 1080 x 1920 it is 0.9 and leaves 510 above
        // and below.
        const float scale = std::min(static_cast<float>(row.w) / 1200.0f, static_cast<float>(row.h) / 1000.0f);
        // The window pixel of a canvas point, the canvas scaled and centred in the window.
        const auto at = [&](float x, float y) {
            // In the portrait window the canvas point (1165, 38) becomes pixel (1048, 544). A
            // router that measured the boxes from the window's corner would miss it.
            return mouseDown(static_cast<int>((row.w - 1200.0f * scale) / 2.0f + x * scale),
                             static_cast<int>((row.h - 1000.0f * scale) / 2.0f + y * scale));
        };
        account = FakeAccount{};
        settingsPopup = false;
        router->route(at(1165, 38), window, scale); // on the settings mark, below the sign-in box
        EXPECT_TRUE(settingsPopup);
        // Closed first, as a press while the pop-up is open does nothing but close it.
        settingsPopup = false;
        router->route(at(1000, 20), window, scale); // the sign-in line ends at 1080
        router->route(at(1100, 20), window, scale);
        // One sign-in from two clicks: the one at x 1000 lies left of the box and must not count.
        EXPECT_EQ(account.signIns, 1);
        EXPECT_FALSE(settingsPopup);
    }
}

TEST_F(InputRouterTest, GameOverEventsGoToTheNameEntryUnlessHelpIsShown)
{
    manager.setState(AppState::GameOver);
    route(textInput("a"));
    EXPECT_EQ(gameOverEvents, 1);
    showHelp = true;
    // The count stays at 1, so the overlay swallows typed text here as it does for the other
    // screens.
    route(textInput("b"));
    EXPECT_EQ(gameOverEvents, 1);
}

} // namespace
