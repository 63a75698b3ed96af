#pragma once
// Shared by the effect benchmarks (each includes it once): counts SDL draw calls and heap
// allocations, and provides the two drawing targets (software surface, default window renderer).

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include "graphics/SdlHandles.h"

namespace bench_support {

inline std::atomic<long long> allocations{0};
inline std::atomic<long long> drawCalls{0};

template <typename Fn> Fn realSdl(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// A drawing target: a 1200 x 1000 software surface, or a window with SDL's default renderer.
struct Target
{
    SurfacePtr surface;
    WindowPtr window;
    RendererPtr renderer;
    const char* error = nullptr;

    explicit Target(bool windowed)
    {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        if (!windowed) {
            surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 1200, 1000, 32, SDL_PIXELFORMAT_ARGB8888));
            renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        } else {
            if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                error = "no X display (run under xvfb-run)";
                return;
            }
            window.reset(SDL_CreateWindow("bench", 0, 0, 1200, 1000, SDL_WINDOW_HIDDEN));
            if (window) {
                renderer.reset(SDL_CreateRenderer(window.get(), -1, 0));
            }
        }
        if (!renderer) {
            error = "renderer could not be created";
        }
    }

    ~Target()
    {
        renderer.reset();
        window.reset();
        surface.reset();
    }

    const char* rendererName() const
    {
        static SDL_RendererInfo info;
        return renderer && SDL_GetRendererInfo(renderer.get(), &info) == 0 ? info.name : "none";
    }

    void clear()
    {
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer.get());
    }

    // Waits until the queued drawing has been carried out, so that its cost is measured.
    void finish()
    {
        SDL_RenderFlush(renderer.get());
        if (window) {
            Uint32 pixel = 0;
            const SDL_Rect one{0, 0, 1, 1};
            SDL_RenderReadPixels(renderer.get(), &one, SDL_PIXELFORMAT_RGBA8888, &pixel, 4);
        }
    }
};

// Share of the 16.7 ms frame budget that a per-frame time in microseconds takes.
inline double framePercent(double microseconds)
{
    return microseconds / (1e6 / 60.0) * 100.0;
}

// An effect's cost per frame, summed over the frames measured: time, SDL draw calls and heap
// allocations.
struct FrameMeter
{
    double microseconds = 0;
    long long calls = 0;
    long long allocs = 0;
    long long frames = 0;

    // One frame: the target cleared outside the timing, then `step` and, when drawing, `draw` and
    // the wait for the drawing to be carried out (whose allocations are the driver's, not counted).
    template <typename Step, typename Draw>
    void frame(benchmark::State& state, Target& target, bool drawing, Step&& step, Draw&& draw)
    {
        state.PauseTiming();
        if (drawing) {
            target.clear();
            target.finish();
        }
        state.ResumeTiming();
        const long long calls0 = drawCalls.load();
        const long long allocs0 = allocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        step();
        if (drawing) {
            draw();
        }
        const long long allocs1 = allocations.load();
        if (drawing) {
            target.finish();
        }
        microseconds += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        calls += drawCalls.load() - calls0;
        allocs += allocs1 - allocs0;
        ++frames;
    }

    // The per-frame figures as the benchmark's counters, labelled with the renderer's name.
    void report(benchmark::State& state, const Target& target) const
    {
        const double perFrame = frames ? microseconds / static_cast<double>(frames) : 0;
        state.counters["us_per_frame"] = perFrame;
        state.counters["pct_of_16.7ms"] = framePercent(perFrame);
        state.counters["draw_calls_per_frame"] = frames ? static_cast<double>(calls) / frames : 0;
        state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
        state.SetLabel(target.rendererName());
    }
};

} // namespace bench_support

// Every heap allocation of the program passes here. The operators stay out of line so that the
// compiler does not pair an inlined malloc with a free elsewhere and warn.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    bench_support::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t size)
{
    return operator new(size);
}
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

// The SDL draw calls, counted and passed on to SDL.
#define BENCH_COUNTED(ret, name, params, args)                                                                         \
    extern "C" ret name params                                                                                         \
    {                                                                                                                  \
        static auto real = bench_support::realSdl<ret(*) params>(#name);                                               \
        bench_support::drawCalls.fetch_add(1, std::memory_order_relaxed);                                              \
        return real args;                                                                                              \
    }

BENCH_COUNTED(int, SDL_RenderFillRectF, (SDL_Renderer * r, const SDL_FRect* rect), (r, rect))
BENCH_COUNTED(int, SDL_RenderFillRectsF, (SDL_Renderer * r, const SDL_FRect* rects, int n), (r, rects, n))
BENCH_COUNTED(int, SDL_RenderDrawRectF, (SDL_Renderer * r, const SDL_FRect* rect), (r, rect))
BENCH_COUNTED(int, SDL_RenderDrawLineF, (SDL_Renderer * r, float x1, float y1, float x2, float y2), (r, x1, y1, x2, y2))
BENCH_COUNTED(int, SDL_RenderDrawPointF, (SDL_Renderer * r, float x, float y), (r, x, y))
BENCH_COUNTED(int, SDL_RenderDrawPointsF, (SDL_Renderer * r, const SDL_FPoint* p, int n), (r, p, n))
BENCH_COUNTED(int, SDL_RenderCopyF, (SDL_Renderer * r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d),
              (r, t, s, d))
BENCH_COUNTED(int, SDL_RenderCopyExF,
              (SDL_Renderer * r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d, double a, const SDL_FPoint* c,
               SDL_RendererFlip f),
              (r, t, s, d, a, c, f))
BENCH_COUNTED(int, SDL_RenderGeometry,
              (SDL_Renderer * r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* i, int ni),
              (r, t, v, nv, i, ni))
