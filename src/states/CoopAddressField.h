#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The address typed on the CO-OP panel: a host's bind address or a joiner's server address.
namespace CoopAddressField {

// Text is taken only while the field holds fewer than this many bytes; an event that starts
// below it is appended whole.
inline constexpr std::size_t limit = 64;

// One text-input event appended (control characters removed) when the field is below the limit.
void append(std::string& field, std::string_view text);
// BACKSPACE: the last character goes; nothing when empty.
void erase(std::string& field);

// Whether text is a dotted IPv4 address of four decimal parts 0..255 without leading zeros (no
// names, no shorthand).
bool isNumericIPv4(std::string_view text);

// The address to connect with: the field without surrounding white space, "127.0.0.1" for an
// empty joiner's field, "0.0.0.0" (every interface) for an empty bind field; none when that is not a numeric IPv4
// address. Only numbers are taken, so starting a connection never waits on a name lookup.
std::optional<std::string> connectAddress(const std::string& field, bool joining);

} // namespace CoopAddressField
