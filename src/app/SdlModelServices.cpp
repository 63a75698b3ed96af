/*
 * Fills the shared ModelServices instance with captureless callbacks onto SDL's high-resolution
 * counter, millisecond clock and log, replacing whatever those members held before.
 */
#include "app/SdlModelServices.h"

#include <cstdint>
#include <string>

#include <SDL.h>

#include "game/ModelServices.h"

void installSdlModelServices()
{
    ModelServices& services = ModelServices::instance();
    services.performanceCounter = [] { return static_cast<std::uint64_t>(SDL_GetPerformanceCounter()); };
    services.performanceFrequency = [] { return static_cast<std::uint64_t>(SDL_GetPerformanceFrequency()); };
    services.ticksMs = [] { return static_cast<std::uint32_t>(SDL_GetTicks()); };
    services.log = [](ModelServices::LogLevel level, const std::string& text) {
        switch (level) {
        case ModelServices::LogLevel::Info:
            // The text goes in as an argument, not as the format, so a percent sign in it prints
            // as it stands.
            SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
            break;
        case ModelServices::LogLevel::Warn:
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
            break;
        case ModelServices::LogLevel::Error:
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
            break;
        }
    };
}
