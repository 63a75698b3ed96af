/*
 * Wraps text greedily, adding words to the current line until the next one would make it too wide.
 */
#include "states/TextWrap.h"

#include "graphics/Font.h"

std::vector<std::string> wrapText(Font* font, const std::string& text, float scale, float maxWidth)
{
    if (!font) {
        return {text};
    }
    std::vector<std::string> lines;
    std::string line;
    std::string gap; // the spaces before the next word, kept inside a line ("A    B")
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t wordEnd = text.find(' ', i);
        const std::string word = text.substr(i, wordEnd == std::string::npos ? std::string::npos : wordEnd - i);
        if (!word.empty()) {
            // The whole candidate line is measured, spaces included, rather than summing word
            // widths.
            const std::string candidate = line.empty() ? word : line + gap + word;
            int w = 0;
            int h = 0;
            font->measureText(candidate, scale, &w, &h);
            // An empty line takes its word whatever the width, so an overlong word cannot leave an
            // empty line before it.
            if (line.empty() || static_cast<float>(w) <= maxWidth) {
                line = candidate;
            } else {
                lines.push_back(line);
                line = word;
            }
            // Dropping the gap after a break too keeps those spaces off the start of the next
            // line.
            gap.clear();
        }
        if (wordEnd == std::string::npos) {
            break;
        }
        gap += ' ';
        i = wordEnd + 1;
    }
    // Empty or all-space text still yields one empty line.
    if (!line.empty() || lines.empty()) {
        lines.push_back(line);
    }
    return lines;
}
