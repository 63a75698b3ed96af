#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "game/CoopMoveState.h"
#include "net/NetInput.h"
#include "net/NetSession.h"
#include "net/NetTickAccumulator.h"

class CoopGame;
class Game;
struct NetCoopFields;

// What one driver works on. The application passes its own context, models and keyboard; a test
// passes a set of its own per driver, so that two drivers play each other in one process.
struct NetLockstepLinks
{
    NetCoopFields* net = nullptr;
    Game* game = nullptr; // its pause flag pauses the co-op game (the pause key, the quit dialog, a desync)
    CoopGame* coop = nullptr;
    std::array<CoopMoveState, 2>* moves = nullptr;
    std::function<std::uint8_t()> sampleLocalInput; // the local player's byte for the next tick
    NetSoundHook playSound;
    std::function<void()> backToMenu;                         // the switch of the error path
    std::function<void(std::uint32_t, std::uint64_t)> onHash; // every hash tick: tick, local hash
};

// Keeps the two machines of a network co-op game in step: fixed ticks of 1000 / 60 ms, one input
// byte sent per tick, a tick run only once the peer's byte for it is there (a stall otherwise),
// both bytes applied in player order, and every 60 ticks the model's hash exchanged and compared.
class NetLockstep
{
public:
    // The session keeps only hashes on this grid.
    static constexpr std::uint32_t hashIntervalTicks = NetSession::hashIntervalTicks;
    static constexpr std::uint32_t noTick = NetSession::noTick;
    static constexpr double desyncToastMs = 8000.0;
    static constexpr double lostToastMs = 6000.0;
    // Local hashes kept for a peer's hash that arrives after this side passed the tick.
    static constexpr std::size_t keptHashes = 4;

    explicit NetLockstep(NetLockstepLinks links);

    // One frame of a network game, dtMs being the frame's time. False when the network failed:
    // the game has ended, the switch to the menu is made and the rest of the frame is skipped.
    bool frame(double dtMs);

    // Ticks from this one on are not run, as if the peer's bytes never came (the headless
    // program and the tests end a game at a fixed tick).
    void stopAt(std::uint32_t tick) { stopTick_ = tick; }

    struct Counters
    {
        std::uint64_t frames = 0;        // frames that ran the lockstep (not paused)
        std::uint64_t stalledFrames = 0; // of those, frames that waited for the peer and ran no tick
        std::uint64_t ticks = 0;
    };
    const Counters& counters() const { return counters_; }
    const NetTickAccumulator& accumulator() const { return accumulator_; }

    std::uint32_t netLastSentTick = noTick;
    std::uint8_t netLastSentInput = 0;
    std::uint32_t netLastHashedTick = noTick;

private:
    struct KeptHash
    {
        std::uint32_t tick = 0;
        std::uint64_t hash = 0;
        bool open = false; // not yet compared with the peer's
    };

    void startGame();
    void runTicks(NetSession& session);
    void hashTick(NetSession& session, std::uint32_t tick);
    void compareLateHashes(NetSession& session);
    void compare(std::uint32_t tick, std::uint64_t local, std::uint64_t remote);
    void endOnNetworkFailure(NetSession& session);
    const char* tag() const;

    NetLockstepLinks links_;
    NetTickAccumulator accumulator_;
    std::array<KeptHash, keptHashes> kept_{};
    std::size_t nextKept_ = 0;
    Counters counters_;
    std::uint32_t stopTick_ = noTick;
};
