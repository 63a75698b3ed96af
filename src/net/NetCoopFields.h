#pragma once

#include <cstdint>
#include <memory>
#include <string>

class NetSession;

// The application's shared network co-op values and its transient message: part of the screens'
// context, and what the lockstep driver reads and writes (a test gives each driver its own).
struct NetCoopFields
{
    NetCoopFields();
    ~NetCoopFields();
    NetCoopFields(NetCoopFields&&) noexcept;
    NetCoopFields& operator=(NetCoopFields&&) noexcept;
    NetCoopFields(const NetCoopFields&) = delete;
    NetCoopFields& operator=(const NetCoopFields&) = delete;

    std::uint8_t netCoopActive = 0;
    std::uint8_t netIsHost = 0;
    std::uint8_t localIsLeft = 1;
    std::uint32_t netSeed = 0;
    std::uint32_t netTick = 0; // the next tick to simulate
    std::uint8_t pendingNetInput = 0;
    std::uint8_t netStalled = 0;
    std::uint8_t netDesync = 0;
    // Set by whoever starts a network game; the driver's first frame of that game resets its
    // bookkeeping and both players' move states, then clears it.
    std::uint8_t netNewGame = 0;
    std::string toast;
    double toastTimer = 0.0;
    std::unique_ptr<NetSession> netSession;
};
