#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Stored strings are written raw into line-based files, so anything that could start a new line
// (or otherwise confuse a reader) is removed before it is kept.

// Longest player name kept, in bytes.
inline constexpr std::size_t kMaxNameBytes = 64;

// Removes the ASCII control characters (0x00-0x1F and 0x7F).
std::string stripControlCharacters(std::string_view text);

// Cuts text to at most maxBytes bytes without splitting a UTF-8 sequence.
std::string truncateUtf8(std::string_view text, std::size_t maxBytes);

// A player name as it may be stored: control characters removed, at most kMaxNameBytes bytes.
std::string sanitizeName(std::string_view name);
