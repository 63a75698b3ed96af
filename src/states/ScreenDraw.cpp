/*
 * Places the canvas inside a viewport and supplies the text measuring, logo, box and font choice
 * that several screens share. The functions keep no state between calls and take what they need
 * from their arguments and the context.
 */
#include "states/ScreenDraw.h"

#include "app/CanvasLayout.h"
#include "app/StateContext.h"
#include "graphics/Font.h"
#include "graphics/PixelLines.h"
#include "states/UiDraw.h"

namespace ScreenDraw {

SDL_FPoint canvasOrigin(float scale, const SDL_Rect& viewport)
{
    if (scale <= 0.0f) {
        return SDL_FPoint{0.0f, 0.0f};
    }
    // The leftover pixels are halved, then divided by the scale because drawing multiplies by it
    // again. A width of 1920 at scale 1.5 gives (1920 - 1800) / 2 / 1.5 = 40 units; a viewport
    // smaller than the canvas gives a negative origin.
    return SDL_FPoint{(static_cast<float>(viewport.w) - kCanvasWidth * scale) / 2.0f / scale,
                      (static_cast<float>(viewport.h) - kCanvasHeight * scale) / 2.0f / scale};
}

SDL_Point measure(Font* font, const std::string& text, float scale)
{
    SDL_Point size{0, 0};
    if (!font) {
        return size;
    }
    font->measureText(text, scale, &size.x, &size.y);
    // One negative dimension voids both, so callers never get half a size.
    if (size.x < 0 || size.y < 0) {
        size = SDL_Point{0, 0};
    }
    return size;
}

void measure(Font* font, const std::string& text, float scale, int* w, int* h)
{
    const SDL_Point size = measure(font, text, scale);
    *w = size.x;
    *h = size.y;
}

void drawLogo(SDL_Renderer* renderer, const StateContext* ctx, float ox, float oy)
{
    if (!renderer || !ctx) {
        return;
    }
    SDL_Texture* logo = ctx->sizedLogoTex ? ctx->sizedLogoTex : ctx->logoTex;
    // The stored size belongs to the sized texture only; for the plain logo, 0 makes
    // drawPanelHeaderImage ask the texture.
    const int w = ctx->sizedLogoTex ? ctx->sizedLogoW : 0;
    const int h = ctx->sizedLogoTex ? ctx->sizedLogoH : 0;
    UiDraw::drawPanelHeaderImage(renderer, logo, kCanvasWidth, kCanvasHeight, ox, oy, w, h);
}

void box(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color fill, SDL_Color outline)
{
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, fill.r, fill.g, fill.b, fill.a);
    SDL_RenderFillRectF(renderer, &rect);
    SDL_SetRenderDrawColor(renderer, outline.r, outline.g, outline.b, outline.a);
    PixelLines::outline(renderer, rect);
}

Font* pickFont(const StateContext* ctx, bool pixelFirst)
{
    if (!ctx) {
        return nullptr;
    }
    Font* first = pixelFirst ? ctx->pixelFont : ctx->font;
    return first ? first : (pixelFirst ? ctx->font : ctx->pixelFont);
}

} // namespace ScreenDraw
