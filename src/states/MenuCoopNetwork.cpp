// The main menu's network co-op set-up: starting a connection from the typed address, and the
// step run by every render while connecting, which sends or takes the handshake and then starts
// the network game.

#include <random>
#include <string>

#include <SDL.h>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "game/CoopGame.h"
#include "game/Game.h"
#include "net/NetSession.h"
#include "states/CoopAddressField.h"
#include "states/MenuState.h"

namespace {

constexpr const char* kBadAddress = "NOT AN IPv4 ADDRESS: TYPE FOUR NUMBERS, E.G. 192.168.1.20";

} // namespace

void MenuState::dropPendingSession()
{
    if (pendingSession) {
        pendingSession->shutdown();
        pendingSession.reset();
    }
}

void MenuState::startConnection()
{
    const bool host = netRole == NetRoleHost;
    // Numbers only: a host name would block the frame on its lookup.
    const std::optional<std::string> address = CoopAddressField::connectAddress(typedAddress(), !host);
    if (!address) {
        status = kBadAddress; // still typing: the field stays open for a fix
        return;
    }
    handshakeDone = false;
    status.clear();
    dropPendingSession();
    pendingSession = connectionFactory ? connectionFactory() : nullptr;

    bool started = false;
    if (host) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP] HOST start bind=%s port=%u", address->c_str(),
                    static_cast<unsigned>(port));
        started = pendingSession && pendingSession->host(*address, port);
        status = started ? "WAITING FOR PLAYER..."
                         : "HOST FAILED: " + (pendingSession ? pendingSession->lastError() : std::string("no network"));
    } else {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP] JOIN start remote=%s port=%u", address->c_str(),
                    static_cast<unsigned>(port));
        started = pendingSession && pendingSession->join(*address, port);
        status = started ? "CONNECTING..."
                         : "JOIN FAILED: " + (pendingSession ? pendingSession->lastError() : std::string("no network"));
    }
    setAddressTyping(false);
    if (started) {
        coopStep = CoopStepConnecting;
    } else {
        dropPendingSession();
        coopStep = CoopStepRole; // the failure line stays
    }
}

void MenuState::stepNetwork()
{
    if (!ctx || !(coopPanel.open || coopPanel.animating) || coopStep != CoopStepConnecting || !pendingSession) {
        return;
    }
    pendingSession->poll();
    if (pendingSession->failed()) {
        // The session ended the link itself (a peer that floods it): say so, as a game would.
        status = "NET ERROR: " + pendingSession->lastError();
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP] %s", status.c_str());
        dropPendingSession();
        coopStep = CoopStepRole;
        return;
    }
    if (netRole != NetRoleHost && pendingSession->closed()) {
        // Nobody answered, or the host left before its handshake: "CONNECTING..." would go on
        // reporting a connection that no longer exists.
        status = "JOIN FAILED: connection closed";
        dropPendingSession();
        coopStep = CoopStepRole;
        return;
    }
    if (!pendingSession->connected()) {
        return;
    }
    const int startLevel = ctx->startLevel ? *ctx->startLevel : 0;
    if (netRole == NetRoleHost) {
        if (!handshakeDone) {
            std::uint32_t seed = seedSource ? seedSource() : std::random_device{}();
            if (seed == 0) {
                seed = 1; // 0 means "no seed" to the model
            }
            const auto level = static_cast<std::uint8_t>(startLevel & 0xFF);
            if (pendingSession->sendHandshake({seed, 0, level})) {
                handshakeDone = true;
                ctx->netSeed = seed;
                status = "CONNECTED";
                SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP] HOST handshake sent seed=%u level=%u", seed,
                            static_cast<unsigned>(level));
            } else {
                status = "HANDSHAKE FAILED"; // tried again next frame
            }
        }
    } else if (const std::optional<CoopConnection::Handshake> hs = pendingSession->takeHandshake()) {
        if (!hs->startLevelPlayable()) {
            // Any other level than the host's would desync at the first hash: refuse the game.
            status = "NET ERROR: host's start level " + std::to_string(hs->startLevel) + " is beyond " +
                     std::to_string(NetHandshake::maxStartLevel);
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP] CLIENT handshake refused: %s", status.c_str());
            dropPendingSession();
            coopStep = CoopStepRole;
            return;
        }
        status = "CONNECTED";
        handshakeDone = true;
        ctx->netSeed = hs->seed;
        const int level = hs->startLevel;
        if (ctx->startLevel) {
            *ctx->startLevel = level;
        }
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP] CLIENT handshake recv seed=%u level=%u", hs->seed,
                    static_cast<unsigned>(level));
    } else {
        status = "CONNECTED - WAITING FOR HOST...";
    }
    if (handshakeDone) {
        startNetworkGame();
    }
}

void MenuState::startNetworkGame()
{
    const bool host = netRole == NetRoleHost;
    const int startLevel = ctx->startLevel ? *ctx->startLevel : 0;
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP] START gameplay (role=%s localIsLeft=%d seed=%u level=%u)",
                host ? "HOST" : "CLIENT", host ? 1 : 0, ctx->netSeed, static_cast<unsigned>(startLevel));

    ctx->netSession.reset(); // a session left from an earlier game shuts down as it goes
    ctx->netCoopActive = 1;
    ctx->netIsHost = host ? 1 : 0;
    ctx->localIsLeft = host ? 1 : 0;
    ctx->netTick = 0;
    ctx->pendingNetInput = 0;
    ctx->netDesync = 0;
    ctx->netStalled = 0;
    ctx->netNewGame = 1; // the lockstep starts this game from fresh bookkeeping and move states

    const std::uint32_t seed = ctx->netSeed != 0 ? ctx->netSeed : 1;
    const auto level = static_cast<std::uint8_t>(startLevel & 0xFF);
    if (ctx->coopVsComputer) {
        *ctx->coopVsComputer = false;
    }
    if (ctx->game) {
        ctx->game->setMode(GameMode::Cooperate);
        ctx->game->reset(startLevel);
    }
    if (ctx->coopGame) {
        ctx->coopGame->reset(level, seed);
    }
    // The game takes the session over; the set-up keeps nothing to shut down.
    ctx->netSession = pendingSession->releaseSession();
    pendingSession.reset();

    if (coopPanel.idle()) {
        coopPanel.startClosing();
        cardsDrawn = false;
        setAddressTyping(false);
        handshakeDone = false;
        status.clear();
        coopStep = CoopStepCards;
    }
    if (ctx->countdownActive) {
        *ctx->countdownActive = false;
    }
    if (ctx->countdownPending) {
        *ctx->countdownPending = false;
    }
    if (ctx->game && ctx->game->isPaused()) {
        ctx->game->setPaused(false); // the paused time is accounted there
    }
    if (ctx->stateManager) {
        ctx->stateManager->setState(AppState::Playing); // no fade, no countdown
    } else if (ctx->startPlayTransition) {
        ctx->startPlayTransition();
    }
}
