/*
 * Draws the menu look from plain rectangles, outlines and text, layered from back to front:
 * shadows and glows first, then bodies, then labels. Small pure functions work out colours, text
 * scales and the header image rectangle, and the drawing functions build on them. No state is kept
 * here, but the renderer's colour and blend mode stay as the last call left them, so each step
 * sets the colour it needs.
 */
#include "states/UiDraw.h"

#include <algorithm>

#include "graphics/Font.h"
#include "graphics/PixelLines.h"

namespace {

Uint8 alphaByte(float a, float factor)
{
    // The product is truncated and then clamped as an int, before the narrowing to a byte could
    // wrap it: 0.5 * 42 gives 21, and 3 * 120 = 360 gives 255.
    return static_cast<Uint8>(std::clamp(static_cast<int>(a * factor), 0, 255));
}

void setColor(SDL_Renderer* r, SDL_Color c)
{
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
}

void fillRect(SDL_Renderer* r, float x, float y, float w, float h)
{
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(r, &rect);
}

void outlineRect(SDL_Renderer* r, float x, float y, float w, float h)
{
    PixelLines::outline(r, SDL_FRect{x, y, w, h});
}

void measure(Font& font, const std::string& text, float scale, int* w, int* h)
{
    *w = 0;
    *h = 0;
    font.measureText(text, scale, w, h);
    // A negative result in either dimension counts as a failed measurement and gives 0 x 0, so
    // centring and advancing never work with a negative size.
    if (*w < 0 || *h < 0) {
        *w = 0;
        *h = 0;
    }
}

} // namespace

namespace UiDraw {

void drawGlowPanel(SDL_Renderer* renderer, const SDL_FRect& rect, float alpha)
{
    if (!renderer) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const float a = alpha;

    // The shadow lies 6 right and 10 down. The body drawn later covers the rest of it, leaving a
    // strip at the right and bottom edges.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, alphaByte(a, 120.0f));
    fillRect(renderer, rect.x + 6.0f, rect.y + 10.0f, rect.w, rect.h);

    static constexpr float kGlowAlpha[] = {42.0f, 34.0f, 26.0f, 18.0f, 10.0f};
    for (int i = 0; i < 5; ++i) {
        // Each ring lies 2 units further out and is fainter than the one before. The size grows by
        // twice the offset to stay centred: around a 720 wide panel the last ring, with g = 8, is
        // 736 wide.
        const float g = static_cast<float>(2 * i);
        SDL_SetRenderDrawColor(renderer, 0, 180, 255, alphaByte(a, kGlowAlpha[i]));
        outlineRect(renderer, rect.x - g, rect.y - g, rect.w + 2.0f * g, rect.h + 2.0f * g);
    }

    // Body and border come last so that they cover the shadow and the innermost ring, which shares
    // the panel's own rectangle.
    const Uint8 body = alphaByte(a, 255.0f);
    SDL_SetRenderDrawColor(renderer, 18, 30, 52, body);
    SDL_RenderFillRectF(renderer, &rect);
    SDL_SetRenderDrawColor(renderer, 70, 120, 210, body);
    PixelLines::outline(renderer, rect);
}

float buttonTextScale(float h)
{
    // The limits are inclusive: a height of 54 gives 1.0, while 55 already gives 1.1.
    if (h <= 40.0f) {
        return 0.9f;
    }
    if (h <= 54.0f) {
        return 1.0f;
    }
    if (h <= 70.0f) {
        return 1.1f;
    }
    return 1.2f;
}

SDL_Color buttonBodyColor(SDL_Color fill, bool hovered, bool selected)
{
    if (selected || !hovered) {
        return fill;
    }
    // The sum is formed as an int and capped before the cast, so 230 becomes 255 instead of
    // wrapping round to 14. The alpha is left as it was.
    const auto up = [](Uint8 v) { return static_cast<Uint8>(std::min(255, v + 40)); };
    return SDL_Color{up(fill.r), up(fill.g), up(fill.b), fill.a};
}

void drawButton(SDL_Renderer* renderer, Font* font, float cx, float cy, float w, float h, const std::string& label,
                bool hovered, bool selected, SDL_Color fill, SDL_Color glow, bool flat, SDL_Texture* icon)
{
    if (!renderer) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const float x = cx - w / 2.0f;
    const float y = cy - h / 2.0f;

    if (!flat) {
        // The halo reaches 10 units past the button and goes first, so that the frame and body
        // cover its middle.
        if (selected) {
            SDL_SetRenderDrawColor(renderer, 255, 220, 0, 110);
            fillRect(renderer, x - 10.0f, y - 10.0f, w + 20.0f, h + 20.0f);
        }
        const SDL_Color body = buttonBodyColor(fill, hovered, selected);
        for (int i = 0; i < 3; ++i) {
            // The outlines lie 6, 9 and 12 units out, with a third, half and all of the glow's
            // alpha. A glow alpha of 90 gives 30, 45 and 90, strongest at the outside.
            const float e = static_cast<float>(6 + 3 * i);
            SDL_SetRenderDrawColor(renderer, glow.r, glow.g, glow.b, static_cast<Uint8>(glow.a / (3 - i)));
            outlineRect(renderer, x - e, y - e, w + 2.0f * e, h + 2.0f * e);
        }
        setColor(renderer, glow);
        // This is a filled rectangle, not an outline: the body painted over it leaves a frame 2
        // units wide.
        fillRect(renderer, x - 2.0f, y - 2.0f, w + 4.0f, h + 4.0f);
        SDL_SetRenderDrawColor(renderer, body.r, body.g, body.b, fill.a);
        fillRect(renderer, x, y, w, h);
    } else if (hovered || selected) {
        // Selection outranks hovering when both are set. The inner ring uses alpha 170 or 110 and
        // the outer one 60 less, so 110 or 50.
        const int t = selected ? 170 : 110;
        SDL_SetRenderDrawColor(renderer, glow.r, glow.g, glow.b, static_cast<Uint8>(t));
        outlineRect(renderer, x - 3.0f, y - 3.0f, w + 6.0f, h + 6.0f);
        SDL_SetRenderDrawColor(renderer, glow.r, glow.g, glow.b, static_cast<Uint8>(t - 60));
        outlineRect(renderer, x - 6.0f, y - 6.0f, w + 12.0f, h + 12.0f);
        SDL_SetRenderDrawColor(renderer, fill.r, fill.g, fill.b, static_cast<Uint8>(selected ? 60 : 32));
        fillRect(renderer, x, y, w, h);
    }

    if (icon) {
        int tw = 0;
        int th = 0;
        SDL_QueryTexture(icon, nullptr, nullptr, &tw, &th);
        const float ih = 0.6f * h;
        // The icon takes 60 % of the button's height and keeps its proportions: for h = 50, a 64 x
        // 32 texture is drawn 60 x 30. If the query gives no height, a square is used and the
        // division by zero avoided.
        const float iw = th > 0 ? ih * static_cast<float>(tw) / static_cast<float>(th) : ih;
        const SDL_FRect shadow{cx - iw / 2.0f + 2.0f, cy - ih / 2.0f + 2.0f, iw, ih};
        const SDL_FRect dst{cx - iw / 2.0f, cy - ih / 2.0f, iw, ih};
        // A black colour mod turns the same texture into its own shadow, so no second image is
        // needed.
        SDL_SetTextureColorMod(icon, 0, 0, 0);
        SDL_SetTextureAlphaMod(icon, 150);
        SDL_RenderCopyF(renderer, icon, nullptr, &shadow);
        if (selected) {
            SDL_SetTextureColorMod(icon, 255, 220, 0);
        } else {
            SDL_SetTextureColorMod(icon, 255, 255, 255);
        }
        SDL_SetTextureAlphaMod(icon, 255);
        SDL_RenderCopyF(renderer, icon, nullptr, &dst);
        // Colour and alpha mods belong to the texture and outlast this call, so they are put back
        // to neutral for whoever draws the icon next.
        SDL_SetTextureColorMod(icon, 255, 255, 255);
        SDL_SetTextureAlphaMod(icon, 255);
        return;
    }
    if (!font) {
        return;
    }
    const float s = buttonTextScale(h);
    int tw = 0;
    int th = 0;
    measure(*font, label, s, &tw, &th);
    const float tx = x + (w - static_cast<float>(tw)) / 2.0f;
    const float ty = y + (h - static_cast<float>(th)) / 2.0f;
    // The dark copy goes first, 2 units right and down, so that the label lies on top of it.
    font->drawText(renderer, tx + 2.0f, ty + 2.0f, label, s, SDL_Color{0, 0, 0, 200});
    font->drawText(renderer, tx, ty, label, s, selected ? SDL_Color{255, 220, 0, 255} : SDL_Color{255, 255, 255, 255});
}

SDL_FRect panelHeaderImageRect(float areaW, float areaH, float areaX, float areaY, int imageW, int imageH)
{
    // This also guards the division by the width below.
    if (imageW <= 0 || imageH <= 0) {
        return SDL_FRect{areaX, areaY, 0.0f, 0.0f};
    }
    const float width = static_cast<float>(imageW);
    const float height = static_cast<float>(imageH);
    // The cap of 1 prevents enlarging. In an area 1200 wide, a 1440 wide image gets 720 / 1440 =
    // 0.5, and a 600 wide one stays at 1. The same factor scales the height, and the top margin is
    // 5 % of the area's height.
    const float k = std::min(areaW * 0.6f / width, 1.0f);
    return SDL_FRect{areaX + (areaW - width * k) / 2.0f, areaY + areaH * 0.05f, width * k, height * k};
}

void drawPanelHeaderImage(SDL_Renderer* renderer, SDL_Texture* image, float areaW, float areaH, float areaX,
                          float areaY, int imageW, int imageH)
{
    if (!renderer || !image) {
        return;
    }
    int w = imageW;
    int h = imageH;
    // One missing dimension is enough to query both, so a given width is never paired with the
    // texture's height. They are zeroed first, so a failed query ends at the next test.
    if (w < 1 || h < 1) {
        w = 0;
        h = 0;
        SDL_QueryTexture(image, nullptr, nullptr, &w, &h);
    }
    if (w <= 0 || h <= 0) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const SDL_FRect dst = panelHeaderImageRect(areaW, areaH, areaX, areaY, w, h);
    SDL_RenderCopyF(renderer, image, nullptr, &dst);
}

void drawSettingsPopup(SDL_Renderer* renderer, Font* font, float width, float height, bool musicOn, bool soundOn)
{
    // A missing font suppresses the whole pop-up, dimmed background included.
    if (!renderer || !font) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const float px = (width - 350.0f) / 2.0f;
    const float py = (height - 260.0f) / 2.0f;

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 128);
    fillRect(renderer, 0.0f, 0.0f, width, height);
    SDL_SetRenderDrawColor(renderer, 100, 120, 160, 255);
    // The lighter rectangle extends 4 units past the body on each side, hence 358 x 268 around 350
    // x 260, and shows as a border.
    fillRect(renderer, px - 4.0f, py - 4.0f, 358.0f, 268.0f);
    SDL_SetRenderDrawColor(renderer, 40, 50, 70, 255);
    fillRect(renderer, px, py, 350.0f, 260.0f);

    const SDL_Color white{255, 255, 255, 255};
    const SDL_Color hint{200, 200, 220, 255};
    const SDL_Color on{0, 255, 0, 255};
    const SDL_Color off{255, 0, 0, 255};
    font->drawText(renderer, px + 20.0f, py + 20.0f, "SETTINGS", 2.0f, SDL_Color{255, 220, 0, 255});
    // Each value at its usual place, or after its label where the label is wider than that.
    const auto labelAndValue = [&](float y, const char* label, float valueX, bool value) {
        font->drawText(renderer, px + 20.0f, y, label, 1.5f, white);
        int w = 0;
        int h = 0;
        measure(*font, label, 1.5f, &w, &h);
        // The label's end plus a gap of 12 sets the minimum. With a value position of 120, a label
        // 100 wide moves the value to 20 + 100 + 12 = 132, while one 80 wide leaves it at 120.
        const float x = std::max(px + valueX, px + 20.0f + static_cast<float>(w) + 12.0f);
        font->drawText(renderer, x, y, value ? "ON" : "OFF", 1.5f, value ? on : off);
    };
    labelAndValue(py + 70.0f, "MUSIC:", 120.0f, musicOn);
    labelAndValue(py + 100.0f, "SOUND FX:", 140.0f, soundOn);
    font->drawText(renderer, px + 20.0f, py + 150.0f, "M = TOGGLE MUSIC", 1.0f, hint);
    font->drawText(renderer, px + 20.0f, py + 170.0f, "K = TOGGLE SOUND FX", 1.0f, hint);
    font->drawText(renderer, px + 20.0f, py + 190.0f, "ESC = CLOSE", 1.0f, hint);
}

} // namespace UiDraw

void drawSpacedText(Font* font, SDL_Renderer* renderer, float x, float y, const char* text, float scale,
                    SDL_Color colour, float spacing)
{
    if (!renderer || !font || !text) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const char* p = text; *p; ++p) {
        const std::string one(1, *p);
        font->drawText(renderer, x, y, one, scale, colour);
        int w = 0;
        int h = 0;
        measure(*font, one, scale, &w, &h);
        // With a spacing of 2, characters 10 and 12 wide put the second at x + 12 and the third at
        // x + 24 + 2. A character that cannot be measured advances by the spacing alone.
        x += static_cast<float>(w) + spacing;
    }
}
