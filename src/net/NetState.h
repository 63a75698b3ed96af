#pragma once

#include <cstdint>

// Where a network co-op connection stands; logged as "state=%d".
enum class NetState : std::int32_t
{
    Idle = 0,       // nothing open, or the peer disconnected
    Connecting = 1, // listening, or a connection attempt under way
    Connected = 2,
    Error = 3, // a set-up step failed; the session's last error says which
};
