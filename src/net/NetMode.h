#pragma once

#include <cstdint>

// Which side of a network co-op connection this machine is; logged as "mode=%d".
enum class NetMode : std::int32_t
{
    None = 0,
    Host = 1,
    Client = 2,
};
