#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "net/EnetHandles.h"
#include "net/NetHandshake.h"
#include "net/NetMode.h"
#include "net/NetState.h"

// The transport of network co-op: one ENet connection between two copies of the game, one side
// listening (Host), one connecting (Client), carrying the handshake, one input byte per tick and
// a state hash every 60 ticks. It moves bytes, remembers what arrived and counts traffic; when to
// send what is the lockstep driver's. Main thread only; nothing blocks except the short linger of
// `shutdown` that lets the disconnect reach the peer.
class NetSession
{
public:
    // Peer messages are kept only for ticks in [current tick - hashKeepTicks (hashes only),
    // current tick + tickWindowAhead): honest peers are never more than a tick or two apart, and
    // a broken or hostile one cannot grow the maps.
    static constexpr std::uint32_t tickWindowAhead = 600;
    static constexpr std::uint32_t hashKeepTicks = 300;
    static constexpr std::uint32_t hashIntervalTicks = 60;
    static constexpr std::uint32_t noTick = 0xFFFFFFFFu;
    // ENet events handled by one poll; the rest waits for the next frame. A burst of thousands
    // of packets drains in a few frames at about 2 us a packet (bench/NetLockstepBench), while a
    // frame never spends more than a few ms on it.
    static constexpr int maxEventsPerPoll = 2048;
    // The longest packet read; a message is read from its start and the bytes after it are
    // ignored. The longest message is 13 bytes: a packet beyond this bound is dropped unread.
    static constexpr std::size_t maxPacketBytes = 1024;
    // What ENet may hold for the peer undelivered (out-of-order or not yet polled) before it
    // refuses more. An honest peer's backlog is a few kilobytes even on a lossy link.
    static constexpr std::size_t maxWaitingBytes = 4 * 1024 * 1024;
    // Undelivered bytes left after a poll that end the session: the peer sends faster than any
    // honest one, and letting ENet fill up would wedge the connection (see checkFlood).
    static constexpr std::size_t floodBytes = 1024 * 1024;

    NetSession();
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    bool host(const std::string& bind, std::uint16_t port);
    bool join(const std::string& remote, std::uint16_t port);
    void shutdown();
    void poll();

    bool sendHandshake(const NetHandshake& handshake);
    bool sendInput(std::uint32_t tick, std::uint8_t buttons);
    bool sendHash(std::uint32_t tick, std::uint64_t hash);

    std::optional<std::uint8_t> getRemoteInput(std::uint32_t tick) const;
    std::optional<std::uint64_t> takeRemoteHash(std::uint32_t tick);

    // The next tick the driver simulates: moves the window of accepted ticks and forgets the
    // messages that fell out of it.
    void setCurrentTick(std::uint32_t tick);

    // Takes the bytes of one received packet (poll calls it for each; the fuzz target directly).
    void handlePacket(const std::uint8_t* data, std::size_t size);

    NetState getState() const { return state; }
    std::string getLastError() const { return lastError; }
    // The local UDP port (the one chosen by the system when hosting on port 0); 0 without a host.
    std::uint16_t localPort() const;
    // How long `shutdown` services a connected peer so that the disconnect reaches it.
    void setLingerMs(std::uint32_t ms) { lingerMs_ = ms; }

    NetMode mode = NetMode::None;
    NetState state = NetState::Idle;
    EnetHostPtr enetHost;
    ENetPeer* enetPeer = nullptr; // owned by the host
    std::string lastError;
    std::optional<NetHandshake> remoteHandshake;
    std::unordered_map<std::uint32_t, std::uint8_t> remoteInputs;
    std::unordered_map<std::uint32_t, std::uint64_t> remoteHashes;
    std::uint32_t sentInputs = 0;
    std::uint32_t recvInputs = 0;
    std::uint32_t sentHashes = 0;
    std::uint32_t recvHashes = 0;
    std::uint32_t sentHandshakes = 0;
    std::uint32_t recvHandshakes = 0;
    std::uint32_t lastRecvInputTick = noTick;
    std::uint32_t lastRecvHashTick = noTick;
    std::uint32_t lastStatsLogMs = 0;

private:
    bool ensureENet();
    void fail(const char* error);
    bool sendBytes(const std::uint8_t* data, std::size_t size);
    void lingerForDisconnect();
    void logStats();
    void checkFlood();
    bool inputTickAccepted(std::uint32_t tick) const;
    bool hashTickAccepted(std::uint32_t tick) const;

    std::uint32_t currentTick_ = 0;
    std::uint32_t lingerMs_ = 1000;
    bool loggedLongPacket_ = false;
};
