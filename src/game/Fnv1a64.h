#pragma once

#include <cstdint>

// FNV-1a over a byte stream with the co-op checksum's own start value. Both peers of a
// network game compute it independently, so the constants are part of the protocol.
struct Fnv1a64
{
    static constexpr std::uint64_t start = 0x14650fb0739d0383ull;
    static constexpr std::uint64_t prime = 0x100000001b3ull;

    std::uint64_t value = start;

    void put(std::uint8_t byte) { value = (value ^ byte) * prime; }
};
