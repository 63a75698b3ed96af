#include "states/VideoState.h"

bool VideoState::begin(SDL_Renderer* /*renderer*/, const std::string& path)
{
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[VideoState] No video decoder for %s", path.c_str());
    return false;
}
