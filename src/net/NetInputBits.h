#pragma once

#include <cstdint>

// One player's input for one lockstep tick. Held bits are the key state when sampled; one-shot
// bits are the presses since the previous sample.
struct NetInputBits
{
    static constexpr std::uint8_t Left = 0x01;      // held
    static constexpr std::uint8_t Right = 0x02;     // held
    static constexpr std::uint8_t SoftDrop = 0x04;  // held
    static constexpr std::uint8_t RotateCW = 0x08;  // one-shot
    static constexpr std::uint8_t RotateCCW = 0x10; // one-shot
    static constexpr std::uint8_t HardDrop = 0x20;  // one-shot
    static constexpr std::uint8_t Hold = 0x40;      // one-shot
    // 0x80 is never set; a peer's byte is masked to these bits.
    static constexpr std::uint8_t used = 0x7F;
};
