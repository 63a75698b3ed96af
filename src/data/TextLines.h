#pragma once

#include <algorithm>
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

// The player's files are read whole and then split here, so that neither a file nor a line can
// grow without bound (a link to /dev/zero is one endless line).
inline constexpr std::size_t kMaxPlayerFileBytes = 1024 * 1024;
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

// Calls lineFn(std::string_view) for each line of text, without its line feed; the last line
// needs none. Lines longer than maxLineBytes are skipped. Returns the number skipped.
template <typename LineFn> std::size_t forEachLine(std::string_view text, std::size_t maxLineBytes, LineFn&& lineFn)
{
    std::size_t skipped = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (line.size() > maxLineBytes) {
            ++skipped;
        } else {
            lineFn(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return skipped;
}

// At most maxBytes bytes of `in`, read in modest pieces so that a short stream costs little.
inline std::string readAtMost(std::istream& in, std::size_t maxBytes)
{
    std::string text;
    char buffer[16 * 1024];
    while (text.size() < maxBytes && in) {
        const std::size_t want = std::min(sizeof buffer, maxBytes - text.size());
        in.read(buffer, static_cast<std::streamsize>(want));
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}
