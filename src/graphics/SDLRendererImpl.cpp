/*
 * Forwards the drawing interface to SDL's float calls on a borrowed renderer, after checking the
 * pointers each call needs. The draw colour lives in the SDL renderer, so a colour set here
 * applies to later fills, lines and outlines, including those drawn through another wrapper around
 * the same renderer.
 */
#include "graphics/SDLRendererImpl.h"

#include <cmath>

#include <SDL.h>

#include "graphics/PixelLines.h"

namespace renderer {

namespace {

SDL_FRect toFloatRect(const SDL_Rect& r)
{
    return SDL_FRect{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                     static_cast<float>(r.h)};
}

// SDL2 takes an integral source rectangle; every source the callers use is integral.
SDL_Rect toIntRect(const SDL_FRect& r)
{
    // Rounds to nearest where a cast would truncate: 15.9999 becomes 16, not 15.
    return SDL_Rect{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                    static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))};
}

} // namespace

std::unique_ptr<Renderer> createSDLRenderer(SDL_Renderer* sdlRenderer)
{
    return std::make_unique<SDLRendererImpl>(sdlRenderer);
}

SDL_Texture* SDLRendererImpl::createTextureFromSurface(SDL_Surface* surface)
{
    if (!sdlRenderer_ || !surface) {
        return nullptr;
    }
    // The caller owns the new texture and hands it to destroyTexture; the surface remains the
    // caller's as well.
    return SDL_CreateTextureFromSurface(sdlRenderer_, surface);
}

void SDLRendererImpl::destroyTexture(SDL_Texture* texture)
{
    if (texture) {
        SDL_DestroyTexture(texture);
    }
}

void SDLRendererImpl::renderTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* destination)
{
    if (!sdlRenderer_ || !texture) {
        return;
    }
    SDL_FRect dst{};
    if (destination) {
        dst = toFloatRect(*destination);
    }
    // Null has to reach SDL as null to mean the whole target; the zeroed dst would be an empty
    // rectangle instead.
    SDL_RenderCopyF(sdlRenderer_, texture, source, destination ? &dst : nullptr);
}

void SDLRendererImpl::renderTextureF(SDL_Texture* texture, const SDL_FRect* source, const SDL_FRect* destination)
{
    if (!sdlRenderer_ || !texture) {
        return;
    }
    SDL_Rect src{};
    if (source) {
        src = toIntRect(*source);
    }
    SDL_RenderCopyF(sdlRenderer_, texture, source ? &src : nullptr, destination);
}

void SDLRendererImpl::setTextureAlphaMod(SDL_Texture* texture, Uint8 alpha)
{
    if (texture) {
        SDL_SetTextureAlphaMod(texture, alpha);
    }
}

void SDLRendererImpl::drawLine(float x1, float y1, float x2, float y2)
{
    if (sdlRenderer_) {
        SDL_RenderDrawLineF(sdlRenderer_, x1, y1, x2, y2);
    }
}

void SDLRendererImpl::clear(const SDL_Color& color)
{
    if (sdlRenderer_) {
        // SDL clears with the draw colour, so this colour stays in force afterwards and a
        // following fill needs its own setDrawColor.
        SDL_SetRenderDrawColor(sdlRenderer_, color.r, color.g, color.b, color.a);
        SDL_RenderClear(sdlRenderer_);
    }
}

void SDLRendererImpl::setDrawColor(const SDL_Color& color)
{
    if (sdlRenderer_) {
        SDL_SetRenderDrawColor(sdlRenderer_, color.r, color.g, color.b, color.a);
    }
}

void SDLRendererImpl::fillRect(const SDL_FRect* rect)
{
    if (sdlRenderer_ && rect) {
        SDL_RenderFillRectF(sdlRenderer_, rect);
    }
}

void SDLRendererImpl::drawRect(const SDL_FRect* rect)
{
    if (sdlRenderer_ && rect) {
        // Goes through PixelLines because SDL's own outline can lose an edge at a render scale
        // below 1.
        PixelLines::outline(sdlRenderer_, *rect);
    }
}

void SDLRendererImpl::present()
{
    if (sdlRenderer_) {
        // SDL does not promise to keep the back buffer after this, so the next frame should begin
        // with clear.
        SDL_RenderPresent(sdlRenderer_);
    }
}

} // namespace renderer
