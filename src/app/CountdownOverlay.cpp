/*
 * Draws the start countdown's label and, for a challenge level, a briefing stacked above it. Each
 * line of the briefing starts a fixed gap below the measured bottom of the one before, so the
 * stack follows the font's real heights. While the briefing waits for SPACE, the prompt takes the
 * label's place. Nothing is kept between calls.
 */
#include "app/CountdownOverlay.h"

#include <algorithm>
#include <cstdio>

#include <SDL.h>

#include "app/StateFade.h"
#include "graphics/Font.h"

namespace {

// Draws text centred in the window with its top at y; returns its bottom.
float drawCentred(SDL_Renderer* r, Font& font, float windowW, float y, const std::string& text, float scale,
                  SDL_Color colour)
{
    int w = 0;
    int h = 0;
    font.measureText(text, scale, &w, &h);
    font.drawText(r, (windowW - static_cast<float>(w)) / 2.0f, y, text, scale, colour);
    return y + static_cast<float>(h);
}

} // namespace

void drawCountdownOverlay(SDL_Renderer* renderer, Font* font, int windowW, int windowH, const Countdown& countdown,
                          const std::string& missionText, float missionAlpha)
{
    if (!renderer || !font) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const float W = static_cast<float>(windowW);
    const float H = static_cast<float>(windowH);
    // Without a briefing the label starts at 38% of the window height, for example at 380 in a
    // window 1000 pixels high.
    float labelTop = H * 0.38f;

    if (countdown.kind == CountdownKind::ChallengeBriefing) {
        char text[48];
        std::snprintf(text, sizeof text, "LEVEL %d", countdown.levelShown);
        const float firstBottom = drawCentred(renderer, *font, W, H * 0.32f, text, 2.5f, SDL_Color{140, 210, 255, 255});
        std::snprintf(text, sizeof text, "ASTEROIDS: %d", countdown.asteroidCountShown);
        const float secondBottom =
            drawCentred(renderer, *font, W, firstBottom + 14.0f, text, 1.7f, SDL_Color{220, 245, 255, 255});

        // A text that is empty or fully faded out takes no room, so the prompt or label moves up
        // under the asteroid count.
        const bool mission = !missionText.empty() && missionAlpha > 0.0f;
        float missionBottom = secondBottom;
        if (mission) {
            // Clamped first because a value above 1 would not fit the byte. At 0.5 the text gets
            // alpha 127 and its shadow 80.
            const float a = std::clamp(missionAlpha, 0.0f, 1.0f);
            const SDL_Color colour{170, 230, 255, static_cast<Uint8>(a * 255.0f)};
            const SDL_Color shadow{0, 0, 0, static_cast<Uint8>(a * 160.0f)};
            missionBottom = drawCenteredWrappedText(*font, renderer, missionText, secondBottom + 22.0f,
                                                    std::min(0.7f * W, 720.0f), 1.0f, windowW, shadow, colour);
        }
        if (countdown.waitingForSpace) {
            const float y = mission ? missionBottom + 10.0f : secondBottom + 18.0f;
            int w = 0;
            int h = 0;
            font->measureText("PRESS SPACE", 1.35f, &w, &h);
            const float x = (W - static_cast<float>(w)) / 2.0f;
            // The dark copy, offset by two pixels, goes first so that the yellow text lies on top.
            font->drawText(renderer, x + 2.0f, y + 2.0f, "PRESS SPACE", 1.35f, SDL_Color{0, 0, 0, 200});
            font->drawText(renderer, x, y, "PRESS SPACE", 1.35f, SDL_Color{255, 220, 40, 255});
            return;
        }
        labelTop = mission ? missionBottom + 20.0f : secondBottom + 38.0f;
    }

    // Keeps the label lookup within 0 to 3; index 3 is the start label, drawn smaller and in
    // yellow.
    const int index = std::clamp(countdown.labelIndex, 0, 3);
    const std::string label = countdown.labels[static_cast<std::size_t>(index)];
    const bool start = index == 3;
    drawCentred(renderer, *font, W, labelTop, label, start ? 4.5f : 5.0f,
                start ? SDL_Color{255, 230, 90, 255} : SDL_Color{255, 255, 255, 255});
}
