/*
 * Cleans text for storage by removing control bytes first and limiting the length second, so
 * removed bytes do not count towards the limit.
 */
#include "data/TextSanitize.h"

std::string stripControlCharacters(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the test below,
        // losing all non-ASCII letters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out.push_back(c);
        }
    }
    return out;
}

std::string truncateUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    // "aé" is 3 bytes; with a limit of 2, text[2] continues the é, so the cut moves to 1 and
    // leaves "a".
    std::size_t cut = maxBytes;
    // text[cut] is the first byte dropped: while it continues a sequence, drop that sequence too.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut));
}

std::string sanitizeName(std::string_view name)
{
    return truncateUtf8(stripControlCharacters(name), kMaxNameBytes);
}

std::string sanitizeToken(std::string_view token)
{
    std::string clean = stripControlCharacters(token);
    if (clean.size() > kMaxTokenBytes) {
        clean.clear();
    }
    return clean;
}

std::string sanitizeField(std::string_view text, std::size_t maxBytes)
{
    return truncateUtf8(stripControlCharacters(text), maxBytes);
}
