#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/NetHandshake.h"

class NetSession;

// What the CO-OP panel needs of a network connection while it sets a game up: listen or
// connect, poll once per frame, send or receive the one handshake, and hand the session over to
// the game when it starts. The network session is plugged in behind it (makeCoopConnection);
// tests use their own.
class CoopConnection
{
public:
    using Handshake = NetHandshake;

    virtual ~CoopConnection() = default;

    // Listen for one peer on bindAddress; false with lastError() on failure.
    virtual bool host(const std::string& bindAddress, std::uint16_t port) = 0;
    // Connect to a host; false with lastError() on failure.
    virtual bool join(const std::string& remoteAddress, std::uint16_t port) = 0;
    virtual std::string lastError() const = 0;
    // Services the connection without waiting.
    virtual void poll() = 0;
    virtual bool connected() const = 0;
    // The connection was open and has ended (the peer left, or the attempt to connect failed).
    virtual bool closed() const { return false; }
    // The connection was open and has ended with an error (lastError() says which), such as a
    // peer sending more than any honest one.
    virtual bool failed() const { return false; }
    virtual bool sendHandshake(const Handshake& handshake) = 0;
    // The handshake received from the host, cleared on the connection; none yet: empty.
    virtual std::optional<Handshake> takeHandshake() = 0;
    // Closes everything; also run before the connection is destroyed.
    virtual void shutdown() = 0;
    // The session the game goes on with (StateContext::netSession); null when there is none.
    // Afterwards the connection holds nothing and is destroyed without a shutdown.
    virtual std::unique_ptr<NetSession> releaseSession() = 0;
};

using CoopConnectionFactory = std::function<std::unique_ptr<CoopConnection>()>;

// A new connection of the kind this build plays network co-op with.
std::unique_ptr<CoopConnection> makeCoopConnection();
