/*
 * Packs the three lockstep messages into fixed-size byte arrays and reads them back. Encoders
 * write the type byte and then each field at a hard-coded offset; decoders run the packet through
 * isMessage first and then read the same offsets. A layout change must therefore be made in the
 * encoder, the decoder and the size constant together.
 */
#include "net/NetMessage.h"

namespace {

template <typename T> void putLe(std::uint8_t* out, T value)
{
    // Works byte by byte, so the host's endianness and alignment don't matter: 0x01020304 goes out
    // as 04 03 02 01.
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

template <typename T> T getLe(const std::uint8_t* in)
{
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Each byte is widened to T before the shift; as a plain int, a shift by 32 or more for
        // the 64-bit hash would be undefined.
        value = static_cast<T>(value | (static_cast<T>(in[i]) << (8 * i)));
    }
    return value;
}

bool isMessage(const std::uint8_t* data, std::size_t size, NetMessageType type, std::size_t bytes)
{
    // The size test precedes data[0], so an empty packet is never read.
    return data && size >= bytes && data[0] == static_cast<std::uint8_t>(type);
}

} // namespace

std::array<std::uint8_t, netHandshakeBytes> encodeHandshake(const NetHandshake& handshake)
{
    std::array<std::uint8_t, netHandshakeBytes> out{};
    out[0] = static_cast<std::uint8_t>(NetMessageType::Handshake);
    putLe(&out[1], handshake.seed);
    putLe(&out[5], handshake.startTick);
    out[9] = handshake.startLevel;
    return out;
}

std::array<std::uint8_t, netInputBytes> encodeInput(std::uint32_t tick, std::uint8_t buttons)
{
    std::array<std::uint8_t, netInputBytes> out{};
    out[0] = static_cast<std::uint8_t>(NetMessageType::Input);
    putLe(&out[1], tick);
    out[5] = buttons;
    return out;
}

std::array<std::uint8_t, netHashBytes> encodeHash(std::uint32_t tick, std::uint64_t hash)
{
    std::array<std::uint8_t, netHashBytes> out{};
    out[0] = static_cast<std::uint8_t>(NetMessageType::Hash);
    putLe(&out[1], tick);
    putLe(&out[5], hash);
    return out;
}

std::optional<NetHandshake> decodeHandshake(const std::uint8_t* data, std::size_t size)
{
    if (!isMessage(data, size, NetMessageType::Handshake, netHandshakeBytes)) {
        return std::nullopt;
    }
    return NetHandshake{getLe<std::uint32_t>(&data[1]), getLe<std::uint32_t>(&data[5]), data[9]};
}

std::optional<NetInputMessage> decodeInput(const std::uint8_t* data, std::size_t size)
{
    if (!isMessage(data, size, NetMessageType::Input, netInputBytes)) {
        return std::nullopt;
    }
    return NetInputMessage{getLe<std::uint32_t>(&data[1]), data[5]};
}

std::optional<NetHashMessage> decodeHash(const std::uint8_t* data, std::size_t size)
{
    if (!isMessage(data, size, NetMessageType::Hash, netHashBytes)) {
        return std::nullopt;
    }
    return NetHashMessage{getLe<std::uint32_t>(&data[1]), getLe<std::uint64_t>(&data[5])};
}
