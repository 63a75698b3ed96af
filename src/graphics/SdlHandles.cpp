/*
 * Guards start SDL and SDL_ttf in their constructors and shut them down in their destructors; a
 * failed start never throws.
 */
#include "graphics/SdlHandles.h"

void enableLinearTextureFiltering()
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
}

SdlLibrary::SdlLibrary(Uint32 flags)
{
    if (SDL_Init(flags) == 0) {
        return;
    }
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "SDL_Init failed: %s", SDL_GetError());
    // SDL_Init returns 0 on success, so the second attempt runs only if audio was requested.
    if ((flags & SDL_INIT_AUDIO) != 0 && SDL_Init(flags & ~SDL_INIT_AUDIO) != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "SDL_Init failed: %s", SDL_GetError());
    }
}

// SDL_Quit also undoes a partial start, so it runs whatever SDL_Init returned.
SdlLibrary::~SdlLibrary()
{
    SDL_Quit();
}

TtfLibrary::TtfLibrary() : started_(TTF_Init() == 0) {}

TtfLibrary::~TtfLibrary()
{
    if (started_) {
        TTF_Quit();
    }
}
