/*
 * Plays the end of a game through made-up SDL events and checks what reaches the score table, the
 * profile name, and the restart and menu callbacks. The fixture's host turns every request of the
 * flow into a change of a member that a test can read, while scores go into a real table. A test
 * fills in the finished game, calls beginGameOver, and then sends events or commits as a quit
 * does. The last test covers how the finished game is read from the game models.
 */
#include "app/GameOverFlow.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/HighscoreList.h"
#include "game/CoopGame.h"
#include "game/Game.h"

namespace {

// The game-over flow over a real score table in a file of its own.
class GameOverFlowTest : public ::testing::Test
{
protected:
    // The host's clock, nowMs, is not set here; tests that do not set it can type right after
    // beginGameOver and have their text accepted.
    GameOverFlowTest()
    {
        host.addScore = [this](const GameOverResult& r) {
            results.push_back(r);
            // The table's answer goes back to the flow, which learns from it whether the save
            // worked.
            return scores.addScore(r.score, r.lines, r.level, r.seconds, r.name, r.gameType);
        };
        host.setProfileName = [this](const std::string& name) { profile = name; };
        host.setTextInput = [this](bool on) { textInput = on; };
        host.anyKeyHeld = [this] { return keyHeld; };
        host.restart = [this] { ++restarts; };
        host.toMenu = [this] { ++menus; };
        scores.entries.clear();
    }
    ~GameOverFlowTest() override { std::remove(path.c_str()); }

    // "text" events, "<BS>", "<ENTER>", "<KPENTER>", "<SPACE>", "<ESC>", "<CLICK>", "<SPACE UP>".
    void send(const std::string& what)
    {
        // Zeroed, so fields not set below read as 0; a key press thus counts as a fresh one and
        // not as a repeat.
        SDL_Event e{};
        if (what == "<SPACE UP>") {
            e.type = SDL_KEYUP;
            e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        } else if (what == "<CLICK>") {
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
        } else if (what.size() > 1 && what.front() == '<') {
            // Anything longer than one character that starts with an angle bracket is a key; a
            // name missing from this chain turns into ESC.
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = what == "<BS>"        ? SDL_SCANCODE_BACKSPACE
                                    : what == "<ENTER>"   ? SDL_SCANCODE_RETURN
                                    : what == "<KPENTER>" ? SDL_SCANCODE_KP_ENTER
                                    : what == "<SPACE>"   ? SDL_SCANCODE_SPACE
                                                          : SDL_SCANCODE_ESCAPE;
        } else {
            e.type = SDL_TEXTINPUT;
            // Cuts the text to SDL's fixed event buffer and always terminates it.
            std::snprintf(e.text.text, sizeof e.text.text, "%s", what.c_str());
        }
        // Goes straight to the handler, so no SDL event queue is involved.
        handleGameOverEvent(entry, game, e, host);
    }

    // The process id keeps test processes running side by side off each other's file. It must be
    // declared before scores, which is constructed from it.
    std::string path = "gameover_scores_" + std::to_string(::getpid()) + ".txt";
    HighscoreList scores{path};
    GameOverHost host;
    NameEntry entry;
    FinishedGame game;
    std::vector<GameOverResult> results;
    // A marker that shows whether setProfileName was called at all.
    std::string profile = "unchanged";
    bool textInput = false;
    bool keyHeld = false;
    int restarts = 0;
    int menus = 0;
};

// Each row plays one game over from start to end and compares the table row it leaves. A game
// without points is entered at once, so those rows send no events. Two players need one ENTER per
// name, and nothing is added after the first alone.
TEST_F(GameOverFlowTest, NameEntryTable)
{
    struct Row
    {
        const char* name;
        NameEntryMode mode;
        bool challenge;
        int score;
        std::vector<std::string> events;
        std::string entryName; // of the row added; empty: none
        const char* gameType;
        int rowsAdded;
        int restarts;
    };
    const Row rows[] = {
        {"single, named", NameEntryMode::SingleBoard, false, 500, {"Ace", "<ENTER>"}, "Ace", "classic", 1, 0},
        {"single, empty", NameEntryMode::SingleBoard, false, 500, {"<KPENTER>"}, "PLAYER", "classic", 1, 0},
        {"challenge", NameEntryMode::SingleBoard, true, 500, {"Zed", "<ENTER>"}, "Zed", "challenge", 1, 0},
        {"no points: entered at once", NameEntryMode::SingleBoard, false, 0, {}, "PLAYER", "classic", 1, 0},
        {"two players, both empty",
         NameEntryMode::CoopTwoPlayers,
         false,
         300,
         {"<ENTER>", "<ENTER>"},
         "P1 & P2",
         "cooperate",
         1,
         0},
        {"two players, named",
         NameEntryMode::CoopTwoPlayers,
         false,
         300,
         {"Ann", "<ENTER>", "Bob", "<ENTER>"},
         "Ann & Bob",
         "cooperate",
         1,
         0},
        {"two players, only the first name",
         NameEntryMode::CoopTwoPlayers,
         false,
         300,
         {"Ann", "<ENTER>"},
         "",
         "cooperate",
         0,
         0},
        {"computer partner, empty",
         NameEntryMode::CoopWithComputer,
         false,
         300,
         {"<ENTER>"},
         "CPU & P2",
         "cooperate",
         1,
         0},
        {"computer partner, named",
         NameEntryMode::CoopWithComputer,
         false,
         300,
         {"Kim", "<ENTER>"},
         "CPU & Kim",
         "cooperate",
         1,
         0},
        {"co-op without points", NameEntryMode::CoopTwoPlayers, false, 0, {}, "P1 & P2", "cooperate", 1, 0},
        {"co-op with the computer, no points",
         NameEntryMode::CoopWithComputer,
         false,
         0,
         {},
         "CPU & P2",
         "cooperate",
         1,
         0},
        {"one ENTER submits, the next restarts",
         NameEntryMode::SingleBoard,
         false,
         500,
         {"Ace", "<ENTER>", "<ENTER>"},
         "Ace",
         "classic",
         1,
         1},
        {"SPACE types while entering",
         NameEntryMode::SingleBoard,
         false,
         500,
         {"A", "<SPACE>", "<ENTER>"},
         "A",
         "classic",
         1,
         0},
        {"a click enters the name typed so far",
         NameEntryMode::SingleBoard,
         false,
         500,
         {"Ace", "<CLICK>"},
         "Ace",
         "classic",
         1,
         0},
        {"a click after the entry adds nothing",
         NameEntryMode::SingleBoard,
         false,
         500,
         {"Ace", "<ENTER>", "<CLICK>", "<CLICK>"},
         "Ace",
         "classic",
         1,
         0},
        {"multi-byte backspace",
         NameEntryMode::SingleBoard,
         false,
         500,
         {"Zo\xc3\xab", "<BS>", "\xe2\x82\xac", "<BS>", "<BS>", "<ENTER>"},
         "Z",
         "classic",
         1,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scores.entries.clear();
        results.clear();
        // The entry keeps its state from event to event, so every row needs a new one.
        entry = NameEntry{};
        // An earlier name is present, yet an empty ENTER must enter PLAYER and not this name.
        entry.playerName = "Profile";
        restarts = 0;
        // 12 lines, level 3 and 61 seconds are the same in every row; only mode, challenge and
        // score vary.
        game = FinishedGame{row.mode, row.challenge, row.score, 12, 3, 61.0};
        beginGameOver(entry, game, host);
        // In the backspace row the first <BS> removes both bytes of a two-byte character, the
        // second all three bytes of the next one, and the third the plain o, which leaves Z.
        for (const std::string& e : row.events) {
            send(e);
        }
        // Has to stop the test on a mismatch, because front() below needs an entry.
        ASSERT_EQ(static_cast<int>(scores.entries.size()), row.rowsAdded);
        if (row.rowsAdded > 0) {
            EXPECT_EQ(scores.entries.front().name, row.entryName);
            EXPECT_EQ(scores.entries.front().gameType, row.gameType);
            EXPECT_EQ(scores.entries.front().score, row.score);
            EXPECT_EQ(scores.entries.front().lines, 12);
        }
        // One restart is expected only where a second ENTER follows, so the ENTER that submits
        // must not also restart the game.
        EXPECT_EQ(restarts, row.restarts);
        // Fails only if text input is on without an entry; a row that stops before the second name
        // may leave both on.
        EXPECT_FALSE(textInput && !entry.active) << "text input ends with the entry";
    }
}

// A default such as PLAYER or P1 must not replace the profile name. Of two players the first one's
// name counts; with a computer partner it is the name of the human, who is the second player in
// the table row.
TEST_F(GameOverFlowTest, OnlyATypedNameBecomesTheProfileName)
{
    struct Row
    {
        const char* name;
        NameEntryMode mode;
        std::vector<std::string> events;
        std::string profile;
    };
    const Row rows[] = {
        {"single, typed", NameEntryMode::SingleBoard, {"Ace", "<ENTER>"}, "Ace"},
        {"single, left empty", NameEntryMode::SingleBoard, {"<ENTER>"}, "unchanged"},
        {"two players, first typed", NameEntryMode::CoopTwoPlayers, {"Ann", "<ENTER>", "<ENTER>"}, "Ann"},
        {"two players, both empty", NameEntryMode::CoopTwoPlayers, {"<ENTER>", "<ENTER>"}, "unchanged"},
        {"computer partner, typed", NameEntryMode::CoopWithComputer, {"Kim", "<ENTER>"}, "Kim"},
        {"computer partner, left empty", NameEntryMode::CoopWithComputer, {"<ENTER>"}, "unchanged"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        profile = "unchanged";
        entry = NameEntry{};
        entry.playerName = "Nova";
        game = FinishedGame{row.mode, false, 300, 12, 3, 61.0};
        beginGameOver(entry, game, host);
        for (const std::string& e : row.events) {
            send(e);
        }
        // Every row sends enough ENTERs to finish its entry, so the profile is compared in its
        // final state.
        ASSERT_FALSE(entry.active);
        EXPECT_EQ(profile, row.profile);
        // The entry carries the typed name on to the next game over, or the earlier name if
        // nothing was typed.
        EXPECT_EQ(entry.playerName, row.profile == "unchanged" ? "Nova" : row.profile);
    }
}

TEST_F(GameOverFlowTest, TheResultIsEnteredOnce)
{
    game = FinishedGame{NameEntryMode::SingleBoard, false, 900, 20, 4, 100.0};
    beginGameOver(entry, game, host);
    EXPECT_TRUE(textInput);
    send("Neo");
    send("<ENTER>");
    EXPECT_EQ(profile, "Neo");
    EXPECT_FALSE(textInput);
    // Text arriving after the submission must neither change the name nor add a second result, and
    // ESC then leads to the menu.
    send("More");
    send("<ESC>");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].name, "Neo");
    EXPECT_EQ(menus, 1);
}

// Hard drops a moment too late: SPACE is still held at the top-out and pressed again just after.
// Nothing of it reaches the name until every held key is up, and a blank typed later is trimmed.
// A game key pressed just after the top-out (its text arrives a few frames later) is dropped;
// what is typed once the moment has passed is the name.
TEST_F(GameOverFlowTest, AKeyPressedJustAfterTheTopOutDoesNotTypeIntoTheName)
{
    std::uint64_t now = 50'000;
    // The lambda reads the local variable by reference, so the test moves time forward by adding
    // to now.
    host.nowMs = [&now] { return now; };
    game = FinishedGame{NameEntryMode::SingleBoard, false, 900, 20, 4, 100.0};
    beginGameOver(entry, game, host);
    ASSERT_TRUE(textInput);
    now += 40;
    send("e");
    // 40 + kNameEntryGraceMs - 41 is one millisecond short of the limit, the last moment at which
    // text is dropped.
    now += kNameEntryGraceMs - 41;
    send("e");
    EXPECT_EQ(entry.playerName, "") << "both within the moment after the top-out";
    // Exactly kNameEntryGraceMs after the top-out, text is accepted.
    now += 1;
    send("Ace");
    EXPECT_EQ(entry.playerName, "Ace");
    send("<ENTER>");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].name, "Ace");
}

TEST_F(GameOverFlowTest, KeysHeldAtTheTopOutDoNotTypeIntoTheName)
{
    game = FinishedGame{NameEntryMode::SingleBoard, false, 900, 20, 4, 100.0};
    // Must be set before beginGameOver, which then opens the entry but holds text input back.
    keyHeld = true;
    beginGameOver(entry, game, host);
    EXPECT_TRUE(entry.active);
    EXPECT_FALSE(textInput) << "no text input while the top-out's keys are down";
    // Text events can still arrive with text input off, so the handler has to drop them itself.
    send(" ");
    send(" ");
    // A key release alone is not enough: anyKeyHeld still reports a key down, so the entry stays
    // closed to text.
    send("<SPACE UP>"); // another key is still down
    send(" ");
    EXPECT_FALSE(textInput);
    EXPECT_EQ(entry.playerName, "");
    // Changing the flag does nothing by itself; the key release sent next is what makes the flow
    // ask again and turn text input on.
    keyHeld = false;
    send("<SPACE UP>");
    EXPECT_TRUE(textInput);
    // Blanks before and after the name are typed on purpose, and neither may be stored.
    send(" ");
    send("mkn");
    send(" ");
    send("<ENTER>");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].name, "mkn");
    EXPECT_EQ(profile, "mkn");
    ASSERT_EQ(scores.entries.size(), 1u);
    EXPECT_EQ(scores.entries[0].name, "mkn");
}

// A click and a quit during the entry both enter the finished game, once, with the name typed so
// far; the click then goes to the menu. Only a typed name renames the profile.
TEST_F(GameOverFlowTest, AClickOrAQuitDuringEntryEntersTheTypedName)
{
    // A click or quit with nothing typed enters the earlier name, Veteran, unlike an empty ENTER,
    // which enters PLAYER. A second player who has not typed yet becomes P2.
    struct Case
    {
        const char* name;
        NameEntryMode mode;
        std::vector<std::string> typed;
        bool click; // else the quit's commit
        std::string expectedName;
        std::string expectedProfile;
        int expectedMenus;
    };
    const std::vector<Case> cases = {
        {"click, part of a name", NameEntryMode::SingleBoard, {"Ne"}, true, "Ne", "Ne", 1},
        {"quit, part of a name", NameEntryMode::SingleBoard, {"Ne"}, false, "Ne", "Ne", 0},
        {"click, nothing typed", NameEntryMode::SingleBoard, {}, true, "Veteran", "unchanged", 1},
        {"quit, nothing typed", NameEntryMode::SingleBoard, {}, false, "Veteran", "unchanged", 0},
        {"click, two players on the first name", NameEntryMode::CoopTwoPlayers, {"Ann"}, true, "Ann & P2", "Ann", 1},
        {"quit, two players on the second name",
         NameEntryMode::CoopTwoPlayers,
         {"Ann", "<ENTER>", "Bo"},
         false,
         "Ann & Bo",
         "Ann",
         0},
        {"quit, computer partner", NameEntryMode::CoopWithComputer, {"Ki"}, false, "CPU & Ki", "Ki", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scores.entries.clear();
        results.clear();
        menus = 0;
        profile = "unchanged";
        entry = NameEntry{};
        entry.playerName = "Veteran";
        game = FinishedGame{c.mode, false, 900, 20, 4, 100.0};
        beginGameOver(entry, game, host);
        EXPECT_TRUE(textInput);
        for (const std::string& e : c.typed) {
            send(e);
        }
        if (c.click) {
            send("<CLICK>");
        } else {
            // A quit only enters the result and does not ask for the menu, hence 0 expected menus
            // in those rows.
            commitGameOver(entry, game, host);
        }
        commitGameOver(entry, game, host); // a quit after the click, or a second one
        EXPECT_EQ(menus, c.expectedMenus);
        EXPECT_FALSE(entry.active);
        EXPECT_FALSE(textInput);
        // One result despite the repeated commit above: once the entry is closed, committing again
        // does nothing.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].name, c.expectedName);
        EXPECT_EQ(results[0].gameType, gameTypeOf(game));
        EXPECT_EQ(results[0].score, 900);
        EXPECT_EQ(profile, c.expectedProfile);
        ASSERT_EQ(scores.entries.size(), 1u) << "the row is in the table and its file";
        EXPECT_EQ(scores.entries[0].name, c.expectedName);
    }
}

// Whichever way the result goes in, a save that failed is kept for the panel, and the next game
// over starts clean.
TEST_F(GameOverFlowTest, AFailedSaveIsRememberedForThePanel)
{
    // The four ways a result can be entered: at once, by ENTER, by a click and by a quit.
    struct Case
    {
        const char* name;
        int score;
        std::vector<std::string> events; // "<QUIT>" for the quit's commit
    };
    const std::vector<Case> cases = {
        {"no points: entered at once", 0, {}},
        {"ENTER", 500, {"Ann", "<ENTER>"}},
        {"click", 500, {"Ann", "<CLICK>"}},
        {"quit", 500, {"Ann", "<QUIT>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool saves = false;
        // Replaces the table, so nothing is written here. It reads saves by reference, which lets
        // the same host fail first and succeed later.
        host.addScore = [&saves](const GameOverResult&) { return saves; };
        entry = NameEntry{};
        game = FinishedGame{NameEntryMode::SingleBoard, false, c.score, 1, 1, 1.0};
        beginGameOver(entry, game, host);
        for (const std::string& e : c.events) {
            // Has to be caught before send(), which would turn this unknown name into ESC.
            if (e == "<QUIT>") {
                commitGameOver(entry, game, host);
            } else {
                send(e);
            }
        }
        EXPECT_TRUE(entry.saveFailed);
        saves = true;
        // Runs again on the same entry on purpose, with its failed flag still set.
        beginGameOver(entry, game, host);
        // Without points beginGameOver has already saved again, so the cleared flag can be seen on
        // its own only while a name is still being entered.
        if (c.score > 0) {
            EXPECT_FALSE(entry.saveFailed) << "a new game over starts clean";
            send("Bo");
            send("<ENTER>");
        }
        EXPECT_FALSE(entry.saveFailed);
    }
}

// With no points the result is in before the quit comes, so the commit finds no open entry and
// must not add the game twice.
TEST_F(GameOverFlowTest, AQuitAfterTheEntryAddsNothing)
{
    game = FinishedGame{NameEntryMode::SingleBoard, false, 0, 0, 1, 3.0};
    beginGameOver(entry, game, host); // no points: entered at once
    commitGameOver(entry, game, host);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].name, "PLAYER");
    EXPECT_EQ(profile, "unchanged");
}

TEST_F(GameOverFlowTest, AfterEntryEnterAndSpaceRestartAndEscapeGoesToTheMenu)
{
    game = FinishedGame{NameEntryMode::SingleBoard, false, 0, 0, 0, 5.0};
    beginGameOver(entry, game, host);
    // With the entry closed, the same keys that typed or submitted now steer the game-over screen.
    ASSERT_FALSE(entry.active);
    send("<ENTER>");
    send("<SPACE>");
    send("<KPENTER>");
    // The restart callback only counts here, so the finished game stays in place and each of the
    // three keys adds one.
    EXPECT_EQ(restarts, 3);
    send("<ESC>");
    EXPECT_EQ(menus, 1);
    // Built by hand because send() has no way to mark a key press as a repeat.
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.repeat = 1;
    repeat.key.keysym.scancode = SDL_SCANCODE_RETURN;
    handleGameOverEvent(entry, game, repeat, host);
    EXPECT_EQ(restarts, 3) << "a held key does not restart again";
}

} // namespace

namespace {

// Both models hold different numbers throughout, so every expected value shows which one was read.
// The game's mode decides, not which pointers are given.
TEST(FinishedGameOf, TakesTheModelThatWasPlayed)
{
    Game game;
    CoopGame coop(0);
    game.score = 1200;
    game.lines = 14;
    game.level = 3;
    coop.players[0].score = 300;
    coop.players[1].score = 450;
    coop.lines = 9;
    coop.level = 2;
    // 61,900 ms must become 61 seconds: the rest is cut off, where rounding would give 62.
    coop.elapsedMs = 61'900.0;

    game.setMode(GameMode::Classic);
    FinishedGame single = finishedGameOf(&game, &coop, false);
    EXPECT_EQ(single.mode, NameEntryMode::SingleBoard);
    EXPECT_FALSE(single.challenge);
    EXPECT_EQ(single.score, 1200);
    EXPECT_EQ(single.lines, 14);
    EXPECT_EQ(single.level, 3);

    game.setMode(GameMode::Challenge);
    // Challenge is still played on the single board and differs only in this flag.
    EXPECT_TRUE(finishedGameOf(&game, &coop, false).challenge);

    game.setMode(GameMode::Cooperate);
    const FinishedGame two = finishedGameOf(&game, &coop, false);
    EXPECT_EQ(two.mode, NameEntryMode::CoopTwoPlayers);
    EXPECT_EQ(two.score, 750); // both players' points
    EXPECT_EQ(two.lines, 9);
    EXPECT_EQ(two.level, 2);
    EXPECT_EQ(two.seconds, 61.0); // whole seconds
    // The last argument only changes the partner, and with it how many names the entry asks for.
    EXPECT_EQ(finishedGameOf(&game, &coop, true).mode, NameEntryMode::CoopWithComputer);

    // Without a co-op model the single board is what ended.
    EXPECT_EQ(finishedGameOf(&game, nullptr, false).score, 1200);
    // Without any model the result is an empty game with no points.
    EXPECT_EQ(finishedGameOf(nullptr, nullptr, false).score, 0);
}

} // namespace
