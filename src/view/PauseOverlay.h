#pragma once

#include <SDL_rect.h>

class Font;
class TextPainter;
struct SDL_Renderer;

namespace renderer {
class Renderer;
}

// The quit dialog's geometry in output pixels: everything that does not depend on text.
struct ExitConfirmLayout
{
    float s = 1.0f; // the UI scale, at least 0.8
    SDL_FRect panel{};
    float pad = 0.0f;
    float contentX = 0.0f; // the content column
    float contentW = 0.0f;
    float gap = 0.0f; // between the buttons
    SDL_FRect yes{};  // button 0
    SDL_FRect no{};   // button 1
};

// Centred in an output of outW x outH pixels at max(uiScale, 0.8).
ExitConfirmLayout computeExitConfirmLayout(float outW, float outH, float uiScale);
// The button under the point: 0 YES, 1 NO, -1 neither.
int exitConfirmButtonAt(const ExitConfirmLayout& layout, float x, float y);

namespace GameRenderer {

// "PAUSED" over the dimmed output; the resume hint only where P resumes (not in network co-op).
// Drawn in output pixels; viewport, render scale and draw blend mode are as before afterwards.
void renderPauseOverlay(SDL_Renderer* renderer, Font* font, float outW, float outH, float uiScale,
                        bool showResumeHint = true);
// The "EXIT GAME?" dialog; selection 0 highlights YES, 1 NO, anything else neither. Drawn in
// output pixels; viewport, render scale and draw blend mode are as before afterwards.
void renderExitConfirm(SDL_Renderer* renderer, Font* font, float outW, float outH, float uiScale, int selection);

// The overlays' drawing in the renderer's current coordinates.
void drawPauseOverlay(renderer::Renderer& draw, TextPainter& text, float outW, float outH, float uiScale,
                      bool showResumeHint);
void drawExitConfirm(renderer::Renderer& draw, TextPainter& text, float outW, float outH, float uiScale, int selection);

} // namespace GameRenderer
