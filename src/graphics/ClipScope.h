#pragma once

#include <SDL_rect.h>

struct SDL_Renderer;

// Narrows the renderer's clip rectangle to rect, intersected with a clip already set, for the
// scope's lifetime, and puts the previous clip back at its end. rect is in the renderer's logical
// units (under its scale and viewport), widened to whole output pixels.
class ClipScope
{
public:
    ClipScope(SDL_Renderer* renderer, const SDL_FRect& rect);
    ~ClipScope();
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    SDL_Renderer* renderer_;
    bool hadClip_ = false;
    SDL_Rect previous_{};
};
