/*
 * Runs NetSession over real loopback sockets, through its life cycle, failed starts, the exchange
 * of messages, bad packets and a peer's departure. Nothing arrives unless both ends are serviced,
 * so the tests queue sends and then poll until a condition holds or a time limit ends the wait.
 * Where two honest sessions are enough, connectPair links them. RawPeer takes one side when a test
 * needs bytes that the session's own send calls would not produce.
 */
#include "net/NetSession.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "net/EnetHandles.h"
#include "net/NetMessage.h"

namespace {

using nettest::Clock;
using nettest::connectPair;
using nettest::pollUntil;

TEST(NetSessionTest, StartsFreshAndShutdownReturnsToFresh)
{
    NetSession session;
    EXPECT_EQ(session.mode, NetMode::None);
    EXPECT_EQ(session.getState(), NetState::Idle);
    // All bits set marks that nothing was received yet; 0 could not, because tick 0 is a real
    // tick.
    EXPECT_EQ(session.lastRecvInputTick, 0xFFFFFFFFu);
    EXPECT_EQ(session.lastRecvHashTick, 0xFFFFFFFFu);
    // Port 0 lets the system pick a free port, so test runs do not collide; localPort then tells
    // which one it is.
    ASSERT_TRUE(session.host("127.0.0.1", 0));
    EXPECT_EQ(session.mode, NetMode::Host);
    EXPECT_EQ(session.getState(), NetState::Connecting);
    EXPECT_NE(session.localPort(), 0);
    // Nobody is connected; the call is here so that shutdown has a send counter to clear.
    session.sendInput(0, 1);
    session.shutdown();
    EXPECT_EQ(session.mode, NetMode::None);
    EXPECT_EQ(session.getState(), NetState::Idle);
    EXPECT_EQ(session.sentInputs, 0u);
    EXPECT_FALSE(session.enetHost);
    EXPECT_EQ(session.localPort(), 0);
}

TEST(NetSessionTest, HostBindAddresses)
{
    struct Row
    {
        const char* bind;
        bool ok;
        const char* error;
    };
    // The .invalid domain is reserved and never resolves, so the last row fails without depending
    // on the network. The others bind to all interfaces or to loopback.
    const Row rows[] = {
        {"", true, ""},
        {"0.0.0.0", true, ""},
        {"127.0.0.1", true, ""},
        {"no-such-host.invalid", false, "enet_address_set_host (bind) failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bind);
        NetSession session;
        EXPECT_EQ(session.host(row.bind, 0), row.ok);
        EXPECT_EQ(session.getState(), row.ok ? NetState::Connecting : NetState::Error);
        EXPECT_EQ(session.getLastError(), row.error);
    }
}

TEST(NetSessionTest, JoinFailuresAndSendsBeforeTheConnection)
{
    NetSession bad;
    EXPECT_FALSE(bad.join("no-such-host.invalid", 7777));
    EXPECT_EQ(bad.getState(), NetState::Error);
    EXPECT_EQ(bad.getLastError(), "enet_address_set_host failed");

    // Nobody listens there: the attempt stays Connecting, and sends fail but are counted.
    NetSession client;
    // A true result only means that the attempt has begun. The test never polls, so the session is
    // still Connecting when the sends are tried.
    ASSERT_TRUE(client.join("127.0.0.1", 9));
    EXPECT_EQ(client.mode, NetMode::Client);
    EXPECT_EQ(client.getState(), NetState::Connecting);
    EXPECT_FALSE(client.sendInput(0, 0x01));
    EXPECT_EQ(client.sentInputs, 1u);
    EXPECT_FALSE(client.sendHash(0, 42));
    EXPECT_EQ(client.sentHashes, 1u);
    // Only a host sends the handshake, and a refused one is not counted.
    EXPECT_FALSE(client.sendHandshake(NetHandshake{1, 0, 0}));
    EXPECT_EQ(client.sentHandshakes, 0u);
}

TEST(NetSessionTest, LoopbackCarriesEachMessageBothWays)
{
    NetSession host;
    NetSession client;
    ASSERT_TRUE(connectPair(host, client));
    EXPECT_EQ(host.mode, NetMode::Host);
    EXPECT_EQ(client.mode, NetMode::Client);

    ASSERT_TRUE(host.sendHandshake(NetHandshake{0xDEADBEEFu, 0, 19}));
    // Both sessions are polled from this one thread: the host to get the packet out, the client to
    // take it in.
    ASSERT_TRUE(pollUntil({&host, &client}, [&] { return client.remoteHandshake.has_value(); }));
    EXPECT_EQ(client.remoteHandshake->seed, 0xDEADBEEFu);
    EXPECT_EQ(client.remoteHandshake->startTick, 0u);
    EXPECT_EQ(client.remoteHandshake->startLevel, 19);
    EXPECT_EQ(client.recvHandshakes, 1u);
    EXPECT_FALSE(client.sendHandshake(NetHandshake{1, 0, 0}));

    ASSERT_TRUE(host.sendInput(0, 0x21));
    ASSERT_TRUE(client.sendInput(0, 0x06));
    // Hash ticks 0 and 60 are both multiples of 60; a hash for a tick between them would be
    // dropped on arrival.
    ASSERT_TRUE(host.sendHash(0, 0x0123456789ABCDEFull));
    ASSERT_TRUE(client.sendHash(60, 7));
    // Each side sent its input before its hash, so the hash's arrival is taken as the sign that
    // the input is in as well.
    ASSERT_TRUE(pollUntil({&host, &client}, [&] { return host.recvHashes == 1 && client.recvHashes == 1; }));
    EXPECT_EQ(client.getRemoteInput(0), std::optional<std::uint8_t>(0x21));
    EXPECT_EQ(client.getRemoteInput(0), std::optional<std::uint8_t>(0x21)) << "an input stays";
    EXPECT_EQ(host.getRemoteInput(0), std::optional<std::uint8_t>(0x06));
    EXPECT_FALSE(host.getRemoteInput(1));
    EXPECT_EQ(client.takeRemoteHash(0), std::optional<std::uint64_t>(0x0123456789ABCDEFull));
    EXPECT_FALSE(client.takeRemoteHash(0)) << "a hash is taken once";
    EXPECT_EQ(host.takeRemoteHash(60), std::optional<std::uint64_t>(7));
    // Now 0 because tick 0 arrived, no longer the all-ones start value.
    EXPECT_EQ(host.lastRecvInputTick, 0u);
    EXPECT_EQ(host.lastRecvHashTick, 60u);

    // A second input for a tick overwrites the first.
    ASSERT_TRUE(host.sendInput(0, 0x04));
    // recvInputs counts messages, not distinct ticks, so the repeat for tick 0 brings it to 2 and
    // can be waited on.
    ASSERT_TRUE(pollUntil({&host, &client}, [&] { return client.recvInputs == 2; }));
    EXPECT_EQ(client.getRemoteInput(0), std::optional<std::uint8_t>(0x04));
    EXPECT_EQ(host.sentInputs, 2u);
    EXPECT_EQ(host.sentHashes, 1u);
    EXPECT_EQ(host.sentHandshakes, 1u);
}

// A raw ENet peer that connects to a session's host and sends whatever bytes a test gives it.
class RawPeer
{
public:
    // The session must already be hosting, since its local port is the target. Returns false if
    // the ENet host or peer cannot be made or the connection does not come up in time.
    bool connect(NetSession& session)
    {
        // No address makes a host that only connects outward, here with one peer, two channels and
        // no bandwidth limits.
        host_.reset(enet_host_create(nullptr, 1, 2, 0, 0));
        if (!host_) {
            return false;
        }
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = session.localPort();
        peer_ = enet_host_connect(host_.get(), &address, 2, 0);
        // enet_host_connect only starts the handshake. The two ends see it finish at different
        // moments, so both states are checked before anything is sent.
        return peer_ && pumpUntil(session, [&] {
                   return session.getState() == NetState::Connected && peer_->state == ENET_PEER_STATE_CONNECTED;
               });
    }

    void send(const std::vector<std::uint8_t>& bytes)
    {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        // ENet owns the packet once the send succeeds; only after a failure must it be destroyed
        // here.
        if (enet_peer_send(peer_, 0, packet) != 0) {
            enet_packet_destroy(packet);
        }
        // Puts the queued packet on the wire now instead of at the next service call.
        enet_host_flush(host_.get());
    }

    // Services both ends in turn on one thread until done holds, which is tested after every
    // round. Returns false when limitMs runs out.
    bool pumpUntil(NetSession& session, const std::function<bool()>& done, int limitMs = 5000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
        while (Clock::now() < deadline) {
            ENetEvent event;
            // A timeout of 0 never blocks; the loop drains the events that are ready and then
            // gives the session its turn.
            while (enet_host_service(host_.get(), &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    // The bytes are copied because the event's packet must be destroyed by its
                    // receiver, which frees its data.
                    received.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
                    enet_packet_destroy(event.packet);
                }
            }
            session.poll();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Payloads the session sent to this peer, in order of arrival.
    std::vector<std::vector<std::uint8_t>> received;

private:
    EnetHostPtr host_;
    // Points into host_, which owns the peer, so it is valid only as long as host_ lives and is
    // never freed on its own.
    ENetPeer* peer_ = nullptr;
};

std::vector<std::uint8_t> inputBytes(std::uint32_t tick, std::uint8_t buttons)
{
    const auto bytes = encodeInput(tick, buttons);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> hashBytes(std::uint32_t tick, std::uint64_t hash)
{
    const auto bytes = encodeHash(tick, hash);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> padded(std::vector<std::uint8_t> message, std::size_t size)
{
    // Fills the tail with 0xEE, so a reader that strays past the message gets a telling value. A
    // size below the message's length would cut it short; callers pass larger ones.
    message.resize(size, 0xEE);
    return message;
}

TEST(NetSessionTest, HostilePeerDatagramsLeaveTheSessionWorkingAndBounded)
{
    NetSession session;
    ASSERT_TRUE(session.host("127.0.0.1", 0));
    RawPeer raw;
    ASSERT_TRUE(raw.connect(session));

    // The rows share one session and run in order, so what one leaves behind is there for the
    // next. The checks that expect empty maps therefore come first.
    struct Row
    {
        const char* name;
        std::vector<std::vector<std::uint8_t>> packets;
        std::function<void(const NetSession&)> check;
    };
    std::vector<std::vector<std::uint8_t>> farFuture;
    // Sends 1,000 inputs and 1,000 hashes. Each hash tick is a multiple of 60, so the grid rule
    // cannot be what drops it; only its distance can. The largest, 60,000,000, still fits 32 bits.
    for (std::uint32_t tick = 1000; tick <= 1000000; tick += 1000) {
        farFuture.push_back(inputBytes(tick, 0x01));
        farFuture.push_back(hashBytes(tick * 60, tick));
    }
    std::vector<std::vector<std::uint8_t>> flood;
    for (std::uint32_t tick = 0; tick < 3000; ++tick) {
        flood.push_back(inputBytes(tick, 0x02));
    }
    const std::vector<Row> rows = {
        {"empty", {{}}, [](const NetSession& s) { EXPECT_TRUE(s.remoteInputs.empty()); }},
        {"unknown type",
         {{9, 1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, {0}, {255, 255}},
         [](const NetSession& s) {
             EXPECT_TRUE(s.remoteInputs.empty());
             EXPECT_TRUE(s.remoteHashes.empty());
         }},
        {"short input", {{2, 50, 0, 0, 0}}, [](const NetSession& s) { EXPECT_FALSE(s.getRemoteInput(50)); }},
        {"short hash",
         {{3, 60, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}},
         [](const NetSession& s) { EXPECT_EQ(s.remoteHashes.count(60), 0u); }},
        {"short handshake",
         {{1, 1, 0, 0, 0, 0, 0, 0, 0}},
         [](const NetSession& s) { EXPECT_FALSE(s.remoteHandshake); }},
        {"long input",
         {{2, 40, 0, 0, 0, 0x05, 0xAA, 0xBB}},
         [](const NetSession& s) { EXPECT_EQ(s.getRemoteInput(40), std::optional<std::uint8_t>(0x05)); }},
        {"unused button bit",
         {inputBytes(41, 0xFF)},
         [](const NetSession& s) { EXPECT_EQ(s.getRemoteInput(41), std::optional<std::uint8_t>(0x7F)); }},
        {"hash off the 60-tick grid",
         {hashBytes(61, 1), hashBytes(540, 2)},
         [](const NetSession& s) {
             // 61 is not a multiple of 60 and is dropped, while 540 is 9 x 60 and stays.
             EXPECT_EQ(s.remoteHashes.count(61), 0u);
             EXPECT_EQ(s.remoteHashes.count(540), 1u);
         }},
        // Up to the bound a packet is read as written: the message at its start, the rest ignored.
        {"input padded to the longest packet read",
         {padded(inputBytes(42, 0x09), NetSession::maxPacketBytes)},
         [](const NetSession& s) { EXPECT_EQ(s.getRemoteInput(42), std::optional<std::uint8_t>(0x09)); }},
        {"hash padded to the longest packet read",
         {padded(hashBytes(480, 77), NetSession::maxPacketBytes)},
         [](const NetSession& s) { EXPECT_EQ(s.remoteHashes.count(480), 1u); }},
        // Beyond it the packet is dropped unread, and the link and the channel go on (the marker
        // behind it arrives); ENet itself takes it, as a packet it refused would never be
        // acknowledged and would hold up the channel until ENet's time-out.
        {"input one byte beyond the bound",
         {padded(inputBytes(43, 0x09), NetSession::maxPacketBytes + 1)},
         [](const NetSession& s) { EXPECT_FALSE(s.getRemoteInput(43)); }},
        {"2000-byte input",
         {padded(inputBytes(44, 0x09), 2000)},
         [](const NetSession& s) { EXPECT_FALSE(s.getRemoteInput(44)); }},
        {"input long enough to need fragments",
         {padded(inputBytes(45, 0x09), 5000)},
         [](const NetSession& s) { EXPECT_FALSE(s.getRemoteInput(45)); }},
        {"far-future ticks by the thousand", farFuture,
         [](const NetSession& s) {
             EXPECT_FALSE(s.getRemoteInput(1000));
             EXPECT_FALSE(s.getRemoteInput(1000000));
             EXPECT_EQ(s.remoteHashes.count(60000), 0u);
             // The two allowed are 480 and 540, kept from the rows above.
             EXPECT_LE(s.remoteHashes.size(), 2u);
         }},
        {"a flood of ticks", flood,
         [](const NetSession& s) {
             // Every tick of the window but the marker's, which the loop takes out again.
             EXPECT_EQ(s.remoteInputs.size(), NetSession::tickWindowAhead - 1);
             // The window starts at tick 0 here and holds ticks 0 to tickWindowAhead - 1, so this
             // is the first one outside it.
             EXPECT_FALSE(s.getRemoteInput(NetSession::tickWindowAhead));
         }},
        {"handshake sent to the host",
         {{1, 5, 0, 0, 0, 0, 0, 0, 0, 200}},
         [](const NetSession& s) {
             // Leaves only this lambda when it fails, but that is enough to keep the lines below
             // from reading an empty optional.
             ASSERT_TRUE(s.remoteHandshake);
             EXPECT_EQ(s.remoteHandshake->seed, 5u);
             EXPECT_EQ(s.remoteHandshake->startLevel, 200) << "stored as written";
         }},
    };
    // Raised before each use, so the 16 rows take ticks 101 to 116, clear of the ticks 40 to 50
    // that the single-input rows look up.
    std::uint32_t marker = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& packet : row.packets) {
            raw.send(packet);
        }
        // Channel 0 is ordered: once the marker is in, every packet before it was handled.
        raw.send(inputBytes(++marker, 0x11));
        // Compares the value and not just its presence: the flood already stores 0x02 at the
        // marker's tick 115, which would end the wait before the marker itself arrived.
        ASSERT_TRUE(raw.pumpUntil(session, [&] { return session.getRemoteInput(marker) == std::uint8_t{0x11}; }));
        session.remoteInputs.erase(marker);
        row.check(session);
        EXPECT_EQ(session.getState(), NetState::Connected);
    }
    EXPECT_LE(session.remoteInputs.size(), NetSession::tickWindowAhead);

    // Moving the window forgets what fell out of it.
    session.setCurrentTick(300);
    EXPECT_FALSE(session.getRemoteInput(299));
    EXPECT_TRUE(session.getRemoteInput(300));
    EXPECT_EQ(session.remoteHashes.count(540), 1u);
    // Tick 900 is past hash 540 and past every input the flood left, so both maps lose what they
    // held.
    session.setCurrentTick(900);
    EXPECT_EQ(session.remoteHashes.count(540), 0u);
    EXPECT_TRUE(session.remoteInputs.empty());

    // The session still talks to its peer.
    ASSERT_TRUE(session.sendInput(900, 0x08));
    // This input is the first message the session sends to the peer, so anything in received must
    // be it.
    ASSERT_TRUE(raw.pumpUntil(session, [&] { return !raw.received.empty(); }));
    EXPECT_EQ(raw.received.back(), inputBytes(900, 0x08));
}

TEST(NetSessionTest, APeerThatShutsDownIsSeenWithinASecond)
{
    NetSession host;
    NetSession client;
    ASSERT_TRUE(connectPair(host, client));
    const auto start = Clock::now();
    // The leaving side lingers until the peer confirms, so the peer is serviced meanwhile.
    std::thread leaving([&] { client.shutdown(); });
    const bool seen = pollUntil(
        {&host}, [&] { return host.getState() == NetState::Idle; }, 1000);
    // Must run on every path, as destroying a thread that is still joinable ends the program;
    // hence no ASSERT between its start and here.
    leaving.join();
    // Taken after the join, so it covers the whole linger and not just the moment the host
    // noticed.
    const auto elapsed = Clock::now() - start;
    EXPECT_TRUE(seen);
    EXPECT_LT(elapsed, std::chrono::milliseconds(1000)) << "the linger ends once the peer has confirmed";
    EXPECT_EQ(host.enetPeer, nullptr);
}

} // namespace
