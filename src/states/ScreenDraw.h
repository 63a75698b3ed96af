#pragma once

#include <string>

#include <SDL.h>

class Font;
struct StateContext;

// Small drawing steps that the options, profile and level screens share.
namespace ScreenDraw {

// The canvas origin in canvas units for a viewport drawn at scale: ((w - 1200 s) / 2 / s, ...).
SDL_FPoint canvasOrigin(float scale, const SDL_Rect& viewport);

// Width and height of text at scale; 0 x 0 without a font or when measuring fails.
SDL_Point measure(Font* font, const std::string& text, float scale);
// The same into *w and *h.
void measure(Font* font, const std::string& text, float scale, int* w, int* h);

// The screen logo at the top of the canvas: the sized logo with its stored size (the texture's own
// when that is 0), else the plain logo with its own size.
void drawLogo(SDL_Renderer* renderer, const StateContext* ctx, float ox, float oy);

// Fills and then outlines a rectangle in the two colours.
void box(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color fill, SDL_Color outline);

// The context's text font, else its pixel font (or the other way round when pixelFirst).
Font* pickFont(const StateContext* ctx, bool pixelFirst);

} // namespace ScreenDraw
