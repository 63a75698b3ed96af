/*
 * Breaks a mission text into lines by measuring it word by word and paints them through a
 * TextPainter. drawMissionLog turns the fade value into two alphas and the well into a start point
 * and width, then leaves the wrapping and painting to drawWrappedLines.
 */
#include "view/MissionLogView.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "view/BoardLayout.h"
#include "view/TextPainter.h"

namespace GameRenderer {

void drawWrappedLines(TextPainter& text, const std::string& words, float x, float y, float maxWidth, float scale,
                      SDL_Color colour, SDL_Color shadow)
{
    const auto emit = [&](const std::string& line) {
        text.draw(x + 1.0f, y + 1.0f, line.c_str(), scale, shadow);
        text.draw(x, y, line.c_str(), scale, colour);
    };
    std::istringstream in(words);
    std::string word;
    std::string line;
    while (in >> word) {
        std::string candidate = line.empty() ? word : line + " " + word;
        int cw = 0;
        int ch = 0;
        text.measure(candidate.c_str(), scale, &cw, &ch);
        // The empty-line case accepts a first word of any width; without it a too wide word would
        // emit a blank line before itself.
        if (static_cast<float>(cw) <= maxWidth || line.empty()) {
            line = std::move(candidate);
        } else {
            emit(line);
            // The step uses the height measured for the candidate that did not fit, so a height of
            // 16 moves down 20.
            y += static_cast<float>(ch + 4);
            line = word;
        }
    }
    if (!line.empty()) {
        emit(line);
    }
}

void drawMissionLog(TextPainter& text, const std::string& missionText, float missionAlpha, const BoardLayout& layout)
{
    if (missionText.empty() || missionAlpha <= 0.0f) {
        return;
    }
    const float a = std::clamp(missionAlpha, 0.0f, 1.0f);
    const SDL_Color colour{160, 220, 255, static_cast<Uint8>(std::lroundf(a * 210.0f))};
    const SDL_Color shadow{0, 0, 0, static_cast<Uint8>(std::lroundf(a * 120.0f))};
    // Inside the well: beside it the text ran over the score panel's labels.
    drawWrappedLines(text, missionText, layout.boardX + kMissionLogMargin, layout.boardY + kMissionLogMargin,
                     std::max(layout.boardW - 2.0f * kMissionLogMargin, 1.0f), 0.7f, colour, shadow);
}

} // namespace GameRenderer
