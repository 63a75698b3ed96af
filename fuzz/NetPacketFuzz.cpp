// Feeds a network session a stream of arbitrary packets, as a broken or hostile peer could send
// them, with the game's tick moving on now and then. Whatever arrives, the session keeps only
// ticks inside its window, never a button bit beyond the seven used, hashes only on the 60-tick
// grid, and every message it reads encodes back to the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "net/NetInputBits.h"
#include "net/NetMessage.h"
#include "net/NetSession.h"

namespace {

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

void checkRoundTrip(const std::uint8_t* data, std::size_t size)
{
    if (const auto hs = decodeHandshake(data, size)) {
        check(std::memcmp(encodeHandshake(*hs).data(), data, netHandshakeBytes) == 0);
    }
    if (const auto in = decodeInput(data, size)) {
        check(std::memcmp(encodeInput(in->tick, in->buttons).data(), data, netInputBytes) == 0);
    }
    if (const auto h = decodeHash(data, size)) {
        check(std::memcmp(encodeHash(h->tick, h->hash).data(), data, netHashBytes) == 0);
    }
}

} // namespace

// The input is a series of packets, each a length byte and that many bytes (a length byte of 255
// moves the current tick by the next four bytes instead).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NetSession session;
    std::uint32_t tick = 0;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t length = data[at++];
        if (length == 255) {
            std::uint32_t step = 0;
            for (int i = 0; i < 4 && at < size; ++i) {
                step |= static_cast<std::uint32_t>(data[at++]) << (8 * i);
            }
            tick += step % 5000;
            session.setCurrentTick(tick);
            continue;
        }
        const std::size_t take = length < size - at ? length : size - at;
        checkRoundTrip(data + at, take);
        session.handlePacket(data + at, take);
        at += take;
    }
    check(session.remoteInputs.size() <= NetSession::tickWindowAhead);
    for (const auto& [t, buttons] : session.remoteInputs) {
        check((buttons & ~NetInputBits::used) == 0);
        check(t >= tick && std::uint64_t{t} < std::uint64_t{tick} + NetSession::tickWindowAhead);
    }
    for (const auto& [t, hash] : session.remoteHashes) {
        (void)hash;
        check(t % NetSession::hashIntervalTicks == 0);
        check(std::uint64_t{t} + NetSession::hashKeepTicks >= tick);
    }
    return 0;
}
