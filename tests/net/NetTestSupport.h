#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <thread>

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

} // namespace nettest
