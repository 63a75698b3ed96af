#pragma once

#include <SDL_blendmode.h>
#include <SDL_rect.h>
#include <SDL_stdinc.h>

struct SDL_Renderer;
struct SDL_Texture;

// The renderer's target, viewport and scale as they are at construction, put back on destruction;
// in between the code draws into a texture or over the whole output. SDL2 stores a viewport
// multiplied by the scale in force when it is set and divides by the current one when it is
// read, so the viewport is read and written at scale 1 and the scale set after it. Optionally
// one texture's blend mode and modulation too, for copying its texels as they are.
class RenderTargetScope
{
public:
    explicit RenderTargetScope(SDL_Renderer* renderer);
    ~RenderTargetScope();
    RenderTargetScope(const RenderTargetScope&) = delete;
    RenderTargetScope& operator=(const RenderTargetScope&) = delete;

    // Draws into `target` from here on; SDL then draws at scale 1 over the whole texture. False when
    // the renderer refuses the switch.
    bool drawInto(SDL_Texture* target);
    // The whole of the current target at scale 1 (output pixels, outside the canvas too).
    void useWholeOutput();
    // A viewport (null: the whole target) and a scale on the current target, in the order SDL2 needs.
    void setView(const SDL_Rect* viewport, float scaleX, float scaleY);
    // Copies of `texture` move its texels unblended and unmodulated until the scope ends; its blend
    // mode, alpha and colour modulation come back then. One texture per scope.
    void copyTexelsOf(SDL_Texture* texture);

    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // At scale 1, as SDL2 keeps it.
    const SDL_Rect& viewport() const { return viewport_; }
    SDL_Texture* target() const { return target_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* target_ = nullptr;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    SDL_Rect viewport_{};

    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
    Uint8 alpha_ = 255;
    Uint8 red_ = 255;
    Uint8 green_ = 255;
    Uint8 blue_ = 255;
};
