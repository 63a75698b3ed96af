#pragma once

#include <memory>

#include <SDL_stdinc.h>

struct SDL_Color;
struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace renderer {

// Small 2-D drawing interface used by the play views and their overlays. No operation reports a
// failure; a null argument that an operation needs makes it do nothing (or return null).
class Renderer
{
public:
    virtual ~Renderer() = default;

    virtual SDL_Texture* createTextureFromSurface(SDL_Surface* surface) = 0;
    virtual void destroyTexture(SDL_Texture* texture) = 0;
    // Null rectangles mean the whole texture / the whole target.
    virtual void renderTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* destination) = 0;
    virtual void renderTextureF(SDL_Texture* texture, const SDL_FRect* source, const SDL_FRect* destination) = 0;
    virtual void setTextureAlphaMod(SDL_Texture* texture, Uint8 alpha) = 0;
    virtual void drawLine(float x1, float y1, float x2, float y2) = 0;
    virtual void clear(const SDL_Color& color) = 0;
    virtual void setDrawColor(const SDL_Color& color) = 0;
    virtual void fillRect(const SDL_FRect* rect) = 0;
    virtual void drawRect(const SDL_FRect* rect) = 0;
    virtual void present() = 0;
};

// A new SDLRendererImpl around the borrowed renderer (which may be null).
std::unique_ptr<Renderer> createSDLRenderer(SDL_Renderer* sdlRenderer);

} // namespace renderer
