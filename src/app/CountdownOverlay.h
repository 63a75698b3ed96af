#pragma once

#include <string>

class Font;
struct Countdown;
struct SDL_Renderer;

// The start countdown and the challenge briefing on the canvas of a windowW x windowH window,
// under the canvas scale and clipped to the canvas, centred over the well (the canvas's middle),
// so they look alike on every window shape. Every line fits wellWidth (canvas units): the mission
// text is wrapped to it, a longer line drawn smaller. Leaves the whole window as the viewport at
// scale 1.
void drawCountdownOverlay(SDL_Renderer* renderer, Font* font, int windowW, int windowH, const Countdown& countdown,
                          const std::string& missionText, float missionAlpha, float wellWidth);
