#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "net/NetHandshake.h"

// The three messages of network co-op. Each is one ENet packet: a type byte, then little-endian
// fields with no gaps. There is no length or version field, so the layout is the protocol.
enum class NetMessageType : std::uint8_t
{
    Handshake = 1,
    Input = 2,
    Hash = 3,
};

inline constexpr std::size_t netHandshakeBytes = 10;
inline constexpr std::size_t netInputBytes = 6;
inline constexpr std::size_t netHashBytes = 13;

struct NetInputMessage
{
    std::uint32_t tick = 0;
    std::uint8_t buttons = 0;
};

struct NetHashMessage
{
    std::uint32_t tick = 0;
    std::uint64_t hash = 0;
};

std::array<std::uint8_t, netHandshakeBytes> encodeHandshake(const NetHandshake& handshake);
std::array<std::uint8_t, netInputBytes> encodeInput(std::uint32_t tick, std::uint8_t buttons);
std::array<std::uint8_t, netHashBytes> encodeHash(std::uint32_t tick, std::uint64_t hash);

// Each reads its message from the start of a packet: nothing when the type differs or the packet
// is shorter than the message; bytes beyond the message are ignored.
std::optional<NetHandshake> decodeHandshake(const std::uint8_t* data, std::size_t size);
std::optional<NetInputMessage> decodeInput(const std::uint8_t* data, std::size_t size);
std::optional<NetHashMessage> decodeHash(const std::uint8_t* data, std::size_t size);
