#include "net/NetLockstep.h"

#include <string>
#include <utility>

#include <SDL.h>

#include "game/CoopGame.h"
#include "game/Game.h"
#include "net/NetCoopFields.h"
#include "net/NetInputBits.h"
#include "net/NetSession.h"

NetLockstep::NetLockstep(NetLockstepLinks links) : links_(std::move(links)) {}

const char* NetLockstep::tag() const
{
    return links_.net->netIsHost ? "HOST" : "CLIENT";
}

bool NetLockstep::frame(double dtMs)
{
    NetCoopFields& net = *links_.net;
    if (!net.netCoopActive || !net.netSession) {
        return true;
    }
    if (net.netNewGame) {
        startGame();
    }
    NetSession& session = *net.netSession;
    if (links_.game->isPaused()) {
        // Only this machine is paused (or both, after a desync): touching the model or the move
        // states here would make the two copies differ, so the session is merely kept alive.
        session.poll();
        net.netStalled = 0;
        return true;
    }
    session.poll();
    const NetState state = session.getState();
    // A peer that left may still have sent the bytes of the ticks up to its end (a game over it
    // reached): those ticks run before the game ends here.
    if (state == NetState::Error || (state == NetState::Idle && !session.getRemoteInput(net.netTick))) {
        endOnNetworkFailure(session);
        return false;
    }
    ++counters_.frames;
    accumulator_.beginFrame(dtMs);
    compareLateHashes(session);
    if (!links_.game->isPaused()) {
        runTicks(session);
    }
    session.setCurrentTick(net.netTick);
    return true;
}

void NetLockstep::startGame()
{
    NetCoopFields& net = *links_.net;
    net.netNewGame = 0;
    net.netStalled = 0;
    accumulator_.reset();
    netLastSentTick = noTick;
    netLastHashedTick = noTick;
    netLastSentInput = 0;
    kept_ = {};
    nextKept_ = 0;
    counters_ = {};
    // Held moves of the last game would shift the first pieces on one machine only.
    for (CoopMoveState& moves : *links_.moves) {
        clearHeldMove(moves);
    }
    // Rows leave the board a fixed number of ticks after their lock on both machines, not when
    // each machine's animation ends.
    links_.coop->lineClearDelayTicks = CoopGame::lineClearTicks;
    if (net.netSession) {
        net.netSession->setCurrentTick(net.netTick);
    }
}

void NetLockstep::runTicks(NetSession& session)
{
    NetCoopFields& net = *links_.net;
    CoopGame& coop = *links_.coop;
    const int localPlayer = net.localIsLeft ? 0 : 1;
    // A finished game runs no more ticks; the peer reaches the same end at the same tick.
    while (accumulator_.tickDue() && !coop.isGameOver() && net.netTick < stopTick_) {
        const std::uint32_t t = net.netTick;
        if (netLastSentTick != t) {
            netLastSentTick = t;
            netLastSentInput = links_.sampleLocalInput ? (links_.sampleLocalInput() & NetInputBits::used) : 0;
            if (!session.sendInput(t, netLastSentInput)) {
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP][%s] sendLocalInput failed (tick=%u)", tag(), t);
            }
        }
        const std::optional<std::uint8_t> remote = session.getRemoteInput(t);
        if (!remote) {
            // The accumulator keeps its time: the tick is tried again next frame. Waiting after a
            // tick has run this frame is the normal lead of the faster side; the game stands
            // still (and shows it) only when a frame runs no tick at all.
            if (accumulator_.ticksThisFrame() == 0) {
                if (!net.netStalled) {
                    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP][%s] STALL begin waitingForTick=%u", tag(), t);
                }
                net.netStalled = 1;
                ++counters_.stalledFrames;
            }
            return;
        }
        if (net.netStalled) {
            SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP][%s] STALL end atTick=%u", tag(), t);
            net.netStalled = 0;
        }
        std::array<std::uint8_t, 2> bytes{};
        bytes[static_cast<std::size_t>(localPlayer)] = netLastSentInput;
        bytes[static_cast<std::size_t>(1 - localPlayer)] = *remote;
        // Player order, not local first, on both machines.
        for (int player = 0; player < 2; ++player) {
            const auto i = static_cast<std::size_t>(player);
            applyNetInput(coop, player, bytes[i], (*links_.moves)[i], links_.playSound);
        }
        coop.update(netTickMs);
        coop.updateEffects(netTickMs);
        if (t % hashIntervalTicks == 0 && netLastHashedTick != t) {
            hashTick(session, t);
        }
        net.netTick = t + 1;
        accumulator_.consumeTick();
        ++counters_.ticks;
        if (links_.game->isPaused()) {
            return; // a desync: no further tick in this frame
        }
    }
}

void NetLockstep::hashTick(NetSession& session, std::uint32_t tick)
{
    netLastHashedTick = tick;
    const std::uint64_t local = links_.coop->stateHash();
    if (links_.onHash) {
        links_.onHash(tick, local);
    }
    if (!session.sendHash(tick, local)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP][%s] sendStateHash failed (tick=%u hash=0x%016llX)", tag(),
                    tick, static_cast<unsigned long long>(local));
    }
    if (const std::optional<std::uint64_t> remote = session.takeRemoteHash(tick)) {
        compare(tick, local, *remote);
        return;
    }
    // The peer has not reached this tick yet: compare when its hash comes, so that both sides
    // see a desync and not only the one that got there second.
    kept_[nextKept_] = KeptHash{tick, local, true};
    nextKept_ = (nextKept_ + 1) % kept_.size();
}

void NetLockstep::compareLateHashes(NetSession& session)
{
    for (KeptHash& kept : kept_) {
        if (!kept.open) {
            continue;
        }
        if (const std::optional<std::uint64_t> remote = session.takeRemoteHash(kept.tick)) {
            kept.open = false;
            compare(kept.tick, kept.hash, *remote);
            if (links_.game->isPaused()) {
                return;
            }
        }
    }
}

void NetLockstep::compare(std::uint32_t tick, std::uint64_t local, std::uint64_t remote)
{
    if (local == remote) {
        return;
    }
    NetCoopFields& net = *links_.net;
    net.netDesync = 1;
    net.toast = "NET DESYNC";
    net.toastTimer = desyncToastMs;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "[NET COOP][%s] DESYNC detected at tick=%u local=0x%016llX remote=0x%016llX", tag(), tick,
                 static_cast<unsigned long long>(local), static_cast<unsigned long long>(remote));
    links_.game->setPaused(true);
}

void NetLockstep::endOnNetworkFailure(NetSession& session)
{
    NetCoopFields& net = *links_.net;
    const std::string error = session.getLastError();
    const std::string message =
        session.getState() == NetState::Error && !error.empty() ? "NET ERROR: " + error : "NET DISCONNECTED";
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[NET COOP] %s", message.c_str());
    net.toast = message;
    net.toastTimer = lostToastMs;
    net.netCoopActive = 0;
    net.netStalled = 0;
    net.netDesync = 0;
    net.netTick = 0;
    net.pendingNetInput = 0;
    session.shutdown();
    net.netSession.reset();
    links_.game->setPaused(false);
    if (links_.backToMenu) {
        links_.backToMenu();
    }
}
