#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "LockstepSide.h"
#include "NetRelay.h"
#include "NetTestSupport.h"

namespace {

using nettest::Clock;

// The lockstep through a bad network in real time: the joiner reaches the host only through a
// relay that drops 10 % of the datagrams each way and delays each by 20 +- 15 ms (so they also
// overtake each other: a tick's datagrams leave a few ms apart). ENet resends what is lost; the
// game stalls and catches up, and never desyncs.
TEST(NetLockstepRelayTest, LossAndDelayStallButNeverDesync)
{
    auto hostSession = std::make_unique<NetSession>();
    ASSERT_TRUE(hostSession->host("127.0.0.1", 0));
    NetRelay relay(hostSession->localPort(), NetRelay::Options{0.10, 20.0, 15.0, 2024});
    ASSERT_TRUE(relay.ok());
    auto joinSession = std::make_unique<NetSession>();
    ASSERT_TRUE(joinSession->join("127.0.0.1", relay.port()));
    NetSession* hostRaw = hostSession.get();
    NetSession* joinRaw = joinSession.get();
    const auto connectBy = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < connectBy &&
           !(hostRaw->getState() == NetState::Connected && joinRaw->getState() == NetState::Connected)) {
        relay.pump();
        hostRaw->poll();
        joinRaw->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(hostRaw->getState(), NetState::Connected);
    ASSERT_EQ(joinRaw->getState(), NetState::Connected);

    LockstepSide host{31};
    LockstepSide joiner{32};
    host.start(std::move(hostSession), true, 0, 777);
    joiner.start(std::move(joinSession), false, 0, 777);
    prefillBoard(host.coop);
    prefillBoard(joiner.coop);
    constexpr std::uint32_t ticks = 121; // hash ticks 0, 60 and 120
    host.driver.stopAt(ticks);
    joiner.driver.stopAt(ticks);

    // Frames on the real clock: the host at 60 Hz, the joiner at 144 Hz.
    const auto start = Clock::now();
    auto hostAt = start;
    auto joinAt = start;
    const auto hostFrame = std::chrono::microseconds(16667);
    const auto joinFrame = std::chrono::microseconds(6944);
    const auto deadline = start + std::chrono::seconds(120);
    while (Clock::now() < deadline) {
        if (host.net.netTick >= ticks && joiner.net.netTick >= ticks) {
            break;
        }
        if (host.net.netDesync || joiner.net.netDesync || !host.net.netSession || !joiner.net.netSession) {
            break;
        }
        relay.pump();
        const auto now = Clock::now();
        if (now >= hostAt) {
            host.driver.frame(16.667);
            hostAt += hostFrame;
        }
        if (now >= joinAt) {
            joiner.driver.frame(6.944);
            joinAt += joinFrame;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(host.net.netTick, ticks) << "after " << seconds << " s";
    ASSERT_EQ(joiner.net.netTick, ticks);
    EXPECT_FALSE(host.net.netDesync);
    EXPECT_FALSE(joiner.net.netDesync);
    EXPECT_EQ(host.hashes.size(), 3u);
    EXPECT_EQ(host.hashes, joiner.hashes);
    expectSameModel(host.coop, joiner.coop);
    EXPECT_GT(host.driver.counters().stalledFrames + joiner.driver.counters().stalledFrames, 0u);
    EXPECT_GT(relay.datagramsDropped(), 0u);
    RecordProperty("seconds", std::to_string(seconds));

    // The joiner leaves: its linger lasts until the host has confirmed the disconnect, and the
    // host takes it in before confirming, so when the leaving side is done the host has seen it
    // go, through the same delay and well before ENet's time-out (5 s at the least) could tell.
    // Loss stops here: a lost disconnect waits for ENet's resend timer, which after a lossy game
    // can outlast the linger, and then only ENet's time-out tells.
    relay.setLoss(0.0);
    NetSession& hostNet = *host.net.netSession;
    NetSession& joinNet = *joiner.net.netSession;
    joinNet.setLingerMs(3000);
    std::atomic<bool> left{false};
    std::thread leaving([&] {
        joinNet.shutdown();
        left = true;
    });
    bool hostSawItFirst = false;
    while (!left) {
        const bool idleBefore = hostNet.getState() == NetState::Idle;
        relay.pump();
        hostNet.poll();
        hostSawItFirst = hostSawItFirst || (idleBefore && !left);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    leaving.join();
    EXPECT_EQ(hostNet.getState(), NetState::Idle);
    EXPECT_TRUE(hostSawItFirst) << "the leaving side ended its linger without the host's confirmation";
    hostNet.setLingerMs(0);
}

} // namespace
