/*
 * Recognises an image format by its leading bytes and reads the declared width and height, at
 * fixed offsets or, for JPEG, by walking the segments. The byte helpers do not check bounds, so
 * each format reader calls has before using them. Sizes are passed on as declared, without judging
 * them; comparing them with a limit is the caller's part.
 */
#include "graphics/ImageHeader.h"

#include <cstdlib>

namespace {

// Without the cast, a byte such as 0xFF would widen to 0xFFFFFFFF where char is signed and spoil
// the shifts and ORs built on it.
std::uint32_t byteAt(std::string_view b, std::size_t i)
{
    return static_cast<unsigned char>(b[i]);
}

bool has(std::string_view b, std::size_t offset, std::size_t count)
{
    return b.size() >= offset + count;
}

// Bytes 0x01 0x2C give 0x012C, which is 300; le16 gets 300 from 0x2C 0x01.
std::uint32_t be16(std::string_view b, std::size_t i)
{
    return byteAt(b, i) << 8 | byteAt(b, i + 1);
}

std::uint32_t be32(std::string_view b, std::size_t i)
{
    return be16(b, i) << 16 | be16(b, i + 2);
}

std::uint32_t le16(std::string_view b, std::size_t i)
{
    return byteAt(b, i) | byteAt(b, i + 1) << 8;
}

std::uint32_t le24(std::string_view b, std::size_t i)
{
    return le16(b, i) | byteAt(b, i + 2) << 16;
}

std::uint32_t le32(std::string_view b, std::size_t i)
{
    return le16(b, i) | le16(b, i + 2) << 16;
}

std::optional<ImageSize> png(std::string_view b)
{
    // The 8-byte signature and a 4-byte chunk length precede the type at 12; width and height
    // follow at 16 and 20, ending at byte 24.
    if (!has(b, 0, 24) || b.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    return ImageSize{be32(b, 16), be32(b, 20)};
}

// The frame header (SOFn) holds the size; the segments before it are skipped by their lengths.
std::optional<ImageSize> jpeg(std::string_view b)
{
    // Skips the start marker FF D8, which declaredImageSize has already matched.
    std::size_t at = 2;
    while (has(b, at, 4)) {
        if (byteAt(b, at) != 0xFF) {
            return std::nullopt;
        }
        const std::uint32_t marker = byteAt(b, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // no length follows
            at += 2;
            continue;
        }
        const std::uint32_t length = be16(b, at + 2);
        // C4, C8 and CC lie in the range but are not frame headers.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (!has(b, at + 4, 5)) {
                return std::nullopt;
            }
            // One byte of sample precision follows the length, then the height comes before the
            // width.
            return ImageSize{be16(b, at + 7), be16(b, at + 5)};
        }
        if (marker == 0xD9 || marker == 0xDA || length < 2) { // end or scan data before any frame
            return std::nullopt;
        }
        // The length counts its own two bytes but not the marker's, hence the 2: a segment at 20
        // with length 16 leads to 38.
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<ImageSize> webp(std::string_view b)
{
    if (!has(b, 0, 30) || b.substr(8, 4) != "WEBP") {
        return std::nullopt;
    }
    const std::string_view chunk = b.substr(12, 4);
    if (chunk == "VP8 ") {
        // The low 14 bits hold the size; the upper two are a scaling hint.
        return ImageSize{le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF};
    }
    if (chunk == "VP8L") {
        const std::uint32_t bits = le32(b, 21);
        // Each side is stored less one in 14 bits, width lowest: a stored 799 means 800.
        return ImageSize{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (chunk == "VP8X") {
        return ImageSize{le24(b, 24) + std::int64_t{1}, le24(b, 27) + std::int64_t{1}};
    }
    return std::nullopt;
}

std::optional<ImageSize> bmp(std::string_view b)
{
    if (!has(b, 0, 26)) {
        return std::nullopt;
    }
    if (le32(b, 14) == 12) { // the old OS/2 header has 16-bit sizes
        return ImageSize{le16(b, 18), le16(b, 20)};
    }
    // The height is negative for rows stored top-down.
    const auto width = static_cast<std::int32_t>(le32(b, 18));
    const auto height = static_cast<std::int32_t>(le32(b, 22));
    // Working in 64 bits, llabs can negate even -2147483648.
    return ImageSize{std::llabs(width), std::llabs(height)};
}

std::optional<ImageSize> gif(std::string_view b)
{
    if (!has(b, 0, 10)) {
        return std::nullopt;
    }
    return ImageSize{le16(b, 6), le16(b, 8)};
}

} // namespace

std::optional<ImageSize> declaredImageSize(std::string_view b)
{
    // substr shortens to what is there, so short or empty input fails the comparisons without
    // reading past the end.
    if (b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8)) {
        return png(b);
    }
    if (has(b, 0, 3) && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8 && byteAt(b, 2) == 0xFF) {
        return jpeg(b);
    }
    if (b.substr(0, 4) == "RIFF") {
        return webp(b);
    }
    if (b.substr(0, 2) == "BM") {
        return bmp(b);
    }
    if (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a") {
        return gif(b);
    }
    return std::nullopt;
}
