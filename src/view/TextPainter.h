#pragma once

#include <SDL_pixels.h>

class Font;
struct SDL_Renderer;

// Text as the play view's panels and overlays use it: measured and drawn at a scale of the font's
// base size, top-left at (x, y) in the renderer's current coordinates. A text that does not render
// measures 0 x 0 and draws nothing.
class TextPainter
{
public:
    virtual ~TextPainter() = default;

    virtual void measure(const char* text, float scale, int* width, int* height) = 0;
    virtual void draw(float x, float y, const char* text, float scale, SDL_Color color) = 0;
};

// Text through a Font onto an SDL renderer; both are borrowed and may be null (nothing drawn,
// everything measures 0 x 0).
class FontTextPainter final : public TextPainter
{
public:
    FontTextPainter(Font* font, SDL_Renderer* renderer) : font_(font), renderer_(renderer) {}

    void measure(const char* text, float scale, int* width, int* height) override;
    void draw(float x, float y, const char* text, float scale, SDL_Color color) override;

private:
    Font* font_;
    SDL_Renderer* renderer_;
};
