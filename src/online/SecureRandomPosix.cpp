/*
 * Fills a buffer from getentropy piece by piece and spells it as hex; one failed piece discards
 * the whole result, so partly random text is not returned.
 */
#include <algorithm>
#include <vector>

#include <unistd.h>

#include "online/SecureRandom.h"

std::string secureRandomHex(std::size_t bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::vector<unsigned char> raw(bytes);
    for (std::size_t done = 0; done < bytes;) {
        const std::size_t chunk = std::min<std::size_t>(bytes - done, 256); // getentropy's limit
        if (::getentropy(raw.data() + done, chunk) != 0) {
            return {};
        }
        done += chunk;
    }
    std::string hex;
    hex.reserve(bytes * 2);
    for (const unsigned char b : raw) {
        // High half first: the byte 0xA7 becomes "a7".
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0xF];
    }
    return hex;
}
