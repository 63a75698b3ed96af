#include "graphics/SdlHandles.h"

void enableLinearTextureFiltering()
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
}
