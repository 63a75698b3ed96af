#pragma once

#include <string>

#include <SDL.h>

class Font;

// The menus' shared look: glowing panels, buttons, panel header images and the SETTINGS pop-up.
// Everything draws in the renderer's current coordinates with the draw blend mode set to blend,
// and returns at once without a renderer.
namespace UiDraw {

// Translucent panel with a shadow and a blue glow; alpha 0..1.
void drawGlowPanel(SDL_Renderer* renderer, const SDL_FRect& rect, float alpha);

// A button centred on (cx, cy): halo when selected, glow, frame, body and a shadowed label, or a
// flat button that shows only its label when idle. An icon replaces the label.
void drawButton(SDL_Renderer* renderer, Font* font, float cx, float cy, float w, float h, const std::string& label,
                bool hovered, bool selected, SDL_Color fill, SDL_Color glow, bool flat, SDL_Texture* icon);

// An image centred at the top of an area, at most 60 % of its width and never enlarged. imageW and
// imageH are the image's size when known, else 0.
void drawPanelHeaderImage(SDL_Renderer* renderer, SDL_Texture* image, float areaW, float areaH, float areaX,
                          float areaY, int imageW, int imageH);

// The SETTINGS pop-up centred in width x height over a dimmed background.
void drawSettingsPopup(SDL_Renderer* renderer, Font* font, float width, float height, bool musicOn, bool soundOn);

// The label's text scale for a button of height h.
float buttonTextScale(float h);

// The body colour of a normal button: fill brightened by 40 per channel while hovered and not
// selected.
SDL_Color buttonBodyColor(SDL_Color fill, bool hovered, bool selected);

// Drawn size and top-left corner of a panel header image; w = h = 0 when nothing is drawn.
SDL_FRect panelHeaderImageRect(float areaW, float areaH, float areaX, float areaY, int imageW, int imageH);

} // namespace UiDraw

// Draws text one byte at a time, each advanced by its measured width plus `spacing`.
void drawSpacedText(Font* font, SDL_Renderer* renderer, float x, float y, const char* text, float scale,
                    SDL_Color colour, float spacing);
