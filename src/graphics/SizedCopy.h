#pragma once

#include <SDL_rect.h>

#include "graphics/SdlHandles.h"

struct SDL_Renderer;
struct SDL_Texture;

// A picture drawn scaled, from a copy of it made at the size and the sub-pixel place at which it
// lands in output pixels: each frame then moves the copy's texels one for one onto whole pixels,
// the same pixels and values the scaled draw gives (a software rasteriser pays several times as
// much for every pixel it samples from a shrunk picture). The copy is made on the first draw and
// again when the picture, its rectangle in pixels or the renderer changes; a picture that stays
// where it is costs its scaling once. Owns its texture: reset() before the renderer goes.
class SizedCopy
{
public:
    // Where the copy goes: whole output pixels, relative to the viewport, at scale 1.
    struct Placement
    {
        SDL_Texture* texture = nullptr;
        SDL_FRect at{};
    };

    // Draws `source` over `dst` (in the renderer's units: under its current scale and viewport)
    // as SDL_RenderCopyF would, through the copy; the source's blend mode and modulation as they
    // are now. False, with nothing drawn, when there can be no copy (no render targets, a picture
    // larger than a texture): the caller draws the source itself.
    bool draw(SDL_Renderer* renderer, SDL_Texture* source, const SDL_FRect& dst);
    // The copy for `source` over `dst`, made or re-made as needed, with the source's blend mode
    // and modulation carried over; a null texture where draw() would return false.
    Placement prepare(SDL_Renderer* renderer, SDL_Texture* source, const SDL_FRect& dst);
    // Counts the copies made: a new count means a new picture in the texture.
    unsigned serial() const { return serial_; }
    void reset();

private:
    // The copy's key: the picture's rectangle in output pixels.
    struct Key
    {
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* source = nullptr;
        int width = 0; // of the copy: every pixel the rectangle touches
        int height = 0;
        SDL_FRect inCopy{}; // the picture's rectangle inside the copy
    };
    static bool sameKey(const Key& a, const Key& b);
    bool remake(const Key& key);

    TexturePtr copy_;
    Key key_;
    bool failed_ = false;
    unsigned serial_ = 0;
};
