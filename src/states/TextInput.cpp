/*
 * Edits text fields held as UTF-8 strings and switches SDL text input on and off.
 */
#include "states/TextInput.h"

#include <SDL.h>

#include "data/TextSanitize.h"

void startScreenTextInput()
{
    SDL_StartTextInput();
}

void stopScreenTextInput()
{
    SDL_StopTextInput();
}

void appendFieldText(std::string& field, std::string_view text, std::size_t maxBytes)
{
    field += stripControlCharacters(text);
    if (maxBytes > 0 && field.size() > maxBytes) {
        field = truncateUtf8(field, maxBytes);
    }
}

void eraseLastCodePoint(std::string& field)
{
    // Continuation bytes match 10xxxxxx: for C3 A9 the loop drops A9, then the step below drops
    // C3.
    while (!field.empty() && (static_cast<unsigned char>(field.back()) & 0xC0) == 0x80) {
        field.pop_back();
    }
    if (!field.empty()) {
        field.pop_back();
    }
}
