#pragma once

#include <memory>
#include <string>

#include "graphics/ImageFile.h"
#include "graphics/SdlHandles.h"

// What the process starts before anything is loaded: SDL, SDL_ttf, the window and its renderer,
// in the order they must go again in reverse.
struct PlatformStart
{
    std::unique_ptr<SdlLibrary> sdl;
    std::unique_ptr<TtfLibrary> ttf;
    WindowPtr window;
    RendererPtr renderer;
    TextureLimit windowLimit; // the window never grows past the renderer's largest texture
    bool paceFrames = false;  // the renderer cannot wait for vertical sync
};

// False for a video driver that shows nothing (SDL falls back to its offscreen driver when no
// display can be reached) unless `requested` (SDL_VIDEODRIVER, names separated by commas) names it.
bool videoDriverShowsOrWasAskedFor(const char* driver, const char* requested);

// Software GL (Mesa's llvmpipe) starts one raster thread per core by default; their hand-offs cost
// more CPU than the few pixels of a frame at 60 Hz share out, and two keep the full-HD frame rate.
inline constexpr unsigned kDefaultRasterThreads = 2;

// The raster thread count to set for software GL (LP_NUM_THREADS) before video starts: none (empty)
// when the user set it (`current` not null), else kDefaultRasterThreads but no more than the
// machine's `cores` (0 when unknown).
std::string rasterThreadsToSet(const char* current, unsigned cores);
// Sets that count for this process; read by the GL driver when a renderer opens it, so this runs
// before SDL starts video, and (since it changes the environment) before any other thread runs.
void setRasterThreadsDefault();

// The smallest window: the canvas stays readable (its texts at 0.6 of their size) and every
// dialog fits (the quit dialog is drawn at 0.8 or more: 592 x 304).
inline constexpr int kMinWindowWidth = 800;
inline constexpr int kMinWindowHeight = 600;

// Starts the platform with a canvas-sized resizable window (on the desktop's full screen when
// asked). Without a usable display (and no headless driver asked for) it fails. On a failure it logs, and what was made
// so far goes again in reverse order; the result then holds no window.
PlatformStart startPlatform(bool fullscreen);

enum class WindowHold
{
    Within,
    TooLarge, // nothing may be drawn until the size asked for arrives
    TooSmall, // drawing is harmless; the size is only asked back
};

// Without a window manager to enforce the maximum and minimum sizes, a resize from outside arrives
// with the events: asks for the size back (leaving full screen, which ignores size requests). Not
// Within while the window is still beyond the limit or below the minimum; `w` and `h` then hold
// the size asked for and `leftFullscreen` says whether full screen was left.
WindowHold holdWindowToLimit(SDL_Window* window, TextureLimit limit, int& w, int& h, bool& leftFullscreen);
