/*
 * Saves the renderer's target, scale and viewport on construction and restores them on
 * destruction. The destructor and useWholeOutput both write the view through setView; copyTexelsOf
 * adds one texture's modes to the saved state, so that texture must outlive the scope.
 */
#include "graphics/RenderTargetScope.h"

#include <SDL.h>

RenderTargetScope::RenderTargetScope(SDL_Renderer* renderer) : renderer_(renderer)
{
    target_ = SDL_GetRenderTarget(renderer_);
    SDL_RenderGetScale(renderer_, &scaleX_, &scaleY_);
    SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
    SDL_RenderGetViewport(renderer_, &viewport_);
    SDL_RenderSetScale(renderer_, scaleX_, scaleY_);
}

RenderTargetScope::~RenderTargetScope()
{
    if (texture_) {
        SDL_SetTextureBlendMode(texture_, blend_);
        SDL_SetTextureAlphaMod(texture_, alpha_);
        SDL_SetTextureColorMod(texture_, red_, green_, blue_);
    }
    // The target goes back before the view, because switching targets makes SDL2 change viewport
    // and scale itself.
    if (SDL_GetRenderTarget(renderer_) != target_) {
        SDL_SetRenderTarget(renderer_, target_);
    }
    setView(&viewport_, scaleX_, scaleY_);
}

bool RenderTargetScope::drawInto(SDL_Texture* target)
{
    return SDL_SetRenderTarget(renderer_, target) == 0;
}

void RenderTargetScope::useWholeOutput()
{
    setView(nullptr, 1.0f, 1.0f);
}

void RenderTargetScope::setView(const SDL_Rect* viewport, float scaleX, float scaleY)
{
    SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer_, viewport);
    SDL_RenderSetScale(renderer_, scaleX, scaleY);
}

void RenderTargetScope::copyTexelsOf(SDL_Texture* texture)
{
    // Keeps the first texture: saving again would overwrite its original modes with the neutral
    // ones set below.
    if (texture_ || !texture) {
        return;
    }
    texture_ = texture;
    SDL_GetTextureBlendMode(texture_, &blend_);
    SDL_GetTextureAlphaMod(texture_, &alpha_);
    SDL_GetTextureColorMod(texture_, &red_, &green_, &blue_);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture_, 255);
    SDL_SetTextureColorMod(texture_, 255, 255, 255);
}
