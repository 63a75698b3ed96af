#include "graphics/ClipScope.h"

#include <cmath>

#include <SDL_render.h>

ClipScope::ClipScope(SDL_Renderer* renderer, const SDL_FRect& rect) : renderer_(renderer)
{
    if (!renderer_) {
        return;
    }
    hadClip_ = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    if (hadClip_) {
        SDL_RenderGetClipRect(renderer_, &previous_);
    }
    const int left = static_cast<int>(std::floor(rect.x));
    const int top = static_cast<int>(std::floor(rect.y));
    SDL_Rect clip{left, top, static_cast<int>(std::ceil(rect.x + rect.w)) - left,
                  static_cast<int>(std::ceil(rect.y + rect.h)) - top};
    if (hadClip_ && !SDL_IntersectRect(&clip, &previous_, &clip)) {
        clip = SDL_Rect{previous_.x, previous_.y, 0, 0}; // nothing of the rectangle is visible
    }
    SDL_RenderSetClipRect(renderer_, &clip);
}

ClipScope::~ClipScope()
{
    if (renderer_) {
        SDL_RenderSetClipRect(renderer_, hadClip_ ? &previous_ : nullptr);
    }
}
