/*
 * Draws the countdown label or the challenge briefing as a stack of centred lines, each placed
 * from the bottom of the one above. The viewport is set to the canvas rectangle first, so
 * positions count from the canvas's top left corner and need no origin added. A briefing that
 * waits for SPACE shows the prompt in place of the label; otherwise the label follows below the
 * briefing lines.
 */
#include "app/CountdownOverlay.h"

#include <algorithm>
#include <cstdio>

#include <SDL.h>

#include "app/CanvasLayout.h"
#include "app/StateFade.h"
#include "graphics/Font.h"

namespace {

constexpr float kCanvasW = static_cast<float>(kCanvasWidth);
constexpr float kCanvasH = static_cast<float>(kCanvasHeight);
constexpr float kWellMargin = 12.0f; // between a briefing line and the well's sides

// Draws text centred on the canvas with its top at y, smaller when wider than maxWidth; returns
// its bottom.
float drawCentred(SDL_Renderer* r, Font& font, float y, const std::string& text, float scale, float maxWidth,
                  SDL_Color colour)
{
    // Measuring at the fitted scale keeps a shrunk line centred.
    const float fitted = fitTextScale(font, text.c_str(), scale, maxWidth);
    int w = 0;
    int h = 0;
    font.measureText(text, fitted, &w, &h);
    font.drawText(r, (kCanvasW - static_cast<float>(w)) / 2.0f, y, text, fitted, colour);
    return y + static_cast<float>(h);
}

} // namespace

void drawCountdownOverlay(SDL_Renderer* renderer, Font* font, int windowW, int windowH, const Countdown& countdown,
                          const std::string& missionText, float missionAlpha, float wellWidth)
{
    if (!renderer || !font) {
        return;
    }
    const CanvasLayout canvas = computeCanvasLayout(windowW, windowH);
    // SDL multiplies the viewport rectangle by the current render scale, and this one is already
    // in window pixels, so the scale must be 1 until the viewport is set.
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    const SDL_Rect area = canvasPixelRect(windowW, windowH);
    SDL_RenderSetViewport(renderer, &area);
    SDL_RenderSetScale(renderer, canvas.scale, canvas.scale);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // The floor of 1 keeps the width positive for wells of 24 units or less.
    const float maxWidth = std::max(wellWidth - 2.0f * kWellMargin, 1.0f);
    // Used by a plain countdown; a briefing that no longer waits moves the label below its own
    // lines.
    float labelTop = kCanvasH * 0.38f;

    if (countdown.kind == CountdownKind::ChallengeBriefing) {
        char text[48];
        std::snprintf(text, sizeof text, "LEVEL %d", countdown.levelShown);
        const float firstBottom =
            drawCentred(renderer, *font, kCanvasH * 0.32f, text, 2.5f, maxWidth, SDL_Color{140, 210, 255, 255});
        std::snprintf(text, sizeof text, "ASTEROIDS: %d", countdown.asteroidCountShown);
        const float secondBottom =
            drawCentred(renderer, *font, firstBottom + 14.0f, text, 1.7f, maxWidth, SDL_Color{220, 245, 255, 255});

        // An empty or fully faded mission text takes up no room, so what follows moves up to the
        // asteroid line.
        const bool mission = !missionText.empty() && missionAlpha > 0.0f;
        float missionBottom = secondBottom;
        if (mission) {
            const float a = std::clamp(missionAlpha, 0.0f, 1.0f);
            // Text and shadow fade together, the shadow staying fainter: at 0.5 their alphas are
            // 127 and 80.
            const SDL_Color colour{170, 230, 255, static_cast<Uint8>(a * 255.0f)};
            const SDL_Color shadow{0, 0, 0, static_cast<Uint8>(a * 160.0f)};
            missionBottom = drawCenteredWrappedText(*font, renderer, missionText, secondBottom + 22.0f, maxWidth, 1.0f,
                                                    kCanvasWidth, shadow, colour);
        }
        if (countdown.waitingForSpace) {
            const float y = mission ? missionBottom + 10.0f : secondBottom + 18.0f;
            const float scale = fitTextScale(*font, "PRESS SPACE", 1.35f, maxWidth);
            int w = 0;
            int h = 0;
            font->measureText("PRESS SPACE", scale, &w, &h);
            const float x = (kCanvasW - static_cast<float>(w)) / 2.0f;
            // The shadow goes first so that the prompt covers it.
            font->drawText(renderer, x + 2.0f, y + 2.0f, "PRESS SPACE", scale, SDL_Color{0, 0, 0, 200});
            font->drawText(renderer, x, y, "PRESS SPACE", scale, SDL_Color{255, 220, 40, 255});
        } else {
            labelTop = mission ? missionBottom + 20.0f : secondBottom + 38.0f;
        }
    }
    if (countdown.kind != CountdownKind::ChallengeBriefing || !countdown.waitingForSpace) {
        // Index 3 is the last label, drawn in yellow and slightly smaller; the clamp keeps the
        // lookup within 0 to 3.
        const int index = std::clamp(countdown.labelIndex, 0, 3);
        const std::string label = countdown.labels[static_cast<std::size_t>(index)];
        const bool start = index == 3;
        drawCentred(renderer, *font, labelTop, label, start ? 4.5f : 5.0f, maxWidth,
                    start ? SDL_Color{255, 230, 90, 255} : SDL_Color{255, 255, 255, 255});
    }
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer, nullptr);
}
