/*
 * Checks how the menu's profile panel and the L key start a sign-in, and which text the panel
 * shows for an account. A counting account stands in for the real one: tests set its online flag
 * and view, send keys to the menu and read the number of sign-ins back. The menu reaches the
 * account through the context pointer, so a test that uses a local account clears that pointer
 * before it ends. The draw test finds the label and the value on the canvas by their exact
 * colours.
 */
#include <algorithm>
#include <vector>

#include "states/MenuStateFixture.h"
#include "states/ProfileAccount.h"

namespace {

// Its state is public so a test can change what the menu sees between two key presses, without
// building a new menu.
class CountingAccount final : public ProfileAccount
{
public:
    bool online = true;
    AccountView view;
    int signIns = 0;
    bool throwOnSignIn = false;

    bool onlineAvailable() const override { return online; }
    AccountView current() const override { return view; }
    void startSignIn() override
    {
        // The count goes up before the throw, so a failed attempt can still be told apart from one
        // that was never made.
        ++signIns;
        if (throwOnSignIn) {
            throw std::runtime_error("no listener");
        }
    }
    void signOut() override {}
    bool confirmToken(const std::string&) override { return false; }
};

class MenuProfilePanelTest : public MenuStateTest
{
public:
    MenuProfilePanelTest()
    {
        // The menu already exists at this point; it holds the context's address and so sees an
        // account set later.
        ctx.account = &account;
        fields(menu).selectedButton = 5;
        press(SDL_SCANCODE_RETURN);
        settle();
    }
    CountingAccount account;
};

TEST_F(MenuProfilePanelTest, KeysCloseSignInOrAreConsumed)
{
    struct Row
    {
        const char* name;
        SDL_Scancode key;
        bool closes;
        int signIns;
    };
    const Row rows[] = {
        {"ENTER closes and signs in", SDL_SCANCODE_RETURN, true, 1}, {"SPACE too", SDL_SCANCODE_SPACE, true, 1},
        {"keypad ENTER too", SDL_SCANCODE_KP_ENTER, true, 1},        {"ESC only closes", SDL_SCANCODE_ESCAPE, true, 0},
        {"an arrow is consumed", SDL_SCANCODE_RIGHT, false, 0},      {"a letter is consumed", SDL_SCANCODE_L, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The assignment goes through a reference into the menu and replaces its panel. Earlier
        // rows leave the panel closing or open, and this gives each key a closed panel that is
        // then opened in full; 380 ms is the profile panel's usual slide time.
        fields(menu).profilePanel = MenuPanel(380.0);
        fields(menu).profilePanel.startOpening();
        settle();
        account.signIns = 0;
        fields(menu).selectedButton = 5;
        press(row.key);
        // Comparing the two booleans covers both kinds of row: a closing key must turn the
        // direction to -1, a consumed key must leave the panel alone.
        EXPECT_EQ(fields(menu).profilePanel.direction == -1, row.closes);
        EXPECT_EQ(account.signIns, row.signIns);
        // RIGHT would have moved the main row to button 6, and ESC would have opened EXIT there.
        EXPECT_EQ(fields(menu).selectedButton, 5) << "nothing reaches the main row";
        EXPECT_FALSE(exitPopup);
    }
}

TEST_F(MenuProfilePanelTest, AFailingSignInIsSwallowed)
{
    account.throwOnSignIn = true;
    // The exception must not leave the key handler, and the panel has to close even though the
    // sign-in failed.
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(account.signIns, 1);
    EXPECT_EQ(fields(menu).profilePanel.direction, -1);
}

TEST_F(MenuProfilePanelTest, WithoutABackendEnterClosesAndSaysSo)
{
    account.online = false;
    press(SDL_SCANCODE_RETURN);
    // The missing backend must be noticed before the call, so the count stays at 0 and the toast
    // explains why nothing happened.
    EXPECT_EQ(account.signIns, 0);
    EXPECT_EQ(fields(menu).profilePanel.direction, -1);
    EXPECT_EQ(ctx.toast, "Online play is not set up");
    EXPECT_GT(ctx.toastTimer, 0.0);
}

// Built on the plain menu fixture, where no panel is open, so L reaches the main row instead of
// being consumed.
TEST_F(MenuStateTest, LOnTheMainRowSignsInOrSaysOnlinePlayIsNotSetUp)
{
    struct Row
    {
        const char* name;
        bool hasAccount;
        bool online;
        bool signedIn;
        int signIns;
        const char* toast;
    };
    const Row rows[] = {
        {"signed out with a backend", true, true, false, 1, ""},
        {"already signed in", true, true, true, 0, ""},
        {"no backend", true, false, false, 0, "Online play is not set up"},
        {"no account at all", false, false, false, 0, "Online play is not set up"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CountingAccount account;
        account.online = row.online;
        account.view.signedIn = row.signedIn;
        ctx.account = row.hasAccount ? &account : nullptr;
        ctx.toast.clear();
        ctx.toastTimer = 0.0;
        // A new menu per row keeps anything the previous key changed out of the next check.
        MenuState fresh(&ctx);
        fresh.handleEvent(keyDown(SDL_SCANCODE_L));
        EXPECT_EQ(account.signIns, row.signIns);
        EXPECT_EQ(ctx.toast, row.toast);
        // The timer must run exactly when the row expects a text; a started timer without a text
        // would be an error too.
        EXPECT_EQ(ctx.toastTimer > 0.0, row.toast[0] != '\0');
    }
    // The accounts lived only inside the loop, so the context must not keep a pointer to one,
    // whichever row comes last.
    ctx.account = nullptr;
}

// The panel drawn into the menu's software canvas.
class MenuProfilePanelDrawTest : public MenuRenderTest
{
};

TEST_F(MenuProfilePanelDrawTest, ALongAddressStaysRightOfTheLabel)
{
    CountingAccount account;
    ctx.account = &account;
    fields(menu).selectedButton = 5;
    press(SDL_SCANCODE_RETURN);
    settle();
    for (const char* email : {"a@b.c", "someone.with.a.very.long.name@an-example-mail-provider.example.org"}) {
        SCOPED_TRACE(email);
        // The view changes while the panel stays open, so the test also needs rendering to pick up
        // the new address.
        account.view = AccountView{true, "id", email};
        // Without clearing, the short address of the first pass would still be on the canvas and
        // widen the second measurement.
        target->clear(0, 0, 0);
        render();
        const std::vector<Uint32> px = target->pixels();
        // These start values lie outside the canvas or at its far edge, so a colour that is never
        // found fails the asserts below.
        int labelRight = -1;
        int valueLeft = 1200;
        int valueRight = -1;
        for (std::size_t i = 0; i < px.size(); ++i) {
            // The canvas is 1200 pixels wide and stored row by row: index 2500 is column 100 of
            // row 2.
            const int x = static_cast<int>(i % 1200);
            // The exact comparison leaves out glyph edges that are blended with the background.
            if (px[i] == graphics_test::rgba(170, 210, 220)) {
                labelRight = std::max(labelRight, x);
            } else if (px[i] == graphics_test::rgba(160, 240, 255)) {
                valueLeft = std::min(valueLeft, x);
                valueRight = std::max(valueRight, x);
            }
        }
        ASSERT_GE(labelRight, 0);
        ASSERT_GE(valueRight, 0);
        EXPECT_GT(valueLeft, labelRight + 8) << "the address runs into the label";
        // The row spans x 340 to 860, so the text may reach at most x = 850.
        EXPECT_LE(valueRight, 340 + 520 - 10) << "inside the panel's row";
    }
    ctx.account = nullptr;
}

TEST(MenuProfilePanelValue, ShowsTheBestNameOfTheAccount)
{
    struct Row
    {
        const char* name;
        bool online;
        AccountView view;
        const char* shown;
    };
    // The rows fix the order of choice: a missing backend wins over a filled account, then come
    // signed out, the e-mail, the id and last a fixed note.
    const Row rows[] = {
        {"signed out", true, {false, "", ""}, "Not logged in (press Enter)"},
        {"e-mail first", true, {true, "id-1", "a@b.c"}, "a@b.c"},
        {"then the user id", true, {true, "id-1", ""}, "id-1"},
        {"then a plain note", true, {true, "", ""}, "Logged in"},
        {"no backend", false, {true, "id-1", "a@b.c"}, "Online play is not set up"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CountingAccount account;
        account.online = row.online;
        account.view = row.view;
        EXPECT_EQ(profilePanelValue(&account), row.shown);
    }
    EXPECT_EQ(profilePanelValue(nullptr), "Online play is not set up");
}

} // namespace
