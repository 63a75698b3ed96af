#pragma once

class Font;
class TextPainter;
struct SDL_Renderer;

namespace renderer {
class Renderer;
}

namespace GameRenderer {

// "PAUSED" over the dimmed output; the resume hint only where P resumes (not in network co-op).
// Drawn in output pixels; viewport, render scale and draw blend mode are as before afterwards.
void renderPauseOverlay(SDL_Renderer* renderer, Font* font, float outW, float outH, float uiScale,
                        bool showResumeHint = true);
// The "EXIT GAME?" dialog laid out by computeExitDialogLayout (the layout its clicks use);
// selection 0 highlights YES, 1 NO, anything else neither. Drawn in output pixels; viewport,
// render scale and draw blend mode are as before afterwards.
void renderExitConfirm(SDL_Renderer* renderer, Font* font, float outW, float outH, float uiScale, int selection);

// The overlays' drawing in the renderer's current coordinates.
void drawPauseOverlay(renderer::Renderer& draw, TextPainter& text, float outW, float outH, float uiScale,
                      bool showResumeHint);
void drawExitConfirm(renderer::Renderer& draw, TextPainter& text, float outW, float outH, float uiScale, int selection);

} // namespace GameRenderer
