/*
 * Brings up SDL, SDL_ttf, the window and its renderer, and keeps the window at a size the renderer
 * can draw. startPlatform settles the raster threads first, then rejects a video driver that shows
 * nothing unless it was requested. Each resource stays in a local owner until all exist, so an
 * early return releases them in reverse order. holdWindowToLimit later checks the window's actual
 * size against a texture limit and the minimum size.
 */
#include "app/PlatformStart.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <SDL.h>

#include "app/CanvasLayout.h"
#include "app/FramePacing.h"

bool videoDriverShowsOrWasAskedFor(const char* driver, const char* requested)
{
    if (driver == nullptr) {
        return true; // no video at all: the window's creation says so
    }
    const std::string_view name(driver);
    if (name != "offscreen" && name != "dummy" && name != "evdev") {
        return true;
    }
    std::string_view asked(requested != nullptr ? requested : "");
    while (!asked.empty()) {
        const auto comma = asked.find(',');
        // Whole names are compared. For driver "dummy" and request "x11,dummy" the first pass
        // compares "x11", the second "dummy", which matches.
        if (asked.substr(0, comma) == name) {
            return true;
        }
        // The last name needs its own case: npos + 1 wraps to 0, which would keep the same text
        // and loop forever.
        asked = comma == std::string_view::npos ? std::string_view() : asked.substr(comma + 1);
    }
    return false;
}

std::string rasterThreadsToSet(const char* current, unsigned cores)
{
    // Only null counts as unset; a variable set to an empty string is left alone too.
    if (current != nullptr) {
        return {};
    }
    // One core gives 1 thread, eight give 2, and an unknown count (0) gives 2.
    const unsigned threads = cores == 0 ? kDefaultRasterThreads : std::min(kDefaultRasterThreads, cores);
    return std::to_string(threads);
}

void setRasterThreadsDefault()
{
    const std::string threads = rasterThreadsToSet(SDL_getenv("LP_NUM_THREADS"), std::thread::hardware_concurrency());
    if (!threads.empty()) {
        // The final 0 tells SDL not to overwrite an existing value.
        SDL_setenv("LP_NUM_THREADS", threads.c_str(), 0);
    }
}

PlatformStart startPlatform(bool fullscreen)
{
    setRasterThreadsDefault();
    auto sdlLibrary = std::make_unique<SdlLibrary>(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    auto ttfLibrary = std::make_unique<TtfLibrary>();

    const char* driver = SDL_GetCurrentVideoDriver();
    if (!videoDriverShowsOrWasAskedFor(driver, SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        const char* display = std::getenv("DISPLAY");
        // driver is not null here, since the check above accepts a null one, so it can be printed.
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "No usable display (DISPLAY=%s): SDL fell back to its %s video driver, which shows nothing. "
                     "Start the game on a desktop, or set SDL_VIDEODRIVER=%s to run it without one.",
                     display != nullptr ? display : "", driver, driver);
        return {};
    }

    Uint32 windowFlags = SDL_WINDOW_RESIZABLE;
    if (fullscreen) {
        windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    WindowPtr newWindow(SDL_CreateWindow("Nebulock (SDL3)", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         kCanvasWidth, kCanvasHeight, windowFlags));
    if (!newWindow) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "SDL_CreateWindow failed: %s", SDL_GetError());
        return {};
    }
    // Textures are filtered linearly, as the atlas insets assume.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Vertical sync is only a request here; whether it was granted is checked below.
    RendererPtr newRenderer(SDL_CreateRenderer(newWindow.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    if (!newRenderer) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "SDL_CreateRenderer failed: %s", SDL_GetError());
        return {};
    }
    // Nothing below returns early, so the result is either complete or empty.
    PlatformStart started;
    started.sdl = std::move(sdlLibrary);
    started.ttf = std::move(ttfLibrary);
    started.window = std::move(newWindow);
    started.renderer = std::move(newRenderer);

    // A window past the renderer's largest texture crashes GL rasterisers (32767 x 32767 did);
    // a window manager honours this bound, and the frame holds to it where none does.
    started.windowLimit = textureLimitOf(started.renderer.get());
    SDL_SetWindowMaximumSize(started.window.get(), started.windowLimit.maxWidth, started.windowLimit.maxHeight);
    SDL_SetWindowMinimumSize(started.window.get(), kMinWindowWidth, kMinWindowHeight);
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Window size limited to %d x %d", started.windowLimit.maxWidth,
                started.windowLimit.maxHeight);

    // SDL2 starts text input with the video subsystem; the screens start it when they need it.
    SDL_StopTextInput();
    // Zeroed so that the name is null, and logged as "?", if the query fails.
    SDL_RendererInfo info{};
    started.paceFrames = SDL_GetRendererInfo(started.renderer.get(), &info) != 0 ||
                         (info.flags & SDL_RENDERER_PRESENTVSYNC) == 0 ||
                         presentsWithoutVsync(SDL_GetCurrentVideoDriver(), info.name);
    if (started.paceFrames) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Renderer %s has no vertical sync; pacing frames to 60 Hz",
                    info.name ? info.name : "?");
    }
    return started;
}

WindowHold holdWindowToLimit(SDL_Window* window, TextureLimit limit, int& w, int& h, bool& leftFullscreen)
{
    leftFullscreen = false;
    w = 0;
    h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const bool tooLarge = w > limit.maxWidth || h > limit.maxHeight;
    // Full screen is the display's size, however small.
    const bool tooSmall =
        (w < kMinWindowWidth || h < kMinWindowHeight) && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0;
    if (!tooLarge && !tooSmall) {
        return WindowHold::Within;
    }
    // Too large wins when both apply: with a limit of 16384 each way, 20000 x 300 is reported as
    // TooLarge and becomes 16384 x 600.
    if (tooLarge) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Window resized to %d x %d; limiting it to %d x %d", w, h,
                    limit.maxWidth, limit.maxHeight);
    } else {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Window resized to %d x %d; holding it to at least %d x %d", w, h,
                    kMinWindowWidth, kMinWindowHeight);
    }
    // The inner min keeps the lower bound from passing the upper one, which std::clamp does not
    // allow: a limit of 640 gives the range 640 to 640 instead of 800 to 640.
    w = std::clamp(w, std::min(kMinWindowWidth, limit.maxWidth), limit.maxWidth);
    h = std::clamp(h, std::min(kMinWindowHeight, limit.maxHeight), limit.maxHeight);
    // SDL_WINDOW_FULLSCREEN is also contained in the desktop full-screen flag, so this catches
    // both kinds. Only a window that is too large gets here in full screen.
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        // A full-screen window ignores size requests; leaving full screen gives it its windowed
        // size back (within the maximum).
        SDL_SetWindowFullscreen(window, 0);
        leftFullscreen = true;
    }
    SDL_SetWindowSize(window, w, h);
    return tooLarge ? WindowHold::TooLarge : WindowHold::TooSmall;
}
