#pragma once

#include <string>
#include <vector>

class Font;

// The text broken at spaces into lines no wider than maxWidth at scale, measured with the font; a
// word wider than maxWidth stands alone on its line. Without a font the text is one line.
std::vector<std::string> wrapText(Font* font, const std::string& text, float scale, float maxWidth);
