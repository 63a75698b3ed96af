#pragma once

#include <string>

#include <SDL_pixels.h>

class TextPainter;
struct BoardLayout;

namespace GameRenderer {

// The text word-wrapped at white space, left-aligned from (x, y), each line with a shadow one
// unit down and right; lines are their height plus 4 apart. A word wider than maxWidth stands
// alone on its line.
void drawWrappedLines(TextPainter& text, const std::string& words, float x, float y, float maxWidth, float scale,
                      SDL_Color colour, SDL_Color shadow);

// The challenge mission log at the top of the well, wrapped to the well's width less a margin
// on each side, at its fade alpha; nothing for an empty text or at alpha 0 (the caller checks the
// game's mode).
void drawMissionLog(TextPainter& text, const std::string& missionText, float missionAlpha, const BoardLayout& layout);

// Between the mission log and the well's sides and top.
inline constexpr float kMissionLogMargin = 12.0f;

} // namespace GameRenderer
