/*
 * Drives the menu's co-op panel with key presses, text events, clicks and render calls, then
 * checks the panel's fields, the shared context and the game. The network is played by fakes that
 * report to a Script held by the fixture, so a test sets outcomes beforehand and can still read
 * the record once the menu has dropped the connection. Connection progress happens inside
 * menu.render, so a handshake or a network start shows up after a step, not after a key. On the
 * NET card three ENTER presses pass the card, the role and the address. Further fixtures add a
 * drawing target for clicks and check the warning for a missing image.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/CoopGame.h"
#include "graphics/GraphicsTestSupport.h"
#include "net/NetSession.h"
#include "states/CoopAddressField.h"
#include "states/CoopConnection.h"
#include "states/MenuStateFixture.h"
#include "states/ScreenTestSupport.h"

namespace {

// What the fake connections of one test did and are told to do.
struct Script
{
    // The results of host and join start as success, so a test sets just the failure it is about.
    bool hostOk = true;
    bool joinOk = true;
    // Compared with polls: at 1 the first step already finds the peer, at 2 the first step still
    // leaves the host waiting.
    int pollsUntilConnected = 1;
    bool handshakeSendOk = true;
    // The handshake the peer is taken to have sent; empty means that none has arrived yet.
    std::optional<CoopConnection::Handshake> received;
    bool giveSession = true;

    // These counters belong to the script, not to one connection. They add up over every fake a
    // test makes until the test sets them back.
    int made = 0;
    int shutdowns = 0;
    int polls = 0;
    std::vector<std::string> calls; // "host 0.0.0.0:7777", "join ...", "handshake seed level"
};

// Apart from closes, all state sits behind the Script reference, so what a connection did can be
// read after the menu has destroyed it.
class FakeConnection final : public CoopConnection
{
public:
    explicit FakeConnection(Script& s) : s_(s) { ++s_.made; }

    bool host(const std::string& address, std::uint16_t port) override
    {
        s_.calls.push_back("host " + address + ":" + std::to_string(port));
        return s_.hostOk;
    }
    bool join(const std::string& address, std::uint16_t port) override
    {
        s_.calls.push_back("join " + address + ":" + std::to_string(port));
        return s_.joinOk;
    }
    // A fixed text, so that a test can expect the whole status line, such as "HOST FAILED: port in
    // use".
    std::string lastError() const override { return "port in use"; }
    void poll() override { ++s_.polls; }
    // Depends on the number of polls and not on time, so a test decides exactly which step
    // connects.
    bool connected() const override { return s_.polls >= s_.pollsUntilConnected; }
    bool closed() const override { return closes; }
    // Not part of the Script: it has to be set on the concrete object before the factory hands it
    // to the menu as a CoopConnection.
    bool closes = false;
    bool sendHandshake(const Handshake& h) override
    {
        s_.calls.push_back("handshake " + std::to_string(h.seed) + " " + std::to_string(h.startLevel));
        return s_.handshakeSendOk;
    }
    // Hands the handshake over once. The exchange leaves the script empty, so a second call
    // returns nothing, as if the message had been read off the wire.
    std::optional<Handshake> takeHandshake() override { return std::exchange(s_.received, std::nullopt); }
    void shutdown() override { ++s_.shutdowns; }
    std::unique_ptr<NetSession> releaseSession() override
    {
        return s_.giveSession ? std::make_unique<NetSession>() : nullptr;
    }

private:
    Script& s_;
};

// Points the context at the fixture's own variables, so a test prepares the menu's input and reads
// its output in the same members. The factory and the seed source read script and seed when they
// are called, so changes made after construction still count.
class CoopPanelTest : public MenuStateTest
{
public:
    CoopPanelTest()
    {
        ctx.coopGame = &coop;
        ctx.coopVsComputer = &vsComputer;
        ctx.musicEnabled = &music;
        ctx.textFieldFocused = &typing;
        ctx.countdownActive = &countdownActive;
        ctx.countdownPending = &countdownPending;
        menu.setAudio(&audio);
        // Each attempt gets a new fake, but all of them write to the same script.
        menu.setConnectionFactory([this] { return std::make_unique<FakeConnection>(script); });
        menu.setSeedSource([this] { return seed; });
    }

    // Opens the panel and lets the slide finish. Tests that need the sliding state call
    // setCoopPanelOpen themselves, since clicks are ignored until the panel rests.
    void openPanel()
    {
        menu.setCoopPanelOpen(true, false);
        settle();
    }
    void type(const char* text) { menu.handleEvent(textInput(text)); }
    // A render's network step without drawing: the panel needs a renderer only to draw.
    void step() { menu.render(nullptr, 1.0f, SDL_Rect{0, 0, 1200, 1000}); }

    CoopGame coop{0};
    bool vsComputer = false;
    bool music = true;
    bool typing = false;
    // Both countdown flags start as true, so that a network start can be seen to clear them.
    bool countdownActive = true;
    bool countdownPending = true;
    screen_test::MuteOnlyAudio audio;
    Script script;
    std::uint32_t seed = 4242;
};

TEST_F(CoopPanelTest, OpeningClosesTheOtherPanelsAndPicksTheLastCard)
{
    // The other panels are marked open directly, without their own opening code. A direction of -1
    // afterwards means that a panel has begun to close.
    fields(menu).exitPanel.open = true;
    exitPopup = true;
    fields(menu).levelPanel.open = true;
    vsComputer = true;
    // No settle here: the checks below are about the state right after the call, before any update
    // has moved the slide.
    menu.setCoopPanelOpen(true, false);
    EXPECT_TRUE(fields(menu).coopPanel.animating);
    EXPECT_DOUBLE_EQ(fields(menu).coopPanel.progress, 0.001) << "drawn at once";
    EXPECT_EQ(fields(menu).exitPanel.direction, -1);
    EXPECT_FALSE(exitPopup);
    EXPECT_EQ(fields(menu).levelPanel.direction, -1);
    // vsComputer was set to true above, so the panel opens on the computer card and not on the
    // local one.
    EXPECT_EQ(fields(menu).coopCard, CoopModeComputer);
    EXPECT_EQ(fields(menu).selectedButton, 1);
    // A second open while it slides changes nothing.
    fields(menu).coopCard = 2;
    // vsComputer is still true, so a repeated open that chose the card again would put
    // CoopModeComputer back in place of 2.
    menu.setCoopPanelOpen(true, false);
    EXPECT_EQ(fields(menu).coopCard, 2);
}

TEST_F(CoopPanelTest, CardsWrapBothWays)
{
    openPanel();
    EXPECT_EQ(fields(menu).coopCard, CoopModeLocal);
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(fields(menu).coopCard, CoopModeNetwork) << "LEFT on LOCAL CO-OP goes to the NET card";
    EXPECT_DOUBLE_EQ(fields(menu).flash, 1.0);
    // D works as RIGHT, and A as LEFT in the role step further down.
    press(SDL_SCANCODE_D);
    EXPECT_EQ(fields(menu).coopCard, CoopModeLocal) << "RIGHT on the NET card wraps";
    // The second argument marks the press as a key repeat, as sent while a key is held down.
    press(SDL_SCANCODE_RIGHT, true);
    EXPECT_EQ(fields(menu).coopCard, CoopModeComputer) << "repeats count here";
}

TEST_F(CoopPanelTest, EnterOnALocalCardStartsTheGame)
{
    struct Row
    {
        const char* name;
        int card;
        bool computer;
    };
    const Row rows[] = {{"local co-op", CoopModeLocal, false}, {"computer", CoopModeComputer, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both rows share one fixture, so the count and the mode are set back. Without Classic
        // here the second row would find Cooperate left over from the first and prove nothing.
        playTransitions = 0;
        startLevel = 3;
        game.setMode(GameMode::Classic);
        openPanel();
        fields(menu).coopCard = row.card;
        press(SDL_SCANCODE_RETURN);
        EXPECT_EQ(vsComputer, row.computer);
        EXPECT_EQ(game.getMode(), GameMode::Cooperate);
        EXPECT_EQ(coop.startLevel, 3);
        EXPECT_EQ(playTransitions, 1);
        EXPECT_EQ(fields(menu).coopPanel.direction, -1) << "the panel closes";
        EXPECT_EQ(audio.menuMusicPlays, 0) << "no music restart from the keyboard";
        // Finishes the closing slide, so that the next row opens a panel at rest.
        settle();
    }
}

TEST_F(CoopPanelTest, NetworkStepsForwardAndBackWithEscape)
{
    openPanel();
    fields(menu).coopCard = CoopModeNetwork;
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(fields(menu).coopStep, CoopStepRole);
    EXPECT_EQ(fields(menu).netRole, NetRoleHost);
    // There are two roles, so either arrow leads from host to join; other tests use RIGHT for the
    // same change.
    press(SDL_SCANCODE_A);
    EXPECT_EQ(fields(menu).netRole, NetRoleJoin);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(fields(menu).coopStep, CoopStepAddress);
    // typing is the flag behind ctx.textFieldFocused. It has to go back to false when the address
    // step is left, which the ESC below checks.
    EXPECT_TRUE(typing) << "the field has the keyboard";
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(fields(menu).netRole, NetRoleJoin) << "arrows do nothing while typing";
    // Each ESC undoes one step: address to role, role to cards, and from the cards the panel
    // closes.
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(fields(menu).coopStep, CoopStepRole);
    EXPECT_FALSE(typing);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(fields(menu).coopStep, CoopStepCards);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(fields(menu).coopPanel.direction, -1) << "ESC on the cards closes the panel";
}

TEST_F(CoopPanelTest, BackspaceEditsOnlyWhileTyping)
{
    openPanel();
    // 4 is a marker. The menu's general key handling sets hovered to -1, so whether the 4 survives
    // tells whether the panel consumed the key.
    hovered = 4;
    press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(hovered, -1) << "on the cards it goes on to the menu's handlers";
    fields(menu).coopCard = CoopModeNetwork;
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RETURN); // typing the bind address
    hovered = 4;
    press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(fields(menu).bindAddress, "0.0.0.") << "the last character goes";
    EXPECT_EQ(hovered, 4) << "consumed";
    press(SDL_SCANCODE_M);
    EXPECT_EQ(hovered, 4) << "every other key is consumed too";
}

TEST_F(CoopPanelTest, TextGoesToTheRolesAddressUpToTheLimit)
{
    openPanel();
    // Sent while the cards are showing, so the text must be dropped. The bind address is checked
    // because host is the role at this point.
    type("9");
    EXPECT_EQ(fields(menu).bindAddress, "0.0.0.0") << "no text outside the address step";
    fields(menu).coopCard = CoopModeNetwork;
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RIGHT); // join
    press(SDL_SCANCODE_RETURN);
    fields(menu).joinAddress.clear();
    // 70 single characters are more than the field takes, so the size must stop exactly at the
    // limit.
    for (int i = 0; i < 70; ++i) {
        type("1");
    }
    EXPECT_EQ(fields(menu).joinAddress.size(), CoopAddressField::limit);
    EXPECT_EQ(fields(menu).bindAddress, "0.0.0.0");
    fields(menu).joinAddress.resize(63);
    // The limit is tested before an event is appended and the result is not cut: with 63
    // characters present, the 5 of "2.3.4" still go in and make 68.
    type("2.3.4");
    EXPECT_EQ(fields(menu).joinAddress.size(), 68u) << "an event below the limit is appended whole";
}

TEST_F(CoopPanelTest, HostConnectsHandshakesAndStartsTheNetworkGame)
{
    startLevel = 19;
    // Paused beforehand, so that the check further down proves that the network start lifts the
    // pause.
    game.setPaused(true);
    openPanel();
    fields(menu).coopCard = CoopModeNetwork;
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RETURN);
    fields(menu).bindAddress = "  0.0.0.0 ";
    press(SDL_SCANCODE_RETURN);
    ASSERT_EQ(script.calls, std::vector<std::string>{"host 0.0.0.0:7777"}) << "trimmed";
    EXPECT_EQ(fields(menu).coopStep, CoopStepConnecting);
    EXPECT_EQ(fields(menu).status, "WAITING FOR PLAYER...");
    EXPECT_FALSE(typing);

    // Changed after the connection was made, which works because the fake reads the script on each
    // call. The first step brings polls to 1 and 1 < 2 keeps the host waiting; the second reaches
    // 2.
    script.pollsUntilConnected = 2;
    step();
    EXPECT_EQ(script.calls.size(), 1u) << "no handshake before the peer is there";
    step();
    // This one step finds the peer, sends the seed and the level, hands over the session and
    // starts the game, so all checks below follow from a single render.
    EXPECT_EQ(script.calls.back(), "handshake 4242 19");
    EXPECT_EQ(ctx.netSeed, 4242u);
    EXPECT_EQ(manager.getState(), AppState::Playing) << "straight to Playing, no fade";
    EXPECT_EQ(playTransitions, 0);
    EXPECT_EQ(ctx.netCoopActive, 1);
    EXPECT_EQ(ctx.netIsHost, 1);
    EXPECT_EQ(ctx.localIsLeft, 1);
    EXPECT_NE(ctx.netSession, nullptr) << "the game took the session";
    EXPECT_EQ(fields(menu).pendingSession, nullptr);
    // After the handover the session belongs to the game. A shutdown by the closing panel would
    // cut the connection that the game has just begun to use.
    EXPECT_EQ(script.shutdowns, 0) << "a handed-over session is not shut down";
    EXPECT_EQ(game.getMode(), GameMode::Cooperate);
    EXPECT_FALSE(game.isPaused());
    EXPECT_FALSE(countdownActive);
    EXPECT_FALSE(countdownPending);
    EXPECT_EQ(coop.startLevel, 19);
    EXPECT_EQ(fields(menu).coopPanel.direction, -1);
    EXPECT_EQ(fields(menu).coopStep, CoopStepCards);

    // Both machines seeded alike deal the same pieces.
    CoopGame twin(0);
    // The twin is dealt from the level and seed that were sent. Equal hashes show that the host
    // reset its own game with these same values, which keeps both machines in step.
    twin.reset(19, 4242u);
    EXPECT_EQ(twin.stateHash(), coop.stateHash());
}

TEST_F(CoopPanelTest, AZeroSeedIsSentAsOneAndAFailedSendIsRetried)
{
    // The source yields 0, and the panel must replace it before use: both the message and
    // ctx.netSeed carry 1, so the two sides agree.
    seed = 0;
    openPanel();
    fields(menu).coopCard = CoopModeNetwork;
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RETURN);
    script.handshakeSendOk = false;
    press(SDL_SCANCODE_RETURN);
    step();
    EXPECT_EQ(fields(menu).status, "HANDSHAKE FAILED");
    EXPECT_EQ(manager.getState(), AppState::Menu);
    script.handshakeSendOk = true;
    // No key is pressed in between. After a failed send the connection stays pending, and the next
    // render tries again.
    step();
    EXPECT_EQ(script.calls.back(), "handshake 1 0");
    EXPECT_EQ(ctx.netSeed, 1u);
    EXPECT_EQ(manager.getState(), AppState::Playing);
}

TEST_F(CoopPanelTest, JoinerWaitsForTheHandshakeAndTakesItsLevel)
{
    openPanel();
    fields(menu).coopCard = CoopModeNetwork;
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RIGHT);
    press(SDL_SCANCODE_RETURN);
    fields(menu).joinAddress.clear();
    press(SDL_SCANCODE_RETURN);
    ASSERT_EQ(script.calls, std::vector<std::string>{"join 127.0.0.1:7777"}) << "an empty address joins locally";
    EXPECT_EQ(fields(menu).status, "CONNECTING...");
    // The peer is connected but no handshake has come, so only the status line moves on and the
    // game does not start yet.
    step();
    EXPECT_EQ(fields(menu).status, "CONNECTED - WAITING FOR HOST...");
    // The seed comes first and the start level last: 77 must reach ctx.netSeed and 19 the joiner's
    // startLevel.
    script.received = CoopConnection::Handshake{77, 5, 19};
    step();
    EXPECT_EQ(startLevel, 19) << "the host's level overwrites the joiner's";
    EXPECT_EQ(ctx.netSeed, 77u);
    EXPECT_EQ(ctx.netIsHost, 0);
    EXPECT_EQ(ctx.localIsLeft, 0);
    EXPECT_EQ(manager.getState(), AppState::Playing);
}

TEST_F(CoopPanelTest, FailuresShowTheirLineAndReturnToHostOrJoin)
{
    struct Row
    {
        const char* name;
        bool join;
        const char* status;
    };
    const Row rows[] = {{"host", false, "HOST FAILED: port in use"}, {"join", true, "JOIN FAILED: port in use"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh script sets the counters back to zero, so the shutdown count of 1 below belongs
        // to this row alone.
        script = Script{};
        script.hostOk = script.joinOk = false;
        // Leftovers of an earlier visit. The key presses below fit only if the panel starts again
        // at the cards and the role is back at host before RIGHT is pressed.
        fields(menu).coopStep = CoopStepRole;
        fields(menu).netRole = row.join ? NetRoleJoin : NetRoleHost;
        openPanel();
        fields(menu).coopCard = CoopModeNetwork;
        press(SDL_SCANCODE_RETURN);
        if (row.join) {
            press(SDL_SCANCODE_RIGHT);
        }
        press(SDL_SCANCODE_RETURN);
        press(SDL_SCANCODE_RETURN);
        EXPECT_EQ(fields(menu).status, row.status);
        EXPECT_EQ(fields(menu).coopStep, CoopStepRole);
        EXPECT_EQ(fields(menu).pendingSession, nullptr);
        // A connection that failed to start is still shut down, once, before the menu lets go of
        // it.
        EXPECT_EQ(script.shutdowns, 1);
        EXPECT_FALSE(typing);
        menu.setCoopPanelOpen(false, false);
        settle();
    }
}

TEST_F(CoopPanelTest, ThisBuildsConnectionListensForAPlayer)
{
    menu.setConnectionFactory(makeCoopConnection); // what this build plays with
    fields(menu).port = 0;                         // a port the system picks
    fields(menu).bindAddress = "127.0.0.1";        // loopback only
    openPanel();
    fields(menu).coopCard = CoopModeNetwork;
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(fields(menu).status, "WAITING FOR PLAYER...");
    EXPECT_EQ(fields(menu).coopStep, CoopStepConnecting);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(fields(menu).pendingSession, nullptr);
}

TEST_F(CoopPanelTest, AJoinerWhoseConnectionClosesSaysSo)
{
    // Replaces the fixture's factory so that closes is already set when the menu receives the
    // connection.
    menu.setConnectionFactory([this] {
        auto made = std::make_unique<FakeConnection>(script);
        made->closes = true;
        return made;
    });
    openPanel();
    fields(menu).coopCard = CoopModeNetwork;
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RIGHT);
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RETURN);
    ASSERT_EQ(fields(menu).coopStep, CoopStepConnecting);
    // Once polled, this fake reports itself both connected and closed. The closed state must win,
    // or the joiner would wait for a handshake that cannot come.
    step();
    EXPECT_EQ(fields(menu).status, "JOIN FAILED: connection closed");
    EXPECT_EQ(fields(menu).coopStep, CoopStepRole);
    EXPECT_EQ(fields(menu).pendingSession, nullptr);
}

TEST_F(CoopPanelTest, ANameOrBrokenAddressIsRefusedOnScreen)
{
    openPanel();
    fields(menu).coopCard = CoopModeNetwork;
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RIGHT);
    press(SDL_SCANCODE_RETURN);
    // A host name, an address with three parts and one with a part above 255. A refusal leaves the
    // address step open, so each row just overwrites the field and presses ENTER again.
    for (const char* address : {"example.com", "10.0.0", "300.1.1.1"}) {
        SCOPED_TRACE(address);
        fields(menu).joinAddress = address;
        press(SDL_SCANCODE_RETURN);
        EXPECT_TRUE(script.calls.empty()) << "nothing is looked up or connected";
        EXPECT_EQ(fields(menu).coopStep, CoopStepAddress) << "the field stays open for a fix";
        EXPECT_NE(fields(menu).status.find("IPv4"), std::string::npos);
        EXPECT_TRUE(typing);
    }
}

TEST_F(CoopPanelTest, EscapeWhileConnectingDropsTheConnection)
{
    openPanel();
    fields(menu).coopCard = CoopModeNetwork;
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RETURN);
    ASSERT_EQ(fields(menu).coopStep, CoopStepConnecting);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(fields(menu).coopStep, CoopStepConnecting) << "ENTER does nothing while connecting";
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(fields(menu).coopStep, CoopStepRole);
    // Giving up by ESC is no failure, so no message may stay behind, unlike after a failed host or
    // join.
    EXPECT_TRUE(fields(menu).status.empty());
    EXPECT_EQ(fields(menu).pendingSession, nullptr);
    EXPECT_EQ(script.shutdowns, 1);
}

TEST_F(CoopPanelTest, ClosingThePanelDropsTheConnection)
{
    openPanel();
    fields(menu).coopCard = CoopModeNetwork;
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_RETURN);
    ASSERT_NE(fields(menu).pendingSession, nullptr);
    // Checked without settle: the connection has to go at the call itself, not when the closing
    // slide has ended.
    menu.setCoopPanelOpen(false, false);
    EXPECT_EQ(fields(menu).pendingSession, nullptr);
    EXPECT_EQ(script.shutdowns, 1);
    EXPECT_EQ(fields(menu).coopStep, CoopStepCards);
}

TEST_F(CoopPanelTest, AWaitingHostEndsWithThePanelOrWhenTheMenuIsLeft)
{
    struct Row
    {
        const char* name;
        std::function<void(MenuState&)> leave;
    };
    const Row rows[] = {
        {"another panel opens over it", [](MenuState& m) { m.openHelpPanel(false); }},
        {"a game or screen takes over from the menu", [](MenuState& m) { m.onExit(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own menu on the shared context, because leaving through onExit is not
        // something the next row should inherit.
        MenuState fresh(&ctx);
        fresh.setConnectionFactory([this] { return std::make_unique<FakeConnection>(script); });
        fresh.setCoopPanelOpen(true, false);
        // Finishes the slide of this menu; settle works on the fixture's own menu.
        fresh.update(1000.0);
        fields(fresh).coopCard = CoopModeNetwork;
        // Card, role and address: host is the preset role and the preset bind address is accepted,
        // so three ENTER presses lead to waiting.
        for (int i = 0; i < 3; ++i) {
            fresh.handleEvent(keyDown(SDL_SCANCODE_RETURN));
        }
        ASSERT_EQ(fields(fresh).status, "WAITING FOR PLAYER...");
        // Both menus report to the same script, so the count starts again just before the step
        // under test.
        script.shutdowns = 0;
        row.leave(fresh);
        EXPECT_EQ(fields(fresh).pendingSession, nullptr);
        EXPECT_EQ(script.shutdowns, 1) << "the port is given back";
        // The two ways out may end on different steps; what matters is that the panel no longer
        // claims to be connecting.
        EXPECT_NE(fields(fresh).coopStep, CoopStepConnecting);
        EXPECT_TRUE(fields(fresh).status.empty());
    }
}

// Clicks need the cards of a drawn frame.
class CoopPanelClickTest : public CoopPanelTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        target = std::make_unique<graphics_test::SoftwareTarget>(1200, 1000);
    }
    void TearDown() override
    {
        // The target goes first, while the SDL video subsystem it was made under is still running.
        target.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Drawing is what fills cardRects and sets cardsDrawn, so a test draws before it asks where to
    // click.
    void draw() { menu.render(target->get(), 1.0f, SDL_Rect{0, 0, 1200, 1000}); }
    void clickAt(float x, float y) { menu.handleEvent(mouseDown(static_cast<int>(x), static_cast<int>(y))); }
    static SDL_FPoint centreOf(const SDL_FRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

    std::unique_ptr<graphics_test::SoftwareTarget> target;
};

TEST_F(CoopPanelClickTest, ClickingALocalCardStartsItWithTheMenuMusic)
{
    openPanel();
    draw();
    ASSERT_TRUE(fields(menu).cardsDrawn);
    const SDL_FPoint computer = centreOf(fields(menu).cardRects[1]);
    clickAt(computer.x, computer.y);
    EXPECT_TRUE(vsComputer);
    EXPECT_EQ(playTransitions, 1);
    EXPECT_EQ(audio.menuMusicPlays, 1) << "a mouse start restarts the menu music when music is on";
}

TEST_F(CoopPanelClickTest, TheNetCardAndTheEdgesOfTheCards)
{
    openPanel();
    draw();
    const SDL_FPoint net = centreOf(fields(menu).cardRects[2]);
    clickAt(net.x, net.y);
    EXPECT_EQ(playTransitions, 0) << "the NET card does not react to the mouse";
    const SDL_FRect local = fields(menu).cardRects[0];
    clickAt(local.x, local.y); // edges included
    EXPECT_EQ(playTransitions, 1);
    EXPECT_FALSE(vsComputer);
}

TEST_F(CoopPanelClickTest, CardClicksAreIgnoredAfterTheCardStep)
{
    openPanel();
    fields(menu).coopCard = CoopModeNetwork;
    press(SDL_SCANCODE_RETURN); // host or join: HOST GAME lies over the LOCAL CO-OP card
    draw();
    // A frame of the role step clears the flag, so the rectangles no longer count as clickable
    // cards.
    EXPECT_FALSE(fields(menu).cardsDrawn);
    for (const SDL_FRect& card : fields(menu).cardRects) {
        const SDL_FPoint c = centreOf(card);
        clickAt(c.x, c.y);
    }
    // Where HOST GAME is drawn: a click there never starts a local game.
    const float hostX = fields(menu).cardRects[0].x + fields(menu).cardRects[0].w / 2;
    clickAt(hostX, fields(menu).cardRects[0].y + 42);
    EXPECT_EQ(playTransitions, 0);
    EXPECT_EQ(game.getMode(), GameMode::Classic);
    EXPECT_EQ(fields(menu).coopStep, CoopStepRole);
    // Even with stale rectangles from an earlier frame.
    fields(menu).cardsDrawn = true;
    // With the flag forced to true, the step is the one thing left that can refuse the click.
    const SDL_FPoint c = centreOf(fields(menu).cardRects[0]);
    clickAt(c.x, c.y);
    EXPECT_EQ(playTransitions, 0);
}

TEST_F(CoopPanelClickTest, AClickWhileThePanelSlidesDoesNothing)
{
    menu.setCoopPanelOpen(true, false);
    // Runs just part of the slide: the panel is drawn, but it is not yet at rest.
    menu.update(100.0);
    draw();
    const SDL_FPoint c = centreOf(fields(menu).cardRects[0]);
    clickAt(c.x, c.y);
    EXPECT_EQ(playTransitions, 0);
}

} // namespace

namespace {

class CoopInfoImageTest : public MenuWarningsTest
{
protected:
    CoopInfoImageTest() : MenuWarningsTest("cooperate_info") {}
    void openCoop()
    {
        menu.setCoopPanelOpen(true, false);
        settle();
    }
};

TEST_F(CoopInfoImageTest, AMissingImageIsTriedOncePerOpening)
{
    openCoop();
    // Five frames with the panel open may give one warning. A retry on each frame would fill the
    // log and read the disk again and again.
    for (int i = 0; i < 5; ++i) {
        render();
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("MenuState: failed to load assets/images/cooperate_info.png: "), std::string::npos)
        << warnings[0];
    EXPECT_FALSE(fields(menu).coopInfoTex);
    menu.setCoopPanelOpen(false, false);
    settle();
    // A frame with the panel closed must not try the image. The final count of 2 is one warning
    // for each opening and none for this frame.
    render();
    openCoop();
    render();
    render();
    EXPECT_EQ(warnings.size(), 2u) << "the next opening tries again";
}

} // namespace
