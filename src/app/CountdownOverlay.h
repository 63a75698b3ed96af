#pragma once

#include <string>

class Font;
struct Countdown;
struct SDL_Renderer;

// The start countdown and the challenge briefing, in window pixels at render scale 1, centred
// horizontally in the window.
void drawCountdownOverlay(SDL_Renderer* renderer, Font* font, int windowW, int windowH, const Countdown& countdown,
                          const std::string& missionText, float missionAlpha);
