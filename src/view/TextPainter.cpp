/*
 * Forwards to the font only when the pointers needed are set.
 */
#include "view/TextPainter.h"

#include <string>

#include "graphics/Font.h"

void FontTextPainter::measure(const char* text, float scale, int* width, int* height)
{
    // Stay zero without a font or text, so callers' outputs are still written.
    int w = 0;
    int h = 0;
    if (font_ && text) {
        font_->measureText(text, scale, &w, &h);
    }
    if (width) {
        *width = w;
    }
    if (height) {
        *height = h;
    }
}

void FontTextPainter::draw(float x, float y, const char* text, float scale, SDL_Color color)
{
    if (font_ && renderer_ && text && *text) {
        font_->drawText(renderer_, x, y, text, scale, color);
    }
}
