#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Stored strings are written raw into line-based files, so anything that could start a new line
// (or otherwise confuse a reader) is removed before it is kept.

// Longest player name kept, in bytes.
inline constexpr std::size_t kMaxNameBytes = 64;
// Longest account values kept, in bytes: far above what the sign-in service hands out, and well
// inside the longest line the settings reader accepts.
inline constexpr std::size_t kMaxTokenBytes = 16 * 1024;
inline constexpr std::size_t kMaxEmailBytes = 320;
inline constexpr std::size_t kMaxUserIdBytes = 256;

// Removes the ASCII control characters (0x00-0x1F and 0x7F).
std::string stripControlCharacters(std::string_view text);

// Cuts text to at most maxBytes bytes without splitting a UTF-8 sequence.
std::string truncateUtf8(std::string_view text, std::size_t maxBytes);

// A player name as it may be stored: control characters removed, at most kMaxNameBytes bytes.
std::string sanitizeName(std::string_view name);

// An access or refresh token as it may be stored: control characters removed; one longer than
// kMaxTokenBytes is dropped (empty), since a cut token is worth nothing and must not be sent.
std::string sanitizeToken(std::string_view token);

// Control characters removed, at most maxBytes bytes (e-mail address, user id).
std::string sanitizeField(std::string_view text, std::size_t maxBytes);
