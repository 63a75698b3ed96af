#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "states/CoopConnection.h"

class NetSession;

// The connection the CO-OP panel makes in this build (makeCoopConnection): a NetSession, polled
// and handshaken by the set-up and then handed to the game.
class NetSessionCoopConnection final : public CoopConnection
{
public:
    NetSessionCoopConnection();
    ~NetSessionCoopConnection() override;

    bool host(const std::string& bindAddress, std::uint16_t port) override;
    bool join(const std::string& remoteAddress, std::uint16_t port) override;
    std::string lastError() const override;
    void poll() override;
    bool connected() const override;
    bool closed() const override;
    bool failed() const override;
    bool sendHandshake(const Handshake& handshake) override;
    std::optional<Handshake> takeHandshake() override;
    void shutdown() override;
    std::unique_ptr<NetSession> releaseSession() override;

    // The UDP port it listens or connects from (the system's choice when hosting on port 0).
    std::uint16_t localPort() const;

private:
    std::unique_ptr<NetSession> session_;
};
