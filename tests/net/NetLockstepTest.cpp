/*
 * Drives the lockstep driver frame by frame in virtual time, so no result depends on how fast the
 * machine is. One fixture couples two complete sides over loopback and interleaves their frames by
 * a simulated clock; the tests then compare models, hash maps and flags. The other fixture sets
 * one driver against a bare session, so the test decides which input bytes and hashes the peer
 * delivers and when. In both, SetUp connects the sessions before a side takes ownership of its
 * own, and a tick can run only once both players' bytes for it are there.
 */
#include "net/NetLockstep.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "LockstepSide.h"
#include "NetTestSupport.h"
#include "net/NetInputBits.h"

namespace {

// Milliseconds per frame at 60 Hz and 144 Hz: 1000 / 60 = 16.667 and 1000 / 144 = 6.944.
constexpr double frame60 = 16.667;
constexpr double frame144 = 6.944;

// Two machines over loopback in one process: the host on the left half, the joiner on the right.
class NetLockstepTest : public ::testing::Test
{
protected:
    // Both sides get the same level and seed, since each machine computes the whole game itself
    // and must deal the same pieces. The boards are filled after start(), because start() resets
    // the model, and filled alike, because the state hash would otherwise differ from tick 0.
    void SetUp() override
    {
        auto hostSession = std::make_unique<NetSession>();
        auto joinSession = std::make_unique<NetSession>();
        ASSERT_TRUE(nettest::connectPair(*hostSession, *joinSession));
        host.start(std::move(hostSession), true, 0, 12345);
        joiner.start(std::move(joinSession), false, 0, 12345);
        prefillBoard(host.coop);
        prefillBoard(joiner.coop);
    }

    // Runs both machines' frames in virtual time (the host every hostMs, the joiner every
    // joinMs) until both have run `ticks` ticks or ended the same game, a side desyncs, or the
    // frame limit. `script` runs before each frame with the virtual time in ms.
    void run(std::uint32_t ticks, double hostMs, double joinMs, const std::function<void(double)>& script = {},
             int frameLimit = 400000)
    {
        // Without the stop, the side that reaches the end first could run on while the other
        // catches up, and the equal-tick test below might not be met.
        host.driver.stopAt(ticks);
        joiner.driver.stopAt(ticks);
        double hostAt = 0.0;
        double joinAt = 0.0;
        for (int frame = 0; frame < frameLimit; ++frame) {
            // A finished game counts as settled below the tick goal, since it may end early. The
            // equal-tick condition then gives the slower side time to reach the same end before
            // the models are compared.
            const auto settled = [](const LockstepSide& s, std::uint32_t end) {
                return s.net.netTick >= end || s.coop.isGameOver();
            };
            if (settled(host, ticks) && settled(joiner, ticks) && host.net.netTick == joiner.net.netTick) {
                return;
            }
            // One desynced side is not enough to return: the other still needs frames to receive
            // the differing hash and notice it too.
            if (host.net.netDesync && joiner.net.netDesync) {
                return;
            }
            // The side whose next frame is due earlier goes first, the host on a tie. With 16.667
            // and 6.944 ms the order is host at 0, joiner at 0, 6.944 and 13.888, then host at
            // 16.667.
            const bool hostNext = hostAt <= joinAt;
            if (script) {
                script(hostNext ? hostAt : joinAt);
            }
            if (hostNext) {
                host.driver.frame(hostMs);
                hostAt += hostMs;
            } else {
                joiner.driver.frame(joinMs);
                joinAt += joinMs;
            }
        }
        ADD_FAILURE() << "frame limit reached at ticks " << host.net.netTick << " / " << joiner.net.netTick;
    }

    // Different input seeds, so the two players press different keys and equal models prove that
    // the bytes were exchanged.
    LockstepSide host{11};
    LockstepSide joiner{22};
};

TEST_F(NetLockstepTest, TwoMachinesAtDifferentFrameRatesStayEqual)
{
    // Ticks are numbered from 0, so 3601 of them are needed for tick 3600 to run and be hashed:
    // 3600 / 60 + 1 = 61 hashes.
    run(3601, frame60, frame144);
    EXPECT_EQ(host.net.netTick, 3601u);
    EXPECT_EQ(joiner.net.netTick, 3601u);
    EXPECT_EQ(host.hashes.size(), 61u) << "ticks 0, 60, ... 3600";
    EXPECT_EQ(host.hashes, joiner.hashes);
    EXPECT_FALSE(host.net.netDesync);
    EXPECT_FALSE(joiner.net.netDesync);
    EXPECT_GT(host.coop.lines, 0) << "the pre-filled rows cleared";
    EXPECT_GT(host.coop.piecesSpawned, 40u);
    expectSameModel(host.coop, joiner.coop);
    EXPECT_EQ(host.menuSwitches + joiner.menuSwitches, 0);
}

TEST_F(NetLockstepTest, APauseOnOneMachineTouchesNothingAndThePeerWaits)
{
    CoopGame atPause{0};
    std::array<CoopMoveState, 2> movesAtPause{};
    std::uint32_t hostTickAtPause = 0;
    bool paused = false;
    bool checked = false;
    run(1201, frame60, frame144, [&](double now) {
        if (!paused && now >= 5000.0) {
            paused = true;
            joiner.game.setPaused(true); // the quit dialog on the joiner only
            atPause = joiner.coop;
            movesAtPause = joiner.moves;
            hostTickAtPause = host.net.netTick;
        }
        if (paused && !checked && now >= 8000.0) {
            checked = true;
            expectSameModel(joiner.coop, atPause);
            for (std::size_t p = 0; p < 2; ++p) {
                EXPECT_EQ(joiner.moves[p].timer, movesAtPause[p].timer);
                EXPECT_EQ(joiner.moves[p].prevLeft, movesAtPause[p].prevLeft);
                EXPECT_EQ(joiner.moves[p].prevRight, movesAtPause[p].prevRight);
            }
            // The joiner's byte for its current tick may already be on its way when it pauses, so
            // the host can run at most that one tick more.
            EXPECT_LE(host.net.netTick, hostTickAtPause + 1) << "the host stalls on the joiner's byte";
            EXPECT_TRUE(host.net.netStalled);
            EXPECT_FALSE(joiner.net.netStalled);
            joiner.game.setPaused(false);
        }
    });
    // The checks above sit in a callback, so a run that ended before 8000 ms would skip them
    // unnoticed.
    ASSERT_TRUE(checked);
    EXPECT_EQ(host.net.netTick, 1201u);
    EXPECT_EQ(host.hashes, joiner.hashes);
    EXPECT_EQ(host.hashes.size(), 21u);
    EXPECT_FALSE(host.net.netDesync || joiner.net.netDesync);
    // The pause lasts 3000 ms, about 180 host frames of 16.667 ms, nearly all of them stalled.
    EXPECT_GT(host.driver.counters().stalledFrames, 100u);
    expectSameModel(host.coop, joiner.coop);
}

TEST_F(NetLockstepTest, AChangeOnOneSideIsADesyncOnBoth)
{
    bool changed = false;
    // Tick 60 was hashed before the change and must agree; tick 120 is the first hash after it.
    // The goal of 2000 ticks is not reached: run() returns once both sides have desynced.
    run(2000, frame60, frame144, [&](double) {
        if (!changed && host.net.netTick >= 100) {
            changed = true;
            host.coop.players[0].score += 5; // hashed: the next hash tick differs
        }
    });
    for (LockstepSide* side : {&host, &joiner}) {
        SCOPED_TRACE(side->net.netIsHost ? "host" : "joiner");
        EXPECT_TRUE(side->net.netDesync);
        EXPECT_TRUE(side->game.isPaused());
        EXPECT_EQ(side->net.toast, "NET DESYNC");
        EXPECT_EQ(side->net.toastTimer, 8000.0);
        EXPECT_TRUE(side->net.netCoopActive) << "a desync pauses; it does not end the game";
        // Tick 120 leaves netTick at 121; the bound allows one further tick before the peer's hash
        // arrives.
        EXPECT_LE(side->net.netTick, 122u);
        EXPECT_EQ(side->menuSwitches, 0);
    }
    EXPECT_NE(host.hashes.at(120), joiner.hashes.at(120));
    EXPECT_EQ(host.hashes.at(60), joiner.hashes.at(60));

    // Paused after the desync: frames poll but run nothing.
    const std::uint32_t tick = host.net.netTick;
    for (int i = 0; i < 20; ++i) {
        host.driver.frame(frame60);
    }
    EXPECT_EQ(host.net.netTick, tick);
}

TEST_F(NetLockstepTest, HardDropsInTheSameTickCreditTheSamePlayerOnBothSides)
{
    // Row 19 is full but for the cells the two pieces fill when dropped from where they start:
    // player 0's piece locks first (player order on both machines), player 1's completes the row.
    for (LockstepSide* side : {&host, &joiner}) {
        CoopGame& coop = side->coop;
        coop.cells.fill(CoopCell{});
        std::vector<bool> gap(CoopGame::width, false);
        for (int p = 0; p < 2; ++p) {
            // The drop is tried on a copy, so the real board stays empty and each piece is probed
            // alone. The gaps become the union of the row 19 cells both pieces would fill.
            CoopGame probe = coop;
            probe.hardDrop(p);
            for (int x = 0; x < CoopGame::width; ++x) {
                if (probe.cells[static_cast<std::size_t>(x + 19 * CoopGame::width)].occupied) {
                    gap[static_cast<std::size_t>(x)] = true;
                }
            }
        }
        for (int x = 0; x < CoopGame::width; ++x) {
            if (!gap[static_cast<std::size_t>(x)]) {
                coop.cells[static_cast<std::size_t>(x + 19 * CoopGame::width)] = CoopCell{1, x / 10, true};
            }
        }
        // No key is pressed before tick 5, so the pieces are still in the columns that the probes
        // found.
        side->script = [](std::uint32_t tick) { return tick == 5 ? NetInputBits::HardDrop : std::uint8_t{0}; };
    }
    // Ticks 0 to 60, so the hash of tick 60 also covers the board after the drops.
    run(61, frame60, frame144);
    for (LockstepSide* side : {&host, &joiner}) {
        SCOPED_TRACE(side->net.netIsHost ? "host" : "joiner");
        EXPECT_EQ(side->coop.lines, 1);
        EXPECT_EQ(side->coop.players[1].combo, 1) << "player 1 completed the row";
        EXPECT_EQ(side->coop.players[0].combo, 0);
    }
    expectSameModel(host.coop, joiner.coop);
}

// One driver against a bare session that the test speaks for.
class NetLockstepPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto session = std::make_unique<NetSession>();
        ASSERT_TRUE(nettest::connectPair(*session, peer));
        peer.setLingerMs(0);
        me.start(std::move(session), true, 0, 99);
    }

    // Valid only while the game lasts: the driver releases the session when it ends the game,
    // which is why frames() tests the pointer on each pass.
    NetSession& mine() { return *me.net.netSession; }
    // Frames of 16.667 ms, the peer polled between them.
    void frames(int n)
    {
        for (int i = 0; i < n && me.net.netSession; ++i) {
            me.driver.frame(frame60);
            peer.poll();
        }
    }
    // Compares running totals, not the last batch, so every input of the peer has to go through
    // peerSends() to be counted.
    bool deliver()
    {
        // Waits until the driver's session has everything the peer sent.
        return nettest::pollUntil({&mine(), &peer}, [&] { return mine().recvInputs == peerSent; });
    }
    // Sends idle bytes for the half-open range [from, to): peerSends(0, 120) covers ticks 0 to
    // 119.
    void peerSends(std::uint32_t from, std::uint32_t to)
    {
        for (std::uint32_t t = from; t < to; ++t) {
            peer.sendInput(t, 0);
            ++peerSent;
        }
    }

    LockstepSide me{5};
    NetSession peer;
    std::uint32_t peerSent = 0;
};

TEST_F(NetLockstepPeerTest, AMissingByteStallsAtItsTickAndTheTickRunsWhenItComes)
{
    peerSends(0, 120);
    ASSERT_TRUE(deliver());
    // 200 frames are about 3333 ms, well over the 2000 ms that 120 ticks take, so the rest are
    // spent stalled.
    frames(200);
    EXPECT_EQ(me.net.netTick, 120u) << "ticks 0..119 ran";
    EXPECT_TRUE(me.net.netStalled);
    // The own byte is sent before the peer's is waited for, and later stalled frames must not send
    // it again: 0 to 120 makes 121.
    EXPECT_EQ(mine().sentInputs, 121u) << "tick 120's own byte went out once";
    EXPECT_EQ(me.hashes.size(), 2u) << "ticks 0 and 60 were hashed right after they ran";
    EXPECT_EQ(peer.remoteHashes.count(0), 1u);
    EXPECT_EQ(peer.remoteHashes.count(60), 1u);
    EXPECT_EQ(me.driver.accumulator().pendingMs(), NetTickAccumulator::maxBacklogMs) << "a stall keeps the time";

    peerSends(120, 121);
    ASSERT_TRUE(deliver());
    frames(1);
    EXPECT_EQ(me.net.netTick, 121u);
    EXPECT_FALSE(me.net.netStalled);
}

TEST_F(NetLockstepPeerTest, ALateHashFromThePeerIsStillCompared)
{
    peerSends(0, 70);
    ASSERT_TRUE(deliver());
    frames(100);
    ASSERT_EQ(me.net.netTick, 70u);
    // The peer reaches tick 60 after us, with another state.
    peer.sendHash(60, me.hashes.at(60) ^ 1);
    ASSERT_TRUE(nettest::pollUntil({&mine(), &peer}, [&] { return mine().recvHashes == 1; }));
    // The peer's bytes end at tick 69, so no tick can run in this frame; the comparison has to
    // happen even while stalled.
    frames(1);
    EXPECT_TRUE(me.net.netDesync);
    EXPECT_TRUE(me.game.isPaused());
    EXPECT_EQ(me.net.toast, "NET DESYNC");
}

TEST_F(NetLockstepPeerTest, ANewGameResetsTheBookkeepingAndBothMoveStates)
{
    me.moves[0] = CoopMoveState{true, false, 55.0};
    me.moves[1] = CoopMoveState{false, true, 12.0};
    // Leftovers of an earlier game: unless they are reset, tick 0 would look already sent and its
    // byte would be missing. The peer sends nothing, so tick 0 does not run and the move states
    // show the reset alone.
    me.driver.netLastSentTick = 0;
    me.driver.netLastHashedTick = 0;
    frames(1);
    EXPECT_EQ(me.net.netNewGame, 0);
    EXPECT_EQ(me.coop.lineClearDelayTicks, CoopGame::lineClearTicks);
    EXPECT_EQ(me.driver.netLastSentTick, 0u) << "tick 0 sampled and sent, though the last game also had a tick 0";
    EXPECT_EQ(mine().sentInputs, 1u);
    EXPECT_FALSE(me.moves[1].prevRight);
    EXPECT_EQ(me.moves[1].timer, 0.0);
    EXPECT_FALSE(me.moves[0].prevLeft);
}

TEST_F(NetLockstepPeerTest, APeerThatLeftHasItsLastTicksRunThenTheGameEnds)
{
    peerSends(0, 10);
    ASSERT_TRUE(deliver());
    peer.setLingerMs(0);
    peer.shutdown();
    // The predicate polls the remaining session itself; the peer has already shut down.
    ASSERT_TRUE(nettest::pollUntil({}, [&] {
        mine().poll();
        return mine().getState() == NetState::Idle;
    }));
    // A single long frame of about 133 ms runs 7 of the 10 ticks the peer sent. The next one uses
    // up the remaining 3, and only the frame after that, with no byte left for tick 10, ends the
    // game.
    me.driver.frame(frame60 * 8);
    EXPECT_EQ(me.net.netTick, 7u) << "the peer's last bytes still run";
    EXPECT_TRUE(me.net.netCoopActive);
    me.driver.frame(frame60 * 3);
    EXPECT_EQ(me.net.netTick, 10u);
    EXPECT_FALSE(me.driver.frame(frame60));
    EXPECT_EQ(me.net.toast, "NET DISCONNECTED");
    EXPECT_EQ(me.net.toastTimer, 6000.0);
    EXPECT_EQ(me.menuSwitches, 1);
    EXPECT_FALSE(me.net.netCoopActive);
    EXPECT_FALSE(me.net.netSession);
    EXPECT_EQ(me.net.netTick, 0u);
}

TEST_F(NetLockstepPeerTest, ErrorsEndTheGameWithTheirText)
{
    me.game.setPaused(true);
    me.net.pendingNetInput = NetInputBits::Hold;
    // Puts the session in the error state by hand; the byte left pending above must be gone once
    // the game has ended.
    mine().state = NetState::Error;
    mine().lastError = "enet_host_connect failed";
    EXPECT_TRUE(me.driver.frame(frame60)) << "noticed only while the game is not paused";
    me.game.setPaused(false);
    EXPECT_FALSE(me.driver.frame(frame60));
    EXPECT_EQ(me.net.toast, "NET ERROR: enet_host_connect failed");
    EXPECT_EQ(me.net.pendingNetInput, 0);
    EXPECT_FALSE(me.game.isPaused());
    EXPECT_EQ(me.menuSwitches, 1);
}

// The rule a peer of another make must follow alike (README "Network co-op"): rows that a lock
// in tick T fills are scored in T and stay on the board, hashes included, until the update of
// tick T + 87 removes them.
TEST_F(NetLockstepPeerTest, RowsFilledInATickLeaveTheBoardInTheUpdate87TicksLater)
{
    constexpr std::uint32_t lockTick = 5;
    constexpr std::uint32_t removalTick = lockTick + 87;
    prefillBoard(me.coop); // rows 18 and 19 full: the first lock lists them
    me.script = [](std::uint32_t tick) { return tick == lockTick ? NetInputBits::HardDrop : std::uint8_t{0}; };
    // Covers ticks 0 to 93, one more than the loop runs, so no tick stalls for want of a peer
    // byte.
    peerSends(0, removalTick + 2);
    ASSERT_TRUE(deliver());
    for (std::uint32_t tick = 0; tick <= removalTick; ++tick) {
        // Moving the stop one tick at a time lets each frame run exactly one tick, so the state
        // can be checked after every one.
        me.driver.stopAt(tick + 1);
        frames(1);
        ASSERT_EQ(me.net.netTick, tick + 1);
        const bool waiting = tick >= lockTick && tick < removalTick;
        ASSERT_EQ(me.coop.clearedRows.empty(), !waiting) << "after tick " << tick;
        // Lock at tick 5, removal at 5 + 87 = 92: the list is filled after ticks 5 to 91 and empty
        // after 92. Row 19 stops being full then, as the rows above it, open at columns 9 and 10,
        // come down.
        ASSERT_EQ(me.coop.rowHalfFull[19][0] && me.coop.rowHalfFull[19][1], tick < removalTick)
            << "after tick " << tick;
        // Both rows count from the tick of the lock, not from their removal.
        ASSERT_EQ(me.coop.lines, tick >= lockTick ? 2 : 0) << "after tick " << tick;
    }
}

} // namespace
