/*
 * Exercises the play screen through its public calls: keys, updates, entering, leaving and
 * drawing, for single-board, co-op and networked games. The fixture owns the game models and
 * flags, and the context holds pointers to them, so a test sets a field, sends a key or an update
 * and reads the result from the same field. Co-op and rendering fixtures add a second model and a
 * software target on top. Order matters in the setup: a reset or a new challenge replaces the
 * pieces, so known pieces are placed after it. Settings are shared by the whole process and are
 * put back by the test that changes them.
 */
#include "states/PlayingState.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "data/Settings.h"
#include "game/CoopGame.h"
#include "game/Game.h"
#include "graphics/Font.h"
#include "graphics/SoftwareTarget.h"
#include "net/NetInputBits.h"
#include "net/NetSession.h"
#include "support/RendererViewState.h"
#include "support/SdlEvents.h"
#include "view/ExitDialogLayout.h"
#include "view/SpawnTransition.h"

namespace {

// The context a Playing screen sees, wired to fields of this fixture.
class PlayingStateTest : public ::testing::Test
{
protected:
    // The context gets addresses, not copies, so a later write to showExitPopup or startLevel
    // reaches the screen without wiring it again. A test can also set one of these pointers to
    // null to take that feature away.
    PlayingStateTest()
    {
        ctx.game = &game;
        ctx.pixelFont = &font;
        ctx.startLevel = &startLevel;
        ctx.showExitPopup = &showExitPopup;
        ctx.exitPopupSelection = &exitPopupSelection;
        ctx.countdownActive = &countdownActive;
        ctx.countdownPending = &countdownPending;
        ctx.challengeClearActive = &clearActive;
        ctx.stateManager = &stateManager;
        screen = std::make_unique<PlayingState>(&ctx);
        placeT();
    }

    // A T piece in open space, so that rotations and drops are plain to see.
    void placeT()
    {
        // The values are kind, rotation, x and y. Rotation 0 matters: the tables detect a turn by
        // a rotation that is no longer 0. The hold slot is set to a parked piece, so a T found
        // there later can only have come from a hold.
        game.current = Piece{PieceKind::T, 0, 3, 5};
        game.hold = parkedPiece();
        game.canHold = true;
    }

    // Sends one fresh key-down with no modifier and no repeat. No key-up follows, so two calls in
    // a row count as two separate presses.
    void press(SDL_Scancode key) { screen->handleEvent(keyDown(key)); }

    // The models, flags and ctx are declared before the screen, so they exist when it is built and
    // outlive it when the fixture is destroyed.
    Game game{0};
    Font font;
    int startLevel = 0;
    bool showExitPopup = false;
    int exitPopupSelection = 1;
    bool countdownActive = false;
    bool countdownPending = false;
    bool clearActive = false;
    StateManager stateManager{AppState::Playing};
    StateContext ctx;
    std::unique_ptr<PlayingState> screen;
};

// One key press with the state before it and the state expected after it. The defaults describe a
// running classic game with no dialog and a key without effect, so a table entry names just what
// differs. An entry that starts paused must therefore also set pausedAfter, unless the key is
// meant to resume the game.
struct GateRow
{
    const char* name;
    // Before the key.
    bool dialog = false;
    // 0 is YES and 1 is NO. NO is the default here and in selectionAfter, so an entry that leaves
    // by YES has to state both.
    int selection = 1;
    bool paused = false;
    bool countdown = false;
    bool pending = false;
    bool dissolve = false; // the level-clear dissolve of a challenge level runs
    GameMode mode = GameMode::Classic;
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
    // After it.
    bool dialogAfter = false;
    int selectionAfter = 1;
    bool pausedAfter = false;
    bool rotated = false;
    bool held = false;
    bool dropped = false;
    bool levelAdvanced = false;
    AppState stateAfter = AppState::Playing;
};

TEST_F(PlayingStateTest, KeyGatingTable)
{
    using S = GameMode;
    // Designated initializers must follow the order in which GateRow declares its fields; a field
    // moved in the struct has to move in these entries too.
    const std::vector<GateRow> rows = {
        // Quit dialog: selection keys, confirm, cancel; nothing reaches the game.
        {.name = "dialog Up selects YES",
         .dialog = true,
         .paused = true,
         .key = SDL_SCANCODE_UP,
         .dialogAfter = true,
         .selectionAfter = 0,
         .pausedAfter = true},
        {.name = "dialog Left selects YES",
         .dialog = true,
         .paused = true,
         .key = SDL_SCANCODE_LEFT,
         .dialogAfter = true,
         .selectionAfter = 0,
         .pausedAfter = true},
        {.name = "dialog Down selects NO",
         .dialog = true,
         .selection = 0,
         .paused = true,
         .key = SDL_SCANCODE_DOWN,
         .dialogAfter = true,
         .selectionAfter = 1,
         .pausedAfter = true},
        {.name = "dialog H is swallowed",
         .dialog = true,
         .paused = true,
         .key = SDL_SCANCODE_H,
         .dialogAfter = true,
         .pausedAfter = true},
        {.name = "dialog P is swallowed",
         .dialog = true,
         .paused = true,
         .key = SDL_SCANCODE_P,
         .dialogAfter = true,
         .pausedAfter = true},
        {.name = "dialog Return on NO resumes", .dialog = true, .paused = true, .key = SDL_SCANCODE_RETURN},
        {.name = "dialog keypad Enter on NO resumes", .dialog = true, .paused = true, .key = SDL_SCANCODE_KP_ENTER},
        {.name = "dialog Space on YES leaves to the menu",
         .dialog = true,
         .selection = 0,
         .paused = true,
         .key = SDL_SCANCODE_SPACE,
         .selectionAfter = 0,
         .stateAfter = AppState::Menu},
        {.name = "dialog Escape cancels to NO",
         .dialog = true,
         .selection = 0,
         .paused = true,
         .key = SDL_SCANCODE_ESCAPE},
        // Escape opens the dialog, except under a countdown.
        {.name = "Escape opens the dialog", .key = SDL_SCANCODE_ESCAPE, .dialogAfter = true, .pausedAfter = true},
        {.name = "Escape during the countdown",
         .paused = true,
         .countdown = true,
         .key = SDL_SCANCODE_ESCAPE,
         .pausedAfter = true},
        {.name = "Escape with a countdown pending", .pending = true, .key = SDL_SCANCODE_ESCAPE},
        {.name = "Escape during the level-clear dissolve",
         .paused = true,
         .dissolve = true,
         .mode = S::Challenge,
         .key = SDL_SCANCODE_ESCAPE,
         .pausedAfter = true},
        // A dialog that is not drawn (under the countdown or the dissolve) takes no key.
        {.name = "hidden dialog under the countdown ignores Space",
         .dialog = true,
         .paused = true,
         .countdown = true,
         .mode = S::Challenge,
         .key = SDL_SCANCODE_SPACE,
         .dialogAfter = true,
         .pausedAfter = true},
        {.name = "hidden dialog under the dissolve ignores Left",
         .dialog = true,
         .paused = true,
         .dissolve = true,
         .mode = S::Challenge,
         .key = SDL_SCANCODE_LEFT,
         .dialogAfter = true,
         .pausedAfter = true},
        // Pause.
        {.name = "P pauses", .key = SDL_SCANCODE_P, .pausedAfter = true},
        {.name = "P resumes", .paused = true, .key = SDL_SCANCODE_P},
        {.name = "P during the countdown",
         .paused = true,
         .countdown = true,
         .key = SDL_SCANCODE_P,
         .pausedAfter = true},
        {.name = "P with a countdown pending", .pending = true, .key = SDL_SCANCODE_P},
        // The paused gate.
        {.name = "paused Up", .paused = true, .key = SDL_SCANCODE_UP, .pausedAfter = true},
        {.name = "paused H", .paused = true, .key = SDL_SCANCODE_H, .pausedAfter = true},
        {.name = "paused Space", .paused = true, .key = SDL_SCANCODE_SPACE, .pausedAfter = true},
        // Single-board keys.
        {.name = "Up rotates", .key = SDL_SCANCODE_UP, .rotated = true},
        {.name = "H holds", .key = SDL_SCANCODE_H, .held = true},
        {.name = "Space hard-drops", .key = SDL_SCANCODE_SPACE, .dropped = true},
        {.name = "countdown does not gate play keys", .countdown = true, .key = SDL_SCANCODE_UP, .rotated = true},
        // B skips a challenge level only.
        {.name = "B in challenge",
         .paused = true,
         .countdown = true,
         .pending = true,
         .mode = S::Challenge,
         .key = SDL_SCANCODE_B,
         .levelAdvanced = true},
        {.name = "B in classic", .key = SDL_SCANCODE_B},
        {.name = "B in classic while paused", .paused = true, .key = SDL_SCANCODE_B, .pausedAfter = true},
    };
    for (const GateRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The entries share one game, so each starts by undoing what the last one left. The mode
        // is set before the game is restarted, and placeT comes after the restart because that
        // brings in pieces of its own.
        game.setPaused(false);
        game.setMode(row.mode);
        if (row.mode == GameMode::Challenge) {
            game.startChallenge(1);
        } else {
            game.reset(0);
        }
        placeT();
        stateManager.setState(AppState::Playing);
        showExitPopup = row.dialog;
        exitPopupSelection = row.selection;
        countdownActive = row.countdown;
        countdownPending = row.pending;
        clearActive = row.dissolve;
        // The pause is applied last, after the restart and the flags, so nothing in the setup can
        // clear it before the key arrives.
        game.setPaused(row.paused);
        // Both counters are read as baselines just before the press, so the checks below measure
        // the change made by this key and not the totals left by earlier entries.
        const int drops = game.hardDrops;
        const int challengeLevel = game.getChallengeLevel();

        press(row.key);

        EXPECT_EQ(showExitPopup, row.dialogAfter);
        EXPECT_EQ(exitPopupSelection, row.selectionAfter);
        EXPECT_EQ(game.isPaused(), row.pausedAfter);
        EXPECT_EQ(stateManager.getState(), row.stateAfter);
        // Leaving to the menu resets the game, which replaces the placed T. Its rotation and hold
        // slot say nothing about the key then, so they are checked only while still playing.
        if (row.stateAfter == AppState::Playing) {
            EXPECT_EQ(game.current.rotation != 0, row.rotated);
            EXPECT_EQ(game.hold.kind == PieceKind::T, row.held);
        }
        EXPECT_EQ(game.hardDrops, drops + (row.dropped ? 1 : 0));
        EXPECT_EQ(game.getChallengeLevel(), challengeLevel + (row.levelAdvanced ? 1 : 0));
        // Skipping a level must also cancel a running or pending countdown. The entry for B in
        // challenge starts with both flags set, so clearing just one of them would fail here.
        if (row.levelAdvanced) {
            EXPECT_FALSE(countdownActive);
            EXPECT_FALSE(countdownPending);
        }
    }
}

TEST_F(PlayingStateTest, OnlyFreshKeyDownsCount)
{
    // P shows a wrong reaction clearly, since a single accepted event would pause the game. The
    // first event is a key-down marked as a repeat, the second a key-up.
    screen->handleEvent(keyDown(SDL_SCANCODE_P, KMOD_NONE, true));
    EXPECT_FALSE(game.isPaused());
    SDL_Event up = keyDown(SDL_SCANCODE_P);
    up.type = SDL_KEYUP;
    screen->handleEvent(up);
    EXPECT_FALSE(game.isPaused());
}

TEST_F(PlayingStateTest, EscapeWithoutADialogFlagDoesNothing)
{
    // The flag pointer is optional. Without it there is no dialog to open, so Escape must not
    // pause the game either: the player would be left paused with nothing on the screen asking
    // why.
    ctx.showExitPopup = nullptr;
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(game.isPaused());
}

TEST_F(PlayingStateTest, YesResetsTheGameToTheStartLevel)
{
    // The start level differs from 0, so a reset that ignored the pointer in the context would
    // leave level 0 and be caught.
    startLevel = 4;
    game.score = 1234;
    showExitPopup = true;
    exitPopupSelection = 0;
    game.setPaused(true);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(stateManager.getState(), AppState::Menu);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.level, 4);
    EXPECT_FALSE(game.isPaused());
}

TEST_F(PlayingStateTest, LeavingAChallengeAnnouncesNoLevel)
{
    int levelUps = 0;
    game.onLevelUp = [&levelUps](int) { ++levelUps; };
    game.setMode(GameMode::Challenge);
    game.startChallenge(3);
    // Starting a challenge calls the callback itself, as the last line of this test shows, so the
    // count is cleared before the part that matters: the reset done on the way to the menu.
    levelUps = 0;
    showExitPopup = true;
    exitPopupSelection = 0;
    game.setPaused(true);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(stateManager.getState(), AppState::Menu);
    EXPECT_EQ(levelUps, 0);
    // Silencing the callback during the reset is not enough; it must be in place again afterwards.
    // ASSERT stops here if it is empty, and the next startChallenge then has to raise the count
    // from 0 to 1.
    ASSERT_TRUE(game.onLevelUp) << "the next game still reports its levels";
    game.startChallenge(1);
    EXPECT_EQ(levelUps, 1);
}

TEST_F(PlayingStateTest, HoldSpawnsOnceThenSwapsBack)
{
    // Both values are read before the press: the first hold has an empty slot to fill, so it must
    // bring in the next piece and count one spawn.
    const std::uint64_t spawned = game.piecesSpawned;
    const PieceKind nextKind = game.next.kind;
    press(SDL_SCANCODE_H);
    // The held piece is stored in its spawn pose, not at rotation 0, x 3, y 5 where it was taken,
    // so it can return at the top later.
    EXPECT_EQ(game.hold, spawnPiece(PieceKind::T));
    EXPECT_EQ(game.current.kind, nextKind);
    EXPECT_EQ(game.piecesSpawned, spawned + 1);
    EXPECT_FALSE(game.canHold);

    // A second H before the next spawn does nothing.
    const Piece current = game.current;
    // canHold is false after the first hold, so the press must leave both the falling piece and
    // the slot alone. Without that rule a player could swap back and forth and never let a piece
    // land.
    press(SDL_SCANCODE_H);
    EXPECT_EQ(game.current, current);
    EXPECT_EQ(game.hold.kind, PieceKind::T);

    // After a spawn the held T comes back at its spawn place.
    game.canHold = true;
    press(SDL_SCANCODE_H);
    // The second hold is a swap: the T returns in its spawn pose and the piece that was falling
    // takes the slot.
    EXPECT_EQ(game.current, spawnPiece(PieceKind::T));
    EXPECT_EQ(game.hold.kind, current.kind);
    EXPECT_FALSE(game.isGameOver());
}

TEST_F(PlayingStateTest, HoldSwapIntoTheStackEndsTheGame)
{
    press(SDL_SCANCODE_H); // T into the slot
    // Fills the ten columns of rows 0 and 1, where a swapped-in piece appears, so the T from the
    // slot has no free place.
    for (int x = 0; x < 10; ++x) {
        game.board[Game::cellIndex(x, 0)] = 1;
        game.board[Game::cellIndex(x, 1)] = 1;
    }
    // Allows a second hold by hand, standing in for the spawn that would normally do it; otherwise
    // H would be ignored and the game would not end.
    game.canHold = true;
    press(SDL_SCANCODE_H);
    EXPECT_TRUE(game.isGameOver());
    // The overlapping piece was never locked into the filled cells.
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(game.board[Game::cellIndex(x, 0)], 1);
    }
}

TEST_F(PlayingStateTest, XFlipsTheUpRotationAndSavesIt)
{
    Settings& settings = Settings::instance();
    // Settings outlive this test, so the direction is set to a known value first and set back at
    // the end. A failure in between through ASSERT would skip the last step.
    settings.withValues([](SettingsValues& values) { values.upRotateClockwise = true; });
    ASSERT_TRUE(screen->upRotatesClockwise());
    press(SDL_SCANCODE_UP);
    // Clockwise takes the rotation from 0 to 1. After X the same key turns the other way, so the
    // second Up brings 1 back to 0.
    EXPECT_EQ(game.current.rotation, 1);
    press(SDL_SCANCODE_X);
    EXPECT_FALSE(screen->upRotatesClockwise());
    press(SDL_SCANCODE_UP);
    EXPECT_EQ(game.current.rotation, 0);

    std::ifstream file("settings.ini");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The search includes the line break, so the key is matched with the complete value 0. The
    // file is read again from the working directory, which proves that X wrote it and did not just
    // change the value in memory.
    EXPECT_NE(text.find("UpRotateClockwise=0\n"), std::string::npos) << text;
    settings.withValues([](SettingsValues& values) { values.upRotateClockwise = true; });
}

TEST_F(PlayingStateTest, EnterResetsClassicAndResumesChallenge)
{
    startLevel = 3;
    game.score = 50;
    // Entering in classic mode starts a new game: the score is dropped and the level comes from
    // startLevel.
    screen->onEnter();
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.level, 3);

    game.setMode(GameMode::Challenge);
    game.startChallenge(5);
    game.score = 70;
    game.setPaused(true);
    // A challenge is set up before the screen is entered, so entering must keep its level and
    // score and only lift the pause. A reset here would throw away the level that was just chosen.
    screen->onEnter();
    EXPECT_EQ(game.score, 70); // not reset
    EXPECT_EQ(game.getChallengeLevel(), 5);
    EXPECT_FALSE(game.isPaused());
}

TEST_F(PlayingStateTest, UpdateCountsTheHardDropGlowDown)
{
    press(SDL_SCANCODE_SPACE);
    ASSERT_GT(game.hardDropEffectMs, 0.0);
    ASSERT_FALSE(game.hardDropCells.empty());
    // The glow has 20 ms left after 300 ms, so it starts at 320. The next 100 ms would take it to
    // -80; it stops at 0 instead, and the marked cells are dropped at the same moment.
    screen->update(300);
    EXPECT_NEAR(game.hardDropEffectMs, 20.0, 1e-9);
    EXPECT_FALSE(game.hardDropCells.empty());
    screen->update(100);
    EXPECT_EQ(game.hardDropEffectMs, 0.0);
    EXPECT_TRUE(game.hardDropCells.empty());
}

TEST_F(PlayingStateTest, UpdateStepsOnlyARunningGame)
{
    game.current = Piece{PieceKind::T, 0, 3, 0};
    // With the accumulator at zero and the piece at the top, gravityMs + 1 is just enough for a
    // single row. The same update is sent paused and then running, so the pause is the only
    // difference.
    game.fallAccumulatorMs = 0;
    game.setPaused(true);
    screen->update(game.gravityMs + 1);
    EXPECT_EQ(game.current.y, 0);
    game.setPaused(false);
    screen->update(game.gravityMs + 1);
    EXPECT_EQ(game.current.y, 1);
}

TEST_F(PlayingStateTest, SpawnTransitionHoldsKeysAndTheBoard)
{
    game.current = Piece{PieceKind::T, 0, 3, 0};
    game.fallAccumulatorMs = 0;
    // The flag is set directly, so no frame has to be drawn to start the animation. While it is
    // on, the keys below and gravity must both be held back, or the piece would move away from the
    // one being animated.
    screen->views().single.spawnTransition().spawnTransitionActive = true;
    for (SDL_Scancode key :
         {SDL_SCANCODE_UP, SDL_SCANCODE_SPACE, SDL_SCANCODE_H, SDL_SCANCODE_P, SDL_SCANCODE_ESCAPE}) {
        press(key);
    }
    // An update longer than one fall step must still leave the piece at y 0.
    screen->update(game.gravityMs + 1);
    EXPECT_EQ(game.current, (Piece{PieceKind::T, 0, 3, 0}));
    EXPECT_FALSE(game.isPaused());
    EXPECT_FALSE(showExitPopup);
    EXPECT_EQ(game.hardDrops, 0);

    screen->views().single.spawnTransition().spawnTransitionActive = false;
    // The piece goes to y 1 and not further, so the update held back above added no extra row.
    screen->update(game.gravityMs + 1);
    EXPECT_EQ(game.current.y, 1);
    press(SDL_SCANCODE_P);
    EXPECT_TRUE(game.isPaused());
}

TEST_F(PlayingStateTest, EnteringEndsATransitionLeftByAnEarlierGame)
{
    // The transition lives in the view and not in the game, so resetting the game does not end it.
    // Left on, it would block keys and falling in the new game.
    screen->views().single.spawnTransition().spawnTransitionActive = true;
    screen->onEnter();
    EXPECT_FALSE(screen->views().single.spawnTransitionActive());
}

TEST_F(PlayingStateTest, ExitClearsTheNetworkFields)
{
    // Each field gets a value other than 0, so one that onExit forgets to clear is noticed. A
    // leftover netCoopActive would make the next local co-op game behave as networked.
    ctx.netCoopActive = 1;
    ctx.netStalled = 1;
    ctx.netDesync = 1;
    ctx.netTick = 77;
    ctx.pendingNetInput = 3;
    screen->onExit();
    EXPECT_EQ(ctx.netCoopActive, 0);
    EXPECT_EQ(ctx.netStalled, 0);
    EXPECT_EQ(ctx.netDesync, 0);
    EXPECT_EQ(ctx.netTick, 0u);
    EXPECT_EQ(ctx.pendingNetInput, 0);
}

TEST_F(PlayingStateTest, NothingWithoutAGame)
{
    // The game pointer is taken away after the screen was built, so each entry point has to check
    // for itself. render also gets a null renderer here, and the dialog flag is still wired, so
    // Escape must stop at the missing game.
    ctx.game = nullptr;
    screen->onEnter();
    press(SDL_SCANCODE_ESCAPE);
    screen->update(16);
    screen->render(nullptr, 1.0f, SDL_Rect{0, 0, 1200, 1000});
    EXPECT_FALSE(showExitPopup);
}

// --- Co-op ---------------------------------------------------------------------------------

class PlayingStateCoopTest : public PlayingStateTest
{
protected:
    // The base constructor has already built the screen with &ctx. Adding the co-op pointers here
    // still works, because the screen reads the context through that pointer when it is used.
    PlayingStateCoopTest()
    {
        ctx.coopGame = &coop;
        ctx.coopVsComputer = &vsComputer;
        game.setMode(GameMode::Cooperate);
        placePieces();
    }

    // Player 1's piece stands in the left half at x 3 and player 2's ten columns further right, at
    // x 13. Both hold slots start empty, so any kind other than None shows that a hold took place.
    void placePieces()
    {
        coop.players[0].current = Piece{PieceKind::T, 0, 3, 5};
        coop.players[1].current = Piece{PieceKind::T, 0, 13, 5};
        coop.players[0].canHold = coop.players[1].canHold = true;
        coop.players[0].hold = parkedPiece(0);
        coop.players[1].hold = parkedPiece(0);
    }

    CoopGame coop{0};
    bool vsComputer = false;
};

TEST_F(PlayingStateCoopTest, LocalKeyTable)
{
    struct Row
    {
        const char* name;
        bool vsComputer;
        SDL_Scancode key;
        bool rotated0, rotated1, dropped0, dropped1, held0, held1;
    };
    const std::vector<Row> rows = {
        {"W turns player 1", false, SDL_SCANCODE_W, true, false, false, false, false, false},
        {"Q turns player 1 back", false, SDL_SCANCODE_Q, true, false, false, false, false, false},
        {"E drops player 1", false, SDL_SCANCODE_E, false, false, true, false, false, false},
        {"Left Shift drops player 1", false, SDL_SCANCODE_LSHIFT, false, false, true, false, false, false},
        {"Left Ctrl holds for player 1", false, SDL_SCANCODE_LCTRL, false, false, false, false, true, false},
        {"Up turns player 2", false, SDL_SCANCODE_UP, false, true, false, false, false, false},
        {"Right Alt turns player 2", false, SDL_SCANCODE_RALT, false, true, false, false, false, false},
        {"Space drops player 2", false, SDL_SCANCODE_SPACE, false, false, false, true, false, false},
        {"Right Shift drops player 2", false, SDL_SCANCODE_RSHIFT, false, false, false, true, false, false},
        {"Right Ctrl holds for player 2", false, SDL_SCANCODE_RCTRL, false, false, false, false, false, true},
        {"H is not a co-op key", false, SDL_SCANCODE_H, false, false, false, false, false, false},
        // Against the computer partner its keys do nothing and Space drops both.
        {"computer: W", true, SDL_SCANCODE_W, false, false, false, false, false, false},
        {"computer: Q", true, SDL_SCANCODE_Q, false, false, false, false, false, false},
        {"computer: E", true, SDL_SCANCODE_E, false, false, false, false, false, false},
        {"computer: Left Shift", true, SDL_SCANCODE_LSHIFT, false, false, false, false, false, false},
        {"computer: Left Ctrl", true, SDL_SCANCODE_LCTRL, false, false, false, false, false, false},
        {"computer: Space drops both", true, SDL_SCANCODE_SPACE, false, false, true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The reset replaces both pieces and clears the previous drops; placePieces then puts the
        // known ones back, as a reset alone would leave freshly spawned kinds.
        coop.reset(0);
        placePieces();
        vsComputer = row.vsComputer;
        const std::uint64_t seq0 = coop.players[0].sequence;
        const std::uint64_t seq1 = coop.players[1].sequence;
        press(row.key);
        // A hard drop locks and brings in the next piece; a hold parks the current one.
        const bool new0 = coop.players[0].sequence != seq0;
        const bool new1 = coop.players[1].sequence != seq1;
        EXPECT_EQ(coop.players[0].hold.kind != PieceKind::None, row.held0);
        EXPECT_EQ(coop.players[1].hold.kind != PieceKind::None, row.held1);
        // A hold into an empty slot also brings in a new piece and changes the sequence, so a new
        // piece counts as a drop only when the slot stayed empty.
        EXPECT_EQ(new0 && !row.held0, row.dropped0);
        EXPECT_EQ(new1 && !row.held1, row.dropped1);
        // After a drop or a hold the falling piece is a different one, so its rotation would not
        // tell whether the key turned the placed piece.
        if (!new0) {
            EXPECT_EQ(coop.players[0].current.rotation != 0, row.rotated0);
        }
        if (!new1) {
            EXPECT_EQ(coop.players[1].current.rotation != 0, row.rotated1);
        }
        EXPECT_EQ(game.current, (Piece{PieceKind::T, 0, 3, 5})); // the idle single board is untouched
    }
}

TEST_F(PlayingStateCoopTest, NetworkGameIgnoresPauseAndLocalKeys)
{
    ctx.netCoopActive = 1;
    // The session is a bare object with no connection made here; the test needs it present to see
    // the networked rules apply and to check that leaving releases it.
    ctx.netSession = std::make_unique<NetSession>();
    press(SDL_SCANCODE_P);
    EXPECT_FALSE(game.isPaused());
    // The host plays the left half: its press keys queue bits for the next tick's byte, the
    // right half's keys do nothing, and the model is not touched.
    ctx.localIsLeft = 1;
    press(SDL_SCANCODE_W);
    press(SDL_SCANCODE_W);
    press(SDL_SCANCODE_SPACE);
    press(SDL_SCANCODE_UP);
    // W was pressed twice but the value still equals a single RotateCW, so presses are merged as
    // bits and not added up. Space and Up belong to the other half and leave no trace.
    EXPECT_EQ(ctx.pendingNetInput, NetInputBits::RotateCW);
    press(SDL_SCANCODE_LCTRL);
    // The hold joins the rotation already waiting; a later press in the same tick must not
    // overwrite an earlier one.
    EXPECT_EQ(ctx.pendingNetInput, NetInputBits::RotateCW | NetInputBits::Hold);
    EXPECT_EQ(coop.players[0].current, (Piece{PieceKind::T, 0, 3, 5}));
    EXPECT_EQ(coop.players[1].current, (Piece{PieceKind::T, 0, 13, 5}));
    // The joiner plays the right half.
    ctx.pendingNetInput = 0;
    ctx.localIsLeft = 0;
    press(SDL_SCANCODE_E);
    press(SDL_SCANCODE_RSHIFT);
    // E is a left-half key and is ignored for the joiner, so the hard drop comes from Right Shift
    // alone.
    EXPECT_EQ(ctx.pendingNetInput, NetInputBits::HardDrop);
    // Escape still opens the quit dialog, and while it is open no press is queued.
    ctx.pendingNetInput = 0;
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(showExitPopup);
    // Space belongs to the right half, which is the local one at this point, so it is the open
    // dialog that keeps the bit from being queued.
    press(SDL_SCANCODE_SPACE);
    EXPECT_EQ(ctx.pendingNetInput, 0);
    // Leaving ends the session.
    screen->onExit();
    // onExit both empties the session pointer in the context and clears the active flag, so a
    // later game cannot be taken for a networked one.
    EXPECT_EQ(ctx.netSession, nullptr);
    EXPECT_EQ(ctx.netCoopActive, 0);
}

TEST_F(PlayingStateCoopTest, EnterResetsBothModelsUnlessNetworked)
{
    startLevel = 2;
    coop.score = 99;
    coop.lineClearDelayTicks = CoopGame::lineClearTicks; // left by a network game
    screen->onEnter();
    EXPECT_EQ(coop.score, 0);
    EXPECT_EQ(coop.startLevel, 2);
    EXPECT_EQ(coop.lineClearDelayTicks, 0) << "a local game's rows go when the animation ends";

    // A network game keeps the models its handshake set up.
    ctx.netCoopActive = 1;
    ctx.netSession = std::make_unique<NetSession>();
    coop.score = 42;
    game.setPaused(true);
    screen->onEnter();
    EXPECT_EQ(coop.score, 42);
    // Lifting the pause is the one thing shared with the local case; the score of 42 shows that
    // the rest was left alone.
    EXPECT_FALSE(game.isPaused());
}

TEST_F(PlayingStateCoopTest, UpdateRunsOnlyTheEffectsOfTheCoopModel)
{
    // 100 ms of glow less an update of 40 ms leaves 60. The elapsed time must not move, or the
    // model would be stepped twice per frame, here and in the main loop. The single board stays
    // still too, as it is idle in co-op.
    coop.hardDropEffectMs = 100;
    const double elapsed = coop.elapsedMs;
    const Piece single = game.current;
    screen->update(40);
    EXPECT_NEAR(coop.hardDropEffectMs, 60, 1e-9);
    EXPECT_EQ(coop.elapsedMs, elapsed); // the main loop steps the co-op model
    EXPECT_EQ(game.current, single);
}

// --- Drawing on the software renderer -------------------------------------------------------

class PlayingStateRenderTest : public PlayingStateTest
{
protected:
    // Clears to black, renders with the frame's viewport and scale (the canvas at half size),
    // and reads one pixel.
    Uint32 frameAt(int x, int y)
    {
        SDL_Renderer* renderer = target.get();
        SDL_RenderSetViewport(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect viewport{0, 0, 600, 500};
        // The viewport is set while the scale is still 1, because SDL multiplies the rectangle by
        // the current scale. Set after it, 600 x 500 would shrink to 300 x 250.
        SDL_RenderSetViewport(renderer, &viewport);
        SDL_RenderSetScale(renderer, 0.5f, 0.5f);
        screen->render(renderer, 0.5f, viewport);
        // Scale first, then viewport, go back to their defaults, so the pixel is read in target
        // coordinates and the next frame starts from the same state.
        SDL_RenderSetScale(renderer, 1.0f, 1.0f);
        SDL_RenderSetViewport(renderer, nullptr);
        return target.pixel(x, y);
    }

    // In this format the red byte is the highest and alpha the lowest, which is why tests compare
    // with values like 0x122038FF or shift by 8 to ignore alpha.
    graphics_test::SoftwareTarget target{600, 500, SDL_PIXELFORMAT_RGBA8888};
};

TEST_F(PlayingStateRenderTest, PausedSceneIsBlurredAndRestoresViewportAndScale)
{
    ASSERT_NE(target.get(), nullptr);
    // Seven canvas units left of the well's frame: black when sharp, smeared into when blurred.
    const int x = 200;
    const int y = 250;
    // The shift drops the alpha byte, which is 255 after the clear; without it a black pixel would
    // not compare equal to 0.
    EXPECT_EQ(frameAt(x, y) >> 8, 0u);

    game.setPaused(true);
    EXPECT_NE(frameAt(x, y) >> 8, 0u);

    // Under a countdown the paused scene is drawn plainly.
    countdownActive = true;
    EXPECT_EQ(frameAt(x, y) >> 8, 0u);
    countdownActive = false;

    SDL_Renderer* renderer = target.get();
    const SDL_Rect viewport{0, 0, 600, 500};
    SDL_RenderSetViewport(renderer, &viewport);
    SDL_RenderSetScale(renderer, 0.5f, 0.5f);
    // The paused path draws by way of textures, so it changes the renderer's target, viewport and
    // scale on the way. Whatever draws after this screen relies on finding them as they were. This
    // part renders directly and not through frameAt, which would reset them itself.
    const RendererViewState before = RendererViewState::of(renderer);
    screen->render(renderer, 0.5f, viewport);
    EXPECT_TRUE(sameViewState(before, RendererViewState::of(renderer)));
    EXPECT_EQ(before.target, nullptr);
}

TEST_F(PlayingStateRenderTest, NewPieceStartsTheSpawnTransition)
{
    ASSERT_NE(target.get(), nullptr);
    screen->views().single.spawnTransition().spawnTransitionActive = false;
    screen->onEnter();
    // The first frame after entering takes note of the piece without animating it. Only a piece
    // that appears after that counts as new.
    frameAt(0, 0);
    EXPECT_FALSE(screen->views().single.spawnTransitionActive());
    press(SDL_SCANCODE_SPACE); // the hard drop spawns the next piece
    screen->update(1);
    frameAt(0, 0);
    EXPECT_TRUE(screen->views().single.spawnTransitionActive());
    // The transition keeps the piece it animates, which has to be the one now falling and not the
    // one just dropped.
    EXPECT_EQ(screen->views().single.spawnTransition().piece, game.current);
    EXPECT_FLOAT_EQ(screen->views().single.spawnTransition().durationMs, 400);
    screen->views().single.spawnTransition().spawnTransitionActive = false;
}

TEST_F(PlayingStateRenderTest, PausedFrameShowsTheQuitDialogOrThePausePanel)
{
    ASSERT_NE(target.get(), nullptr);
    // Inside the dialog's innermost body, clear of its texts (600 x 500 output at scale 0.5: the
    // dialog is laid out at 0.8).
    const ExitDialogLayout l = computeExitDialogLayout(600, 500, 0.5f);
    // The point is 16 layout units in from the dialog's left edge and 4 above the buttons, both
    // multiplied by the dialog's own scale l.s.
    const int x = static_cast<int>(l.x + 16 * l.s);
    const int y = static_cast<int>(l.buttonY - 4 * l.s);
    game.setPaused(true);
    showExitPopup = true;
    EXPECT_EQ(frameAt(x, y), 0x122038FFu); // (18, 32, 56)
    showExitPopup = false;
    // With the flag off the same point must show something else, which proves that the colour
    // above came from the dialog and not from the scene behind it.
    EXPECT_NE(frameAt(x, y), 0x122038FFu);
}

// A play screen whose blur texture cannot be made (as when the renderer refuses a target).
class NoBlurPlayingState final : public PlayingState
{
public:
    using PlayingState::PlayingState;
    // Counts the requests, so a test can tell that the failing path was really taken and not
    // bypassed.
    int attempts = 0;

protected:
    TexturePtr makeBlurTexture(SDL_Renderer*, int, int) override
    {
        ++attempts;
        return nullptr;
    }
};

TEST_F(PlayingStateRenderTest, QuitDialogIsDrawnExactlyWhileItTakesKeys)
{
    ASSERT_NE(target.get(), nullptr);
    const ExitDialogLayout l = computeExitDialogLayout(600, 500, 0.5f);
    const int x = static_cast<int>(l.x + 16 * l.s);
    const int y = static_cast<int>(l.buttonY - 4 * l.s);
    struct Row
    {
        const char* name;
        bool blurFails;
        bool paused;   // the game is paused under the open dialog
        bool dissolve; // the level-clear dissolve runs
        bool shown;
    };
    const Row rows[] = {
        {"blurred behind", false, true, false, true},
        {"no blur texture: drawn plainly", true, true, false, true},
        {"an open dialog over a running game", false, false, false, true},
        {"no blur texture, running game", true, false, false, true},
        {"under the dissolve: neither drawn nor taking keys", false, true, true, false},
        {"the same without the blur", true, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Plain pointer to the screen owned by the fixture, kept so that attempts can still be
        // read after the move. It stays null in the entries that use the ordinary class, and it is
        // valid until the next entry replaces the screen.
        NoBlurPlayingState* noBlur = nullptr;
        if (row.blurFails) {
            auto failing = std::make_unique<NoBlurPlayingState>(&ctx);
            noBlur = failing.get();
            screen = std::move(failing);
        } else {
            screen = std::make_unique<PlayingState>(&ctx);
        }
        game.setPaused(row.paused);
        clearActive = row.dissolve;
        showExitPopup = true;
        // Starts on NO, so that Left, which selects YES, changes the value whenever the dialog
        // accepts the key.
        exitPopupSelection = 1;
        // Three answers have to agree: the static query, the pixel on the screen and the reaction
        // to a key. A dialog that took keys while hidden could quit the game unseen; one drawn
        // without taking keys would look frozen.
        EXPECT_EQ(PlayingState::exitDialogShown(ctx), row.shown);
        EXPECT_EQ(frameAt(x, y) == 0x122038FFu, row.shown) << "drawn";
        if (noBlur && row.shown) {
            // A null texture must lead to a plainly drawn dialog and not to a skipped one, and
            // this shows that a texture was in fact asked for.
            EXPECT_GT(noBlur->attempts, 0);
        }
        press(SDL_SCANCODE_LEFT); // YES
        EXPECT_EQ(exitPopupSelection == 0, row.shown) << "takes keys";
        // Left may move the selection but must not close the dialog, even while it is hidden.
        EXPECT_TRUE(showExitPopup);
        // Textures belong to the renderer that made them, so they are released while the target
        // still exists and before the next entry replaces this screen.
        screen->releaseTextures();
    }
    clearActive = false;
    showExitPopup = false;
}

} // namespace

// The draw pass leaves the level picture out under the well only while the frame paints the well
// opaque over it: not behind the translucent pause look, not in co-op, not without a font.
TEST_F(PlayingStateTest, TheWellCoversTheBackgroundOnlyWhenDrawnOpaque)
{
    // A wrong true would leave a hole showing through the translucent well, while a wrong false
    // only costs drawing that is hidden anyway. The countdown entry is the exception among the
    // paused ones: without the blur the well is opaque again.
    const struct
    {
        const char* name;
        GameMode mode;
        bool paused;
        bool dialog;
        bool countdown;
        bool withFont;
        bool covers;
    } rows[] = {
        {"classic, running", GameMode::Classic, false, false, false, true, true},
        {"challenge, running", GameMode::Challenge, false, false, false, true, true},
        {"paused: the blurred scene", GameMode::Classic, true, false, false, true, false},
        {"the quit dialog", GameMode::Classic, true, true, false, true, false},
        {"paused under the countdown, drawn plainly", GameMode::Classic, true, false, true, true, true},
        {"co-op", GameMode::Cooperate, false, false, false, true, false},
        {"no font: nothing drawn", GameMode::Classic, false, false, false, false, false},
    };
    CoopGame coop{0};
    ctx.coopGame = &coop;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        game.setMode(row.mode);
        game.paused = row.paused;
        showExitPopup = row.dialog;
        countdownActive = row.countdown;
        // The pointer is set anew for each entry, so the one without a font does not affect those
        // around it.
        ctx.pixelFont = row.withFont ? &font : nullptr;
        EXPECT_EQ(screen->drawsOpaqueWell(), row.covers);
    }
}
