// Stub: the connection the CO-OP panel gets while this build has no network session behind it.
// Hosting and joining fail with a line that says so; the network session replaces this file's
// makeCoopConnection with one that returns a connection over it.

#include <SDL_log.h>

#include "net/NetSession.h"
#include "states/CoopConnection.h"

namespace {

class UnavailableCoopConnection final : public CoopConnection
{
public:
    bool host(const std::string&, std::uint16_t) override { return fail(); }
    bool join(const std::string&, std::uint16_t) override { return fail(); }
    std::string lastError() const override { return "network co-op is not available in this build"; }
    void poll() override {}
    bool connected() const override { return false; }
    bool sendHandshake(const Handshake&) override { return false; }
    std::optional<Handshake> takeHandshake() override { return std::nullopt; }
    void shutdown() override {}
    std::unique_ptr<NetSession> releaseSession() override { return nullptr; }

private:
    bool fail() const
    {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP] %s", lastError().c_str());
        return false;
    }
};

} // namespace

std::unique_ptr<CoopConnection> makeCoopConnection()
{
    return std::make_unique<UnavailableCoopConnection>();
}
