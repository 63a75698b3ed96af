#pragma once

#include <memory>

#include <SDL.h>
#include <SDL_ttf.h>

// Owning holders for the SDL and SDL_ttf handles of the graphics code.
struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct TextureDeleter
{
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct RendererDeleter
{
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct WindowDeleter
{
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

struct TtfFontDeleter
{
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using TtfFontPtr = std::unique_ptr<TTF_Font, TtfFontDeleter>;

// SDL itself, started for the window's lifetime and quit when the guard goes. A machine without a
// usable audio device still gets video: audio and video are tried first, then video alone.
class SdlLibrary
{
public:
    explicit SdlLibrary(Uint32 flags);
    ~SdlLibrary();
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
};

// SDL_ttf, quit when the guard goes if it started.
class TtfLibrary
{
public:
    TtfLibrary();
    ~TtfLibrary();
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;

    bool started() const { return started_; }

private:
    bool started_ = false;
};

// Textures made after this call are scaled with linear filtering (SDL2 defaults to nearest;
// the atlas insets assume linear). Call once before the first texture is created.
void enableLinearTextureFiltering();
