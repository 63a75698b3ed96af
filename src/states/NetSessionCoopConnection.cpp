// The CO-OP panel's connection over the network session: what the set-up asks of it maps onto
// NetSession, and the session itself goes on to the game.

#include "states/NetSessionCoopConnection.h"

#include <utility>

#include "net/NetSession.h"

NetSessionCoopConnection::NetSessionCoopConnection() : session_(std::make_unique<NetSession>()) {}

NetSessionCoopConnection::~NetSessionCoopConnection() = default;

bool NetSessionCoopConnection::host(const std::string& bindAddress, std::uint16_t port)
{
    return session_ && session_->host(bindAddress, port);
}

bool NetSessionCoopConnection::join(const std::string& remoteAddress, std::uint16_t port)
{
    return session_ && session_->join(remoteAddress, port);
}

std::string NetSessionCoopConnection::lastError() const
{
    return session_ ? session_->getLastError() : std::string();
}

void NetSessionCoopConnection::poll()
{
    if (session_) {
        session_->poll();
    }
}

bool NetSessionCoopConnection::connected() const
{
    return session_ && session_->getState() == NetState::Connected;
}

bool NetSessionCoopConnection::closed() const
{
    // The peer disconnected, or an attempt to connect ended: the session is open but idle.
    return session_ && session_->mode != NetMode::None && session_->getState() == NetState::Idle;
}

bool NetSessionCoopConnection::failed() const
{
    // Set-up failures leave the session closed (mode None); this is an open one that failed.
    return session_ && session_->mode != NetMode::None && session_->getState() == NetState::Error;
}

bool NetSessionCoopConnection::sendHandshake(const Handshake& handshake)
{
    return session_ && session_->sendHandshake(handshake);
}

std::optional<CoopConnection::Handshake> NetSessionCoopConnection::takeHandshake()
{
    if (!session_ || !session_->remoteHandshake) {
        return std::nullopt;
    }
    const NetHandshake received = *session_->remoteHandshake;
    session_->remoteHandshake.reset();
    return received;
}

void NetSessionCoopConnection::shutdown()
{
    if (session_) {
        session_->shutdown();
    }
}

std::unique_ptr<NetSession> NetSessionCoopConnection::releaseSession()
{
    return std::move(session_);
}

std::uint16_t NetSessionCoopConnection::localPort() const
{
    return session_ ? session_->localPort() : 0;
}

std::unique_ptr<CoopConnection> makeCoopConnection()
{
    return std::make_unique<NetSessionCoopConnection>();
}
