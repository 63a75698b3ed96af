/*
 * Exercises the profile screen with synthetic SDL events and checks its buffers, its texts, the
 * saved settings and the state manager. The fixture fills a StateContext with a fake account, a
 * callback that records fades and local flags, then enters the screen, so a test begins in the
 * name field with "Player". A key and the text it produces are separate events, sent with press()
 * and type(). A token check runs on a worker thread, so tests that start one call finishCheck()
 * before they read the fake's results.
 */
#include "states/ProfileState.h"

#include <atomic>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "states/ScreenTestSupport.h"

namespace {

using namespace screen_test;

// A backend that knows a fixed set of tokens. Its lookup runs on the screen's worker thread while
// the test only waits, so the shared fields need no lock.
class FakeAccount final : public ProfileAccount
{
public:
    // Kept apart from the fake, which holds only a reference to it: tests prepare and read this
    // object directly, and it has to outlive the fake.
    struct Shared
    {
        std::map<std::string, AccountView> known;
        std::atomic<int> lookups{0};
        int signIns = 0;
        int signOuts = 0;
        AccountView view;
        std::string storedToken;
    };
    explicit FakeAccount(Shared& shared) : s(shared) {}

    bool onlineAvailable() const override { return true; }
    AccountView current() const override { return s.view; }
    void startSignIn() override { ++s.signIns; }
    void signOut() override
    {
        ++s.signOuts;
        s.view = AccountView{};
    }
    // An unknown token returns before anything is written, so a rejection changes only the lookup
    // count. A known one takes its id and e-mail from the table, never from the caller.
    bool confirmToken(const std::string& token) override
    {
        ++s.lookups;
        const auto it = s.known.find(token);
        if (it == s.known.end()) {
            return false;
        }
        s.storedToken = token;
        s.view = AccountView{true, it->second.userId, it->second.email};
        return true;
    }

    Shared& s;
};

class ProfileStateTest : public ::testing::Test
{
public:
    // The settings are reset and the context is filled before onEnter(), so the name field starts
    // as "Player" whatever an earlier test left behind.
    ProfileStateTest()
    {
        resetSettings();
        ctx.stateManager = &manager;
        ctx.playerName = &appName;
        ctx.textFieldFocused = &focused;
        // Only records the target. When a test sees the manager in another state, this callback
        // did not put it there.
        ctx.requestStateChange = [this](AppState s) { fades.push_back(s); };
        account.known["good.token"] = AccountView{true, "user-7", "ace@example.org"};
        ctx.account = &fake;
        manager.setState(AppState::Profile);
        screen.onEnter();
    }
    ~ProfileStateTest() override { resetSettings(); }

    void press(SDL_Scancode key, Uint16 mod = KMOD_NONE, bool repeat = false)
    {
        screen.handleEvent(keyDown(key, mod, repeat));
    }
    void type(const char* text) { screen.handleEvent(textInput(text)); }
    // Lets a running token check finish (bounded).
    void finishCheck()
    {
        // At most 500 rounds of 2 ms or more, so a stuck check fails after about a second instead
        // of hanging. The elapsed time passed is 0.0, which keeps the caret timer still.
        for (int i = 0; i < 500 && screen.tokenCheckPending(); ++i) {
            SDL_Delay(2);
            screen.update(0.0);
        }
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_FALSE(screen.tokenCheckPending());
    }

    // The order of these members matters: fake binds to account and screen takes the address of
    // ctx, so both targets are declared first. Destruction runs in reverse, and the screen goes
    // before what it points to.
    StateManager manager{AppState::Options};
    StateContext ctx;
    std::string appName = "Player";
    bool focused = false;
    std::vector<AppState> fades;
    FakeAccount::Shared account;
    FakeAccount fake{account};
    ProfileState screen{&ctx};
};

TEST_F(ProfileStateTest, TypedNameIsSavedWithReturn)
{
    screen.nameBuffer.clear();
    for (const char* t : {"A", "c", "e"}) {
        type(t);
    }
    // The buffer goes from "Ace" to "Ac" and the next letter makes it "Ace" again, so the saved
    // name also proves the erase.
    press(SDL_SCANCODE_BACKSPACE);
    type("e");
    EXPECT_EQ(savedSettings(), "") << "nothing saved before Return";
    press(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(savedLine("Name=Ace")) << savedSettings();
    EXPECT_EQ(Settings::instance().getPlayerName(), "Ace");
    EXPECT_EQ(appName, "Ace");
    // Return saves without leaving the field, so typing goes on from "Ace" and the keypad's Enter
    // saves the longer name.
    type("!");
    press(SDL_SCANCODE_KP_ENTER);
    EXPECT_TRUE(savedLine("Name=Ace!"));
}

TEST_F(ProfileStateTest, KeysAndTheirEffects)
{
    struct Row
    {
        const char* name;
        SDL_Scancode key;
        Uint16 mod;
        bool repeat;
        const char* text; // the text event that follows the key, if any
        const char* nameAfter;
        int signIns;
        bool tokenField;
    };
    const Row rows[] = {
        {"a plain l is a letter, no sign-in", SDL_SCANCODE_L, KMOD_NONE, false, "l", "Playerl", 0, false},
        {"a capital L too", SDL_SCANCODE_L, KMOD_LSHIFT, false, "L", "PlayerL", 0, false},
        {"Ctrl+L signs in", SDL_SCANCODE_L, KMOD_LCTRL, false, nullptr, "Player", 1, false},
        {"right Ctrl+L too", SDL_SCANCODE_L, KMOD_RCTRL, false, nullptr, "Player", 1, false},
        {"a held Ctrl+L signs in once", SDL_SCANCODE_L, KMOD_LCTRL, true, nullptr, "Player", 0, false},
        {"Backspace removes a letter", SDL_SCANCODE_BACKSPACE, KMOD_NONE, false, nullptr, "Playe", 0, false},
        {"Backspace acts on repeats", SDL_SCANCODE_BACKSPACE, KMOD_NONE, true, nullptr, "Playe", 0, false},
        {"Tab moves to the token", SDL_SCANCODE_TAB, KMOD_NONE, false, nullptr, "Player", 0, true},
        {"a held Tab does not", SDL_SCANCODE_TAB, KMOD_NONE, true, nullptr, "Player", 0, false},
        {"M, K and N are letters", SDL_SCANCODE_M, KMOD_NONE, false, "m", "Playerm", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Entering again puts the name back to "Player" and the focus on the name field, so a row
        // such as the Tab one cannot affect the next. The sign-in count is zeroed for the same
        // reason.
        screen.onEnter();
        account.signIns = 0;
        press(row.key, row.mod, row.repeat);
        if (row.text) {
            type(row.text);
        }
        EXPECT_EQ(screen.nameBuffer, row.nameAfter);
        EXPECT_EQ(account.signIns, row.signIns);
        EXPECT_EQ(screen.editingToken, row.tokenField);
        // Exactly one of the two fields is being edited, whatever key was pressed.
        EXPECT_NE(screen.editingName, screen.editingToken);
        EXPECT_EQ(manager.getState(), AppState::Profile);
    }
    // No row presses Return, so there is no file, and savedSettings() gives an empty string for
    // that.
    EXPECT_EQ(savedSettings(), "");
}

TEST_F(ProfileStateTest, BackspaceRemovesWholeCodePointsAndTheNameIsCapped)
{
    screen.nameBuffer.clear();
    type("Zo\xC3\xAB"); // Zoë
    // The last letter is two bytes, C3 AB. Taking one byte would leave a broken "Zo\xC3", so a
    // single Backspace must remove both.
    press(SDL_SCANCODE_BACKSPACE, KMOD_NONE, true);
    EXPECT_EQ(screen.nameBuffer, "Zo");
    press(SDL_SCANCODE_BACKSPACE);
    press(SDL_SCANCODE_BACKSPACE);
    // Two letters were left, so this third press meets an empty buffer and must do nothing.
    press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(screen.nameBuffer, "");

    // The game-over name entry's cap of 12 bytes, never splitting a character.
    type("ABCDEFGHIJK");
    type("\xC3\xA9"); // é would make 13 bytes
    EXPECT_EQ(screen.nameBuffer, "ABCDEFGHIJK");
    // Eleven bytes leave room for one: L makes twelve and M is dropped.
    type("L");
    type("M");
    EXPECT_EQ(screen.nameBuffer, "ABCDEFGHIJKL");
    // Control characters never reach the name (it is stored as one line of the file).
    screen.nameBuffer = "A";
    // The literal is split because a hex escape takes every hex digit after it, and B would become
    // part of \x7F.
    type("\x01\x7F"
         "B");
    EXPECT_EQ(screen.nameBuffer, "AB");
}

TEST_F(ProfileStateTest, PastedTokenThatTheBackendAcceptsSignsIn)
{
    // SDL's clipboard needs the video subsystem, so it is started before the text is set.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(SDL_SetClipboardText("good.token\n"), 0) << SDL_GetError();
    press(SDL_SCANCODE_TAB);
    press(SDL_SCANCODE_V, KMOD_LCTRL);
    EXPECT_EQ(screen.tokenBuffer, "good.token") << "the line feed is not kept";
    EXPECT_EQ(screen.nameBuffer, "Player");
    press(SDL_SCANCODE_F, KMOD_RCTRL);
    // The worker writes the fake's fields, so they are read only after this wait.
    finishCheck();
    EXPECT_EQ(account.lookups, 1);
    EXPECT_TRUE(account.view.signedIn);
    EXPECT_EQ(account.storedToken, "good.token");
    EXPECT_EQ(account.view.email, "ace@example.org") << "id and e-mail come from the answer";
    EXPECT_EQ(account.view.userId, "user-7");
    EXPECT_EQ(screen.tokenBuffer, "");
    EXPECT_EQ(screen.signInText(), "Logged in as: ace@example.org");
    SDL_Quit();
}

TEST_F(ProfileStateTest, TokenTheBackendRejectsIsNotStored)
{
    press(SDL_SCANCODE_TAB);
    type("forged");
    press(SDL_SCANCODE_F, KMOD_LCTRL);
    finishCheck();
    // One lookup shows that the account itself turned the token down, not an earlier test in the
    // screen.
    EXPECT_EQ(account.lookups, 1);
    EXPECT_FALSE(account.view.signedIn);
    EXPECT_EQ(account.storedToken, "");
    EXPECT_EQ(screen.tokenBuffer, "forged") << "kept for a correction";
    EXPECT_EQ(screen.signInText(), "Not logged in");
    EXPECT_EQ(screen.statusText(), "Token rejected: not signed in");
    EXPECT_EQ(savedSettings(), "");
}

TEST_F(ProfileStateTest, CtrlFWithoutATokenAsksNothing)
{
    press(SDL_SCANCODE_TAB);
    press(SDL_SCANCODE_F, KMOD_LCTRL);
    // With an empty token no check starts, so the count can be read at once without finishCheck().
    EXPECT_FALSE(screen.tokenCheckPending());
    EXPECT_EQ(account.lookups, 0);
    // A plain F is a letter.
    press(SDL_SCANCODE_F);
    type("f");
    EXPECT_EQ(screen.tokenBuffer, "f");
    EXPECT_FALSE(screen.tokenCheckPending());
}

TEST_F(ProfileStateTest, CtrlLSignsOutWhenSignedIn)
{
    account.view = AccountView{true, "u", "a@b"};
    // The two names differ so that the last one shows its source: signing out replaces the app's
    // name with the one in the settings.
    Settings::instance().setPlayerName("Stored");
    appName = "Typed";
    press(SDL_SCANCODE_L, KMOD_LCTRL);
    EXPECT_EQ(account.signOuts, 1);
    EXPECT_EQ(account.signIns, 0);
    EXPECT_EQ(appName, "Stored");
    EXPECT_EQ(screen.signInText(), "Not logged in");
}

TEST_F(ProfileStateTest, WithoutABackendNothingSignsIn)
{
    // The screen keeps a pointer to ctx, so taking the account away after onEnter() still takes
    // effect.
    ctx.account = nullptr;
    EXPECT_EQ(screen.signInText(), "Online play is not set up");
    press(SDL_SCANCODE_L, KMOD_LCTRL);
    press(SDL_SCANCODE_TAB);
    type("abc");
    press(SDL_SCANCODE_F, KMOD_LCTRL);
    EXPECT_FALSE(screen.tokenCheckPending());
    EXPECT_EQ(screen.tokenBuffer, "abc");
    EXPECT_TRUE(Settings::instance().values().accessToken.empty());
    EXPECT_EQ(screen.statusText(), "Online play is not set up: the token cannot be checked");
}

TEST_F(ProfileStateTest, EscapeLeavesForOptionsAndDropsTheUnsavedName)
{
    // This makes "PlayerX" in the buffer only; the settings keep "Player", and the next entry
    // refills the buffer from them.
    type("X");
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(fades, std::vector<AppState>{AppState::Options});
    EXPECT_EQ(manager.getState(), AppState::Options);
    EXPECT_EQ(Settings::instance().getPlayerName(), "Player");
    screen.onExit();
    EXPECT_FALSE(focused);
    screen.onEnter();
    EXPECT_TRUE(focused);
    EXPECT_EQ(screen.nameBuffer, "Player");
}

TEST_F(ProfileStateTest, AStatusLineLastsOnlyForItsVisit)
{
    ctx.account = nullptr;
    // Without an account this key leaves a status line, which gives the next entry something to
    // clear.
    press(SDL_SCANCODE_L, KMOD_LCTRL);
    ASSERT_EQ(screen.statusText(), "Online play is not set up");
    screen.onExit();
    screen.onEnter();
    EXPECT_EQ(screen.statusText(), "");
}

TEST_F(ProfileStateTest, TokenAndCaretSurviveAVisit)
{
    press(SDL_SCANCODE_TAB);
    type("abc");
    screen.onExit();
    screen.onEnter();
    // Unlike the name, the token is not refilled on entry, so unfinished input is still there.
    EXPECT_EQ(screen.tokenBuffer, "abc");
    EXPECT_TRUE(screen.editingName) << "every entry edits the name";

    EXPECT_TRUE(screen.caretVisible);
    // The caret flips once the summed time reaches 450: 449 leaves it visible, 1 more hides it and
    // the timer restarts at 0.
    screen.update(449.0);
    EXPECT_TRUE(screen.caretVisible);
    screen.update(1.0);
    EXPECT_FALSE(screen.caretVisible);
    EXPECT_EQ(screen.caretTimer, 0.0);
}

TEST_F(ProfileStateTest, BackspaceErasesInTheFieldBeingEdited)
{
    press(SDL_SCANCODE_TAB);
    type("abc");
    press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(screen.tokenBuffer, "ab");
    press(SDL_SCANCODE_BACKSPACE, KMOD_NONE, true);
    EXPECT_EQ(screen.tokenBuffer, "a");
    EXPECT_EQ(screen.nameBuffer, "Player") << "the name is not the field being edited";
    // A second Tab returns to the name, so the next Backspace shortens "Player" and leaves the
    // token at "a".
    press(SDL_SCANCODE_TAB);
    press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(screen.nameBuffer, "Playe");
    EXPECT_EQ(screen.tokenBuffer, "a");
}

} // namespace
