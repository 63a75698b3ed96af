/*
 * Edits the typed address and turns it into one that can be used for a connection. Typing goes
 * through append and erase unchecked; only connectAddress trims the text and applies the strict
 * IPv4 test.
 */
#include "states/CoopAddressField.h"

#include "states/TextInput.h"

namespace CoopAddressField {

namespace {

// Compares characters directly because std::isspace is undefined for negative char values, which
// UTF-8 bytes can be.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Only narrows the view, so the result points into the caller's text and is valid no longer than
// that.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

void append(std::string& field, std::string_view text)
{
    if (field.size() < limit) {
        appendFieldText(field, text, 0);
    }
}

void erase(std::string& field)
{
    eraseLastCodePoint(field);
}

bool isNumericIPv4(std::string_view text)
{
    int parts = 0;
    std::size_t i = 0;
    while (parts < 4) {
        int value = 0;
        int digits = 0;
        const bool leadingZero = i + 1 < text.size() && text[i] == '0' && text[i + 1] >= '0' && text[i + 1] <= '9';
        if (leadingZero) {
            return false; // "010" would read as octal to some parsers
        }
        // Stopping at four digits keeps value at 9999 or less, so a long run cannot overflow;
        // "1234" then fails the digits > 3 test.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + (text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 3 || value > 255) {
            return false;
        }
        ++parts;
        if (parts < 4) {
            if (i >= text.size() || text[i] != '.') {
                return false;
            }
            ++i;
        }
    }
    // Text left after the fourth part fails here, such as the ".5" in "1.2.3.4.5".
    return i == text.size();
}

std::optional<std::string> connectAddress(const std::string& field, bool joining)
{
    const std::string_view text = trimmed(field);
    if (text.empty()) {
        // An empty bind field listens on every interface, as "0.0.0.0" does.
        return std::string(joining ? "127.0.0.1" : "0.0.0.0");
    }
    if (!isNumericIPv4(text)) {
        return std::nullopt;
    }
    return std::string(text);
}

} // namespace CoopAddressField
