#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <thread>
#include <vector>

#include "net/NetSession.h"

// Loopback helpers: every wait is bounded by a time limit and stops by itself.
namespace nettest {

using Clock = std::chrono::steady_clock;

template <typename Done> bool pollUntil(std::initializer_list<NetSession*> sessions, Done done, int limitMs = 3000)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < deadline) {
        for (NetSession* s : sessions) {
            s->poll();
        }
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Hosts on 127.0.0.1 at a port the system chooses, joins it, and waits until both are connected.
inline bool connectPair(NetSession& host, NetSession& client)
{
    if (!host.host("127.0.0.1", 0) || !client.join("127.0.0.1", host.localPort())) {
        return false;
    }
    return pollUntil({&host, &client}, [&] {
        return host.getState() == NetState::Connected && client.getState() == NetState::Connected;
    });
}

// A peer built by someone else runs ENet with its default limits, which let it send packets of
// any length: the session's own limits must not stop a test from sending what such a peer sends.
inline void liftSendLimits(NetSession& session)
{
    session.enetHost->maximumPacketSize = ENET_HOST_DEFAULT_MAXIMUM_PACKET_SIZE;
}

// Queues any bytes as one reliable packet on channel 0, as a hostile peer would; flush to send.
inline bool sendRaw(NetSession& session, const std::vector<std::uint8_t>& bytes)
{
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet || !session.enetPeer) {
        return false;
    }
    if (enet_peer_send(session.enetPeer, 0, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

} // namespace nettest
