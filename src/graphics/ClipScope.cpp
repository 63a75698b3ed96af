#include "graphics/ClipScope.h"

#include <cmath>

#include <SDL_render.h>

namespace {

// SDL2 keeps the clip rectangle in output pixels and converts it by the render scale on every get
// and set, truncating to whole units: a clip read and set again under a scale below 1 shrinks a
// little each time. The clip is therefore read and set at scale 1, in pixels.
class UnitScale
{
public:
    explicit UnitScale(SDL_Renderer* renderer) : renderer_(renderer)
    {
        SDL_RenderGetScale(renderer_, &sx_, &sy_);
        SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
    }
    ~UnitScale() { SDL_RenderSetScale(renderer_, sx_, sy_); }
    UnitScale(const UnitScale&) = delete;
    UnitScale& operator=(const UnitScale&) = delete;
    float sx() const { return sx_; }
    float sy() const { return sy_; }

private:
    SDL_Renderer* renderer_;
    float sx_ = 1.0f;
    float sy_ = 1.0f;
};

} // namespace

ClipScope::ClipScope(SDL_Renderer* renderer, const SDL_FRect& rect) : renderer_(renderer)
{
    if (!renderer_) {
        return;
    }
    const UnitScale unit(renderer_);
    hadClip_ = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    if (hadClip_) {
        SDL_RenderGetClipRect(renderer_, &previous_);
    }
    const int left = static_cast<int>(std::floor(rect.x * unit.sx()));
    const int top = static_cast<int>(std::floor(rect.y * unit.sy()));
    SDL_Rect clip{left, top, static_cast<int>(std::ceil((rect.x + rect.w) * unit.sx())) - left,
                  static_cast<int>(std::ceil((rect.y + rect.h) * unit.sy())) - top};
    if (hadClip_ && !SDL_IntersectRect(&clip, &previous_, &clip)) {
        clip = SDL_Rect{previous_.x, previous_.y, 0, 0}; // nothing of the rectangle is visible
    }
    SDL_RenderSetClipRect(renderer_, &clip);
}

ClipScope::~ClipScope()
{
    if (renderer_) {
        const UnitScale unit(renderer_);
        SDL_RenderSetClipRect(renderer_, hadClip_ ? &previous_ : nullptr);
    }
}
