#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text input of the screens with text fields, and the editing rules of those fields.

// Starts SDL text input (SDL2 has one text input for the focused window).
void startScreenTextInput();
// Stops it again; the options and profile screens both stop it when they are left.
void stopScreenTextInput();

// Appends typed or pasted text with its control characters removed (a field is stored in a
// line-based file). With a cap, the field keeps at most maxBytes bytes, cut at a code-point
// boundary; 0 means no cap.
void appendFieldText(std::string& field, std::string_view text, std::size_t maxBytes);

// Removes the last UTF-8 code point (its continuation bytes and its lead byte); nothing when empty.
void eraseLastCodePoint(std::string& field);
