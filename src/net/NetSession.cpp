/*
 * Runs one ENet connection between two machines: it opens or joins it, turns received packets into
 * per-tick inputs, hashes and a handshake, and sends the local ones. poll is the receiving path:
 * it takes ENet's events, and handlePacket decodes each payload and files it in maps keyed by
 * tick. The caller then looks ticks up with getRemoteInput and takeRemoteHash, and reports its
 * progress through setCurrentTick, which moves the window of ticks that are accepted and kept.
 * Failures end in the Error state with a text that lasts until the next shutdown, which host and
 * join also run first.
 */
#include "net/NetSession.h"

#include <SDL.h>

#include "net/NetInputBits.h"
#include "net/NetMessage.h"

namespace {

// Per-tick and per-second lines are written only when NEBULOCK_NET_LOG (a hint, so also the
// environment variable) starts with '1'.
bool netLogEnabled()
{
    // The hint is read at every call, so logging can be switched while a game runs; an unset hint
    // means off.
    const char* hint = SDL_GetHint("NEBULOCK_NET_LOG");
    return hint && hint[0] == '1';
}

// Bounds what ENet buffers for the peer. ENet's packet size limit stays at its default (what an
// ENet peer can send at most): a packet that ENet refuses is neither delivered nor acknowledged,
// so the sender repeats it and everything behind it on the channel waits for ENet's time-out.
// Long packets are dropped by handlePacket instead, and a peer that piles data up by checkFlood.
void limitHost(ENetHost* host)
{
    host->maximumPacketSize = ENET_HOST_DEFAULT_MAXIMUM_PACKET_SIZE;
    host->maximumWaitingData = NetSession::maxWaitingBytes;
}

bool enetInitialised = false; // process-wide: enet_initialize has succeeded

} // namespace

NetSession::NetSession() = default;

NetSession::~NetSession()
{
    shutdown();
}

// The flag is set only after a success, so a failed start is tried again at the next host or join.
bool NetSession::ensureENet()
{
    if (!enetInitialised) {
        if (enet_initialize() != 0) {
            fail("enet_initialize failed");
            return false;
        }
        enetInitialised = true;
    }
    return true;
}

// Records the failure without closing anything: a host or peer that is still open stays so until
// shutdown, which also wipes this text. A caller that wants to show the error copies it first, as
// NetLockstep::endOnNetworkFailure does.
void NetSession::fail(const char* error)
{
    lastError = error;
    state = NetState::Error;
}

bool NetSession::host(const std::string& bind, std::uint16_t port)
{
    // Must come before any fail call below, because shutdown clears lastError and sets the state
    // to Idle.
    shutdown();
    if (!ensureENet()) {
        return false;
    }
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET] host(bind='%s', port=%u)", bind.c_str(),
                static_cast<unsigned>(port));
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!bind.empty() && bind != "0.0.0.0" && enet_address_set_host(&address, bind.c_str()) != 0) {
        fail("enet_address_set_host (bind) failed");
        return false;
    }
    // One peer slot, so a second joiner cannot get in, and two channels; sendBytes uses only
    // channel 0. The zeros leave the bandwidth unlimited.
    enetHost.reset(enet_host_create(&address, 1, 2, 0, 0));
    if (!enetHost) {
        fail("enet_host_create (host) failed");
        return false;
    }
    limitHost(enetHost.get());
    mode = NetMode::Host;
    // Hosting stays in Connecting, with no peer, until poll sees the connect event.
    state = NetState::Connecting;
    return true;
}

bool NetSession::join(const std::string& remote, std::uint16_t port)
{
    shutdown();
    if (!ensureENet()) {
        return false;
    }
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET] join(remote='%s', port=%u)", remote.c_str(),
                static_cast<unsigned>(port));
    // A null address makes a host that accepts no incoming connections; it only serves the
    // outgoing one.
    enetHost.reset(enet_host_create(nullptr, 1, 2, 0, 0));
    if (!enetHost) {
        fail("enet_host_create (client) failed");
        return false;
    }
    limitHost(enetHost.get());
    ENetAddress address{};
    if (enet_address_set_host(&address, remote.c_str()) != 0) {
        fail("enet_address_set_host failed");
        return false;
    }
    address.port = port;
    ENetPeer* peer = enet_host_connect(enetHost.get(), &address, 2, 0);
    if (!peer) {
        fail("enet_host_connect failed");
        return false;
    }
    // The peer is kept before the connection stands, so that shutdown can cancel the attempt. ENet
    // refuses sends to it until it is connected, and sendBytes then returns false.
    enetPeer = peer;
    mode = NetMode::Client;
    state = NetState::Connecting;
    return true;
}

// Returns the object to its initial state and can be called at any time, also twice. With a
// connected peer it blocks for up to about lingerMs_ while the disconnect goes out.
void NetSession::shutdown()
{
    if (enetHost || enetPeer) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET] shutdown(mode=%d state=%d)", static_cast<int>(mode),
                    static_cast<int>(state));
    }
    remoteInputs.clear();
    remoteHashes.clear();
    remoteHandshake.reset();
    sentInputs = recvInputs = sentHashes = recvHashes = sentHandshakes = recvHandshakes = 0;
    lastRecvInputTick = noTick;
    lastRecvHashTick = noTick;
    lastStatsLogMs = 0;
    currentTick_ = 0;
    loggedLongPacket_ = false;
    if (enetPeer) {
        // A disconnect that is queued and then destroyed with the host never leaves the machine,
        // and the peer would wait for ENet's time-out (up to 30 s). Send what is still queued,
        // then the disconnect, and service the host until the peer confirms or the linger ends.
        const bool connected = enetPeer->state == ENET_PEER_STATE_CONNECTED;
        // The state had to be read before this call, which changes it. The "later" form lets
        // reliable packets already queued go first, such as the inputs of the last ticks that the
        // peer still has to run.
        enet_peer_disconnect_later(enetPeer, 0);
        if (enetHost) {
            enet_host_flush(enetHost.get());
        }
        if (connected && enetHost) {
            lingerForDisconnect();
        }
        // The peer lives in memory owned by the host, so the pointer is dropped before the host is
        // destroyed.
        enetPeer = nullptr;
    }
    enetHost.reset();
    mode = NetMode::None;
    state = NetState::Idle;
    lastError.clear();
}

void NetSession::lingerForDisconnect()
{
    const Uint64 deadline = SDL_GetTicks64() + lingerMs_;
    ENetEvent event;
    while (SDL_GetTicks64() < deadline) {
        // Waits at most 5 ms per call, so the deadline is checked often even when nothing arrives.
        const int got = enet_host_service(enetHost.get(), &event, 5);
        if (got < 0) {
            break;
        }
        if (got == 0) {
            continue;
        }
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            // Data that arrives now is of no use, but a received packet belongs to the receiver
            // and has to be freed.
            enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            return;
        }
    }
    // Reached on the deadline or a service error: one last unacknowledged notice is sent and the
    // peer is reset without waiting.
    enet_peer_disconnect_now(enetPeer, 0);
}

void NetSession::poll()
{
    if (!enetHost) {
        return;
    }
    ENetEvent event;
    // A timeout of 0 never waits, so this can run every frame. The event limit keeps a busy peer
    // from holding the frame; what is left over comes with the next poll.
    for (int handled = 0; handled < maxEventsPerPoll && enet_host_service(enetHost.get(), &event, 0) > 0; ++handled) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            enetPeer = event.peer;
            state = NetState::Connected;
            SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET] connected (mode=%d)", static_cast<int>(mode));
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            enetPeer = nullptr;
            // Inputs already received stay in the map, so NetLockstep can still run the ticks they
            // cover before it ends the game.
            state = NetState::Idle;
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[NET] disconnected");
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            // The holder frees the packet at the end of this case; handlePacket must therefore
            // copy what it keeps.
            const EnetPacketPtr packet{event.packet};
            if (packet) {
                handlePacket(packet->data, packet->dataLength);
            }
            break;
        }
        default:
            break;
        }
    }
    checkFlood();
    logStats();
}

void NetSession::checkFlood()
{
    // ENet counts out-of-order packets against its waiting limit, so a peer that fills it wedges
    // the connection for good: the packet that would let the others through is refused. End the
    // session long before that.
    if (state != NetState::Connected || !enetPeer || enetPeer->totalWaitingData < floodBytes) {
        return;
    }
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[NET] peer flooded the connection (%zu bytes undelivered)",
                enetPeer->totalWaitingData);
    // This form raises no disconnect event here, so the pointer must be cleared by hand.
    enet_peer_disconnect_now(enetPeer, 0);
    enetPeer = nullptr;
    fail("peer flooded the connection");
}

void NetSession::logStats()
{
    if (!netLogEnabled()) {
        return;
    }
    const Uint32 now = SDL_GetTicks();
    // Zero means no start time yet, so the first line comes a second after the first call.
    if (lastStatsLogMs == 0) {
        lastStatsLogMs = now;
    }
    // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967000 to 704
    // gives 1000.
    if (now - lastStatsLogMs >= 1000u) {
        lastStatsLogMs = now;
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION,
                    "[NET] stats: sent(in=%u hash=%u hs=%u) recv(in=%u hash=%u hs=%u) lastRecv(inTick=%u hashTick=%u) "
                    "state=%d",
                    sentInputs, sentHashes, sentHandshakes, recvInputs, recvHashes, recvHandshakes, lastRecvInputTick,
                    lastRecvHashTick, static_cast<int>(state));
    }
}

bool NetSession::inputTickAccepted(std::uint32_t tick) const
{
    // Accepts the current tick and those less than tickWindowAhead beyond it: at tick 100, 99 is
    // refused and 100 taken. The sum is made in 64 bits because in 32 it would wrap near the top
    // of the range and refuse valid ticks.
    return tick >= currentTick_ && std::uint64_t{tick} < std::uint64_t{currentTick_} + tickWindowAhead;
}

bool NetSession::hashTickAccepted(std::uint32_t tick) const
{
    // Unlike inputs, hashes of passed ticks are still wanted, since NetLockstep compares late ones
    // with those it kept. The keep time is added to the tick rather than subtracted from
    // currentTick_, which would wrap below zero early in a game.
    return tick % hashIntervalTicks == 0 && std::uint64_t{tick} + hashKeepTicks >= currentTick_ &&
           std::uint64_t{tick} < std::uint64_t{currentTick_} + tickWindowAhead;
}

void NetSession::handlePacket(const std::uint8_t* data, std::size_t size)
{
    if (!data || size == 0) {
        return;
    }
    if (size > maxPacketBytes) {
        if (!loggedLongPacket_) {
            loggedLongPacket_ = true;
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                        "[NET] dropped a %zu-byte packet (longer than %zu; further ones are dropped silently)", size,
                        maxPacketBytes);
        }
        return;
    }
    // Each decoder checks the type byte and the length, so at most one branch matches; a packet
    // that fits none is ignored.
    if (const auto handshake = decodeHandshake(data, size)) {
        remoteHandshake = *handshake;
        ++recvHandshakes;
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET] recvHandshake(seed=%u startTick=%u startLevel=%u)",
                    handshake->seed, handshake->startTick, static_cast<unsigned>(handshake->startLevel));
    } else if (const auto input = decodeInput(data, size)) {
        if (!inputTickAccepted(input->tick)) {
            return; // passed, or too far ahead to come from an honest peer
        }
        const std::uint8_t buttons = input->buttons & NetInputBits::used;
        // A second input for the same tick replaces the first.
        remoteInputs[input->tick] = buttons;
        ++recvInputs;
        lastRecvInputTick = input->tick;
        if (netLogEnabled() && input->tick % hashIntervalTicks == 0) {
            SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET] recvInput(tick=%u buttons=0x%02X)", input->tick,
                        static_cast<unsigned>(buttons));
        }
    } else if (const auto hash = decodeHash(data, size)) {
        if (!hashTickAccepted(hash->tick)) {
            return;
        }
        remoteHashes[hash->tick] = hash->hash;
        ++recvHashes;
        lastRecvHashTick = hash->tick;
        if (netLogEnabled()) {
            SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET] recvHash(tick=%u hash=%llu)", hash->tick,
                        static_cast<unsigned long long>(hash->hash));
        }
    }
}

void NetSession::setCurrentTick(std::uint32_t tick)
{
    currentTick_ = tick;
    // Together with the check on arrival, this keeps the input map to at most tickWindowAhead
    // entries. Inputs of ticks already run stay until this call, which NetLockstep makes at the
    // end of a frame.
    std::erase_if(remoteInputs, [this](const auto& entry) { return !inputTickAccepted(entry.first); });
    std::erase_if(remoteHashes, [this](const auto& entry) { return !hashTickAccepted(entry.first); });
}

// True means queued in order for reliable delivery, not that the peer has it.
bool NetSession::sendBytes(const std::uint8_t* data, std::size_t size)
{
    if (!enetPeer || !enetHost) {
        return false;
    }
    EnetPacketPtr packet{enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE)};
    if (!packet) {
        return false;
    }
    if (enet_peer_send(enetPeer, 0, packet.get()) != 0) {
        return false; // not queued: still ours to destroy
    }
    packet.release(); // queued: ENet frees it once delivered
    // Sends at once instead of waiting for the next poll, which would add up to a frame of delay
    // to each input.
    enet_host_flush(enetHost.get());
    return true;
}

bool NetSession::sendHandshake(const NetHandshake& handshake)
{
    // Only the host sets the seed, start tick and level; a client's call sends nothing and is not
    // counted.
    if (mode != NetMode::Host) {
        return false;
    }
    ++sentHandshakes;
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET] sendHandshake(seed=%u startTick=%u startLevel=%u)", handshake.seed,
                handshake.startTick, static_cast<unsigned>(handshake.startLevel));
    const auto bytes = encodeHandshake(handshake);
    return sendBytes(bytes.data(), bytes.size());
}

bool NetSession::sendInput(std::uint32_t tick, std::uint8_t buttons)
{
    // Counts attempts, so a send that fails is included in the statistics.
    ++sentInputs;
    if (netLogEnabled() && tick % hashIntervalTicks == 0) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET] sendInput(tick=%u buttons=0x%02X)", tick,
                    static_cast<unsigned>(buttons));
    }
    const auto bytes = encodeInput(tick, buttons);
    return sendBytes(bytes.data(), bytes.size());
}

bool NetSession::sendHash(std::uint32_t tick, std::uint64_t hash)
{
    ++sentHashes;
    if (netLogEnabled()) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[NET] sendHash(tick=%u hash=%llu)", tick,
                    static_cast<unsigned long long>(hash));
    }
    const auto bytes = encodeHash(tick, hash);
    return sendBytes(bytes.data(), bytes.size());
}

// An empty result means the byte has not come, which differs from 0, a tick with no keys. The
// entry stays, because NetLockstep may ask for the same tick twice in a frame.
std::optional<std::uint8_t> NetSession::getRemoteInput(std::uint32_t tick) const
{
    const auto it = remoteInputs.find(tick);
    if (it == remoteInputs.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::uint64_t> NetSession::takeRemoteHash(std::uint32_t tick)
{
    const auto it = remoteHashes.find(tick);
    if (it == remoteHashes.end()) {
        return std::nullopt;
    }
    const std::uint64_t hash = it->second;
    // Removed once read, so that each received hash is compared a single time.
    remoteHashes.erase(it);
    return hash;
}

std::uint16_t NetSession::localPort() const
{
    if (!enetHost) {
        return 0;
    }
    ENetAddress address{};
    // Asks the socket itself, so a host opened on port 0 gets the port that the system chose.
    if (enet_socket_get_address(enetHost->socket, &address) != 0) {
        return 0;
    }
    return address.port;
}
