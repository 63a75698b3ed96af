/*
 * Runs the co-op panel against real network sessions over loopback, from choosing a role to the
 * start of a shared game. Each simulated machine owns a menu and the state around it, and one
 * thread steps the machines in turn until a condition holds or time runs out. Some tests pair two
 * such menus; others put a bare session on the host side to control what the joiner receives and
 * when. Success moves the session from the panel into the context, while failure takes the panel
 * back to the role step with an error text.
 */
#include "states/NetSessionCoopConnection.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "game/CoopGame.h"
#include "game/Game.h"
#include "net/NetSession.h"
#include "net/NetTestSupport.h"
#include "states/CoopSetupKeys.h"
#include "states/MenuState.h"
#include "states/ScreenTestSupport.h"
#include "support/SdlEvents.h"

namespace {

// One machine's main menu whose CO-OP panel makes real network connections (over loopback).
struct MenuMachine
{
    // The menu has already been built with the context's address, so filling the context here is
    // early enough.
    MenuMachine()
    {
        ctx.stateManager = &manager;
        ctx.game = &game;
        ctx.coopGame = &coop;
        ctx.startLevel = &startLevel;
        ctx.coopVsComputer = &vsComputer;
        ctx.countdownActive = &countdownActive;
        ctx.countdownPending = &countdownPending;
        ctx.textFieldFocused = &typing;
        menu.setAudio(&audio);
        menu.connectionFactory = [this] {
            auto made = std::make_unique<NetSessionCoopConnection>();
            // Only an observer: the panel owns the connection, and this pointer is valid no longer
            // than the panel keeps it. The tests use it to learn the port the host was given.
            connection = made.get();
            return made;
        };
    }
    ~MenuMachine()
    {
        // One thread services one machine at a time here: a linger would only wait out its time.
        if (ctx.netSession) {
            ctx.netSession->setLingerMs(0);
        }
    }

    void press(SDL_Scancode key) { menu.handleEvent(keyDown(key)); }
    // NET card, host or join, ENTER on the typed address.
    void connect(bool join)
    {
        menu.setCoopPanelOpen(true, false);
        // Lets the panel finish its 320 ms slide before the keys that follow are sent.
        menu.update(1000.0);
        menu.coopCard = CoopModeNetwork;
        press(SDL_SCANCODE_RETURN);
        if (join) {
            // The role choice starts on host, so one step to the right selects join.
            press(SDL_SCANCODE_RIGHT);
        }
        press(SDL_SCANCODE_RETURN);
        press(SDL_SCANCODE_RETURN);
    }
    // Rendering without a renderer still services the connection. The wait loop calls nothing else
    // on the menu, so without this neither machine would get any further.
    void step() { menu.render(nullptr, 1.0f, SDL_Rect{0, 0, 1200, 1000}); }

    StateManager manager{AppState::Menu};
    Game game;
    CoopGame coop{0};
    int startLevel = 0;
    bool vsComputer = true;
    bool countdownActive = true;
    bool countdownPending = true;
    bool typing = false;
    screen_test::MuteOnlyAudio audio;
    StateContext ctx;
    // Comes after the context and the objects it points to, so it is destroyed before them.
    MenuState menu{&ctx};
    NetSessionCoopConnection* connection = nullptr; // the last one the panel made
};

template <typename Done> bool stepUntil(MenuMachine& a, MenuMachine* b, Done done)
{
    // The time limit turns a connection that never comes into a failed assert instead of a test
    // that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        a.step();
        // The second machine is optional; tests with a bare session pass null and poll that
        // session inside the condition.
        if (b) {
            b->step();
        }
        // Checked after both machines have moved, so the condition sees the result of the same
        // round.
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(NetSessionCoopConnectionTest, HostAndJoinerStartTheSameGameFromTheirPanels)
{
    MenuMachine host;
    MenuMachine joiner;
    host.menu.bindAddress = "127.0.0.1";
    host.menu.port = 0; // the system picks one
    // The joiner's own level is 0, so finding 19 there later proves that the value crossed the
    // network.
    host.startLevel = 19;
    host.connect(false);
    ASSERT_EQ(host.menu.coopStep, CoopStepConnecting) << host.menu.status;
    EXPECT_EQ(host.menu.status, "WAITING FOR PLAYER...");
    ASSERT_NE(host.connection, nullptr);

    joiner.menu.joinAddress = "127.0.0.1";
    // The real port is known only once the host has bound its socket, so the joiner has to be set
    // up second.
    joiner.menu.port = host.connection->localPort();
    joiner.connect(true);
    ASSERT_EQ(joiner.menu.coopStep, CoopStepConnecting) << joiner.menu.status;
    EXPECT_EQ(joiner.menu.status, "CONNECTING...");

    // Waits for both sides, since one machine may reach the game some rounds before the other.
    ASSERT_TRUE(stepUntil(host, &joiner, [&] {
        return host.manager.getState() == AppState::Playing && joiner.manager.getState() == AppState::Playing;
    }));
    for (MenuMachine* m : {&host, &joiner}) {
        const bool isHost = m == &host;
        SCOPED_TRACE(isHost ? "host" : "joiner");
        const StateContext& ctx = m->ctx;
        EXPECT_EQ(ctx.netCoopActive, 1);
        EXPECT_EQ(ctx.netIsHost, isHost ? 1 : 0);
        EXPECT_EQ(ctx.localIsLeft, isHost ? 1 : 0);
        EXPECT_EQ(ctx.netNewGame, 1) << "the lockstep starts from clean move states";
        ASSERT_TRUE(ctx.netSession);
        EXPECT_EQ(ctx.netSession->getState(), NetState::Connected);
        // The session now belongs to the context, so the panel must have given up its hold on it.
        EXPECT_FALSE(m->menu.pendingSession);
        EXPECT_EQ(m->game.getMode(), GameMode::Cooperate);
        EXPECT_EQ(m->startLevel, 19) << "the joiner takes the host's level";
        EXPECT_EQ(m->coop.startLevel, 19);
    }
    EXPECT_NE(host.ctx.netSeed, 0u);
    EXPECT_EQ(host.ctx.netSeed, joiner.ctx.netSeed);
    // Equal hashes show that both sides built the same game from the shared level and seed, not
    // merely that they agree on the numbers.
    EXPECT_EQ(host.coop.stateHash(), joiner.coop.stateHash());
}

TEST(NetSessionCoopConnectionTest, JoinerTakesOrRefusesTheLevelAndNoticesAHostThatLeaves)
{
    NetSession host;
    host.setLingerMs(0);
    ASSERT_TRUE(host.host("127.0.0.1", 0));
    MenuMachine first;
    first.menu.port = host.localPort();
    first.connect(true);
    ASSERT_TRUE(stepUntil(first, nullptr, [&] {
        // The wait loop steps only the machines, so the bare session has to be polled here or it
        // would never accept the joiner.
        host.poll();
        return first.menu.status == "CONNECTED - WAITING FOR HOST...";
    }));
    // A host that leaves before its handshake: the joiner says so instead of waiting forever.
    host.shutdown();
    ASSERT_TRUE(stepUntil(first, nullptr, [&] { return first.menu.coopStep == CoopStepRole; }));
    EXPECT_EQ(first.menu.status, "JOIN FAILED: connection closed");
    EXPECT_FALSE(first.menu.pendingSession);

    // The level is hashed: the joiner plays the host's level as written, beyond the 20 levels
    // it offers itself, or it refuses the game at once.
    struct Row
    {
        std::uint8_t level;
        bool plays;
    };
    // Around the limit of 29: 25 is beyond what the menu offers but allowed, 29 is the last level
    // allowed, 30 the first refused, and 200 lies far outside.
    for (const Row row : {Row{25, true}, Row{NetHandshake::maxStartLevel, true},
                          Row{NetHandshake::maxStartLevel + 1, false}, Row{200, false}}) {
        SCOPED_TRACE(static_cast<int>(row.level));
        ASSERT_TRUE(host.host("127.0.0.1", 0));
        MenuMachine joiner;
        // A level that no row sends, so taking over the host's level and keeping the own one give
        // different results.
        joiner.startLevel = 3;
        joiner.menu.port = host.localPort();
        joiner.connect(true);
        ASSERT_TRUE(stepUntil(joiner, nullptr, [&] {
            host.poll();
            // The condition runs every round; the counter stops the handshake from being sent
            // again while the link stays up.
            if (host.getState() == NetState::Connected && host.sentHandshakes == 0) {
                host.sendHandshake(NetHandshake{77, 0, row.level});
            }
            // Ends on either outcome, so a wrong decision fails at once in the checks below
            // instead of using up the time limit.
            return joiner.manager.getState() == AppState::Playing || joiner.menu.coopStep == CoopStepRole;
        }));
        if (row.plays) {
            EXPECT_EQ(joiner.manager.getState(), AppState::Playing);
            EXPECT_EQ(joiner.startLevel, row.level);
            CoopGame hosts{0};
            // Builds the host's game locally from the same level and the seed 77 to have a hash to
            // compare with.
            hosts.reset(row.level, 77);
            EXPECT_EQ(joiner.coop.stateHash(), hosts.stateHash()) << "the same game as the host's";
            EXPECT_EQ(joiner.ctx.netSeed, 77u);
        } else {
            EXPECT_EQ(joiner.manager.getState(), AppState::Menu);
            EXPECT_EQ(joiner.menu.status,
                      "NET ERROR: host's start level " + std::to_string(row.level) + " is beyond 29");
            EXPECT_FALSE(joiner.menu.pendingSession);
            EXPECT_FALSE(joiner.ctx.netSession);
            EXPECT_EQ(joiner.startLevel, 3) << "the joiner's own level stays";
        }
    }
}

// A host that, before its handshake, sends more than any honest peer: the joiner's session ends
// the link, and the panel says so at once instead of waiting for a handshake that cannot come.
TEST(NetSessionCoopConnectionTest, AJoinerFloodedBeforeTheHandshakeShowsTheError)
{
    NetSession host;
    host.setLingerMs(0);
    ASSERT_TRUE(host.host("127.0.0.1", 0));
    nettest::liftSendLimits(host);
    MenuMachine joiner;
    joiner.menu.port = host.localPort();
    joiner.connect(true);
    // The flood must not start before the link is up, but has to arrive while the joiner still
    // waits for the handshake.
    ASSERT_TRUE(stepUntil(joiner, nullptr, [&] {
        host.poll();
        return joiner.menu.status == "CONNECTED - WAITING FOR HOST...";
    }));
    // 2 * 1024 * 1024 is 2,097,152 bytes in one message.
    ASSERT_TRUE(nettest::sendRaw(host, std::vector<std::uint8_t>(2 * 1024 * 1024, 0x01)));
    ASSERT_TRUE(stepUntil(joiner, nullptr, [&] {
        // The host must keep being polled, because the queued data leaves only while its session
        // is serviced.
        host.poll();
        return joiner.menu.coopStep == CoopStepRole;
    }));
    EXPECT_EQ(joiner.menu.status, "NET ERROR: peer flooded the connection");
    EXPECT_FALSE(joiner.menu.pendingSession);
    EXPECT_EQ(joiner.manager.getState(), AppState::Menu);
}

TEST(NetSessionCoopConnectionTest, SetUpFailuresCarryTheSessionsText)
{
    NetSessionCoopConnection busy;
    ASSERT_TRUE(busy.host("127.0.0.1", 0));
    NetSessionCoopConnection second;
    // The first connection still holds this port, so binding it again has to fail.
    EXPECT_FALSE(second.host("127.0.0.1", busy.localPort()));
    EXPECT_EQ(second.lastError(), "enet_host_create (host) failed");
    EXPECT_FALSE(second.connected());
    // A set-up that failed was never a connection, so it must not be reported as one that closed.
    EXPECT_FALSE(second.closed());
    // Handing the session over leaves nothing behind.
    EXPECT_TRUE(busy.releaseSession());
    // The first call handed the session to the caller; a second one has nothing left to give and
    // returns null.
    EXPECT_FALSE(busy.releaseSession());
    EXPECT_FALSE(busy.connected());
    // Polling and shutting down must still be possible after the session has been handed over.
    busy.poll();
    busy.shutdown();
}

} // namespace
