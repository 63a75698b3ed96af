#pragma once

#include "graphics/Renderer.h"

namespace renderer {

// Thin wrapper over SDL's 2-D renderer. The SDL_Renderer is borrowed: the wrapper never creates
// or destroys it, so a wrapper may be made and dropped around a single drawing call.
class SDLRendererImpl final : public Renderer
{
public:
    explicit SDLRendererImpl(SDL_Renderer* sdlRenderer) : sdlRenderer_(sdlRenderer) {}

    SDL_Texture* createTextureFromSurface(SDL_Surface* surface) override;
    void destroyTexture(SDL_Texture* texture) override;
    void renderTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* destination) override;
    void renderTextureF(SDL_Texture* texture, const SDL_FRect* source, const SDL_FRect* destination) override;
    void setTextureAlphaMod(SDL_Texture* texture, Uint8 alpha) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void clear(const SDL_Color& color) override;
    void setDrawColor(const SDL_Color& color) override;
    void fillRect(const SDL_FRect* rect) override;
    void drawRect(const SDL_FRect* rect) override;
    void present() override;

private:
    SDL_Renderer* sdlRenderer_;
};

} // namespace renderer
