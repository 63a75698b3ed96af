#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LockstepSide.h"
#include "NetTestSupport.h"
#include "net/NetMessage.h"

namespace {

using nettest::Clock;

// The packets of a peer that, before its first honest message, sends what no honest peer does:
// 5,000 inputs and 2,000 hashes far in the future, and junk of every length from 0 to beyond the
// longest packet read (too short to be a message, or of an unknown type), interleaved.
std::vector<std::vector<std::uint8_t>> setUpBurst()
{
    std::vector<std::vector<std::uint8_t>> packets;
    std::size_t junkSize = 0;
    for (std::uint32_t i = 0; i < 7000; ++i) {
        if (i % 7 == 6) {
            const auto hash = encodeHash((100000 + i) * 60, i);
            packets.emplace_back(hash.begin(), hash.end());
        } else {
            const auto input = encodeInput(100000 + i, 0x01);
            packets.emplace_back(input.begin(), input.end());
        }
        if (junkSize <= NetSession::maxPacketBytes + 100 && i % 6 == 0) {
            std::vector<std::uint8_t> junk(junkSize, static_cast<std::uint8_t>(junkSize * 31));
            if (!junk.empty()) {
                junk[0] = junkSize < netInputBytes ? static_cast<std::uint8_t>(1 + junkSize % 3)
                                                   : static_cast<std::uint8_t>(0x80 | (junkSize & 0x7F));
            }
            packets.push_back(std::move(junk));
            ++junkSize;
        }
    }
    return packets;
}

// Both sides connected over loopback, the joiner running ENet as an independent program would.
struct BurstPair
{
    BurstPair()
    {
        hostSession->setLingerMs(0);
        joinSession->setLingerMs(0);
        ok = hostSession->host("127.0.0.1", 0) && joinSession->join("127.0.0.1", hostSession->localPort()) &&
             nettest::pollUntil({hostSession.get(), joinSession.get()},
                                [&] { return joinSession->getState() == NetState::Connected; });
        if (ok) {
            nettest::liftSendLimits(*joinSession);
        }
    }

    std::unique_ptr<NetSession> hostSession = std::make_unique<NetSession>();
    std::unique_ptr<NetSession> joinSession = std::make_unique<NetSession>();
    bool ok = false;
};

// Right after connecting, the joiner bursts; the host services its session once per frame as
// the set-up does, sends the handshake, and both play 600 ticks: every honest tick must arrive.
TEST(NetSessionBurstTest, ABurstAtConnectLeavesEveryHonestTickToArrive)
{
    BurstPair pair;
    ASSERT_TRUE(pair.ok);
    NetSession& hostNet = *pair.hostSession;
    NetSession& joinNet = *pair.joinSession;
    const auto burst = setUpBurst();
    for (std::size_t i = 0; i < burst.size(); ++i) {
        ASSERT_TRUE(nettest::sendRaw(joinNet, burst[i])) << "packet " << i;
        if (i % 64 == 63) {
            enet_host_flush(joinNet.enetHost.get());
        }
    }
    enet_host_flush(joinNet.enetHost.get());

    // The set-up: one poll per frame, the handshake once the host sees the connection.
    const auto setUpBy = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < setUpBy && !joinNet.remoteHandshake) {
        hostNet.poll();
        if (hostNet.getState() == NetState::Connected && hostNet.sentHandshakes == 0) {
            ASSERT_TRUE(hostNet.sendHandshake(NetHandshake{4242, 0, 0}));
        }
        joinNet.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(joinNet.remoteHandshake);
    ASSERT_EQ(hostNet.getState(), NetState::Connected);

    LockstepSide host{41};
    LockstepSide joiner{42};
    host.start(std::move(pair.hostSession), true, 0, 4242);
    joiner.start(std::move(pair.joinSession), false, 0, 4242);
    constexpr std::uint32_t ticks = 600;
    host.driver.stopAt(ticks);
    joiner.driver.stopAt(ticks);
    // Frames of 1/60 s each, run as fast as the loopback carries the bytes.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && (host.net.netTick < ticks || joiner.net.netTick < ticks)) {
        if (!host.net.netSession || !joiner.net.netSession) {
            break;
        }
        host.driver.frame(netTickMs);
        joiner.driver.frame(netTickMs);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(host.net.netSession) << host.net.toast;
    ASSERT_TRUE(joiner.net.netSession) << joiner.net.toast;
    EXPECT_EQ(host.net.netTick, ticks) << "the host waits for the joiner's tick " << host.net.netTick;
    EXPECT_EQ(joiner.net.netTick, ticks);
    EXPECT_EQ(host.net.netSession->recvInputs, ticks) << "every honest input, none of the burst's";
    EXPECT_EQ(host.net.netSession->recvHashes, ticks / 60);
    EXPECT_EQ(host.hashes.size(), ticks / 60);
    EXPECT_EQ(host.hashes, joiner.hashes);
    EXPECT_FALSE(host.net.netDesync);
    EXPECT_EQ(host.menuSwitches, 0);
}

// One packet of 2 MB, far beyond anything honest: ENet gathers its fragments, and the host ends
// the game with an error before the peer can fill what ENet keeps for it.
TEST(NetSessionBurstTest, APeerThatSendsMoreThanAnyHonestOneEndsTheGameWithAnError)
{
    BurstPair pair;
    ASSERT_TRUE(pair.ok);
    NetSession& joinNet = *pair.joinSession;
    LockstepSide host{51};
    host.start(std::move(pair.hostSession), true, 0, 99);
    ASSERT_TRUE(nettest::sendRaw(joinNet, std::vector<std::uint8_t>(2 * 1024 * 1024, 0x02)));
    enet_host_flush(joinNet.enetHost.get());

    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline && host.menuSwitches == 0) {
        host.driver.frame(netTickMs);
        joinNet.poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(host.menuSwitches, 1);
    EXPECT_EQ(host.net.toast, "NET ERROR: peer flooded the connection");
    EXPECT_FALSE(host.net.netSession);
    EXPECT_FALSE(host.net.netCoopActive);
    // The peer is told at once, not by ENet's time-out.
    EXPECT_TRUE(nettest::pollUntil({&joinNet}, [&] { return joinNet.getState() == NetState::Idle; }));
}

} // namespace
