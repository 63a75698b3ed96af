// Text costs per frame: every drawText renders and uploads the string anew, and the views measure
// many strings per frame.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "graphics/Font.h"
#include "graphics/SdlHandles.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr SDL_Color kWhite{255, 255, 255, 255};

// Members are built in order, so the surface exists before the renderer that draws into it. Each
// benchmark makes its own target ahead of its loop, which keeps font loading out of the timing.
struct TextTarget
{
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 1200, 1000, 32, SDL_PIXELFORMAT_RGBA32)};
    RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
    Font font;

    TextTarget()
    {
        TTF_Init();
        font.init(kFontPath, 22);
    }
    ~TextTarget()
    {
        // The font must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
        // The members' own destructors run only after this body, too late for that.
        font.close();
        renderer.reset();
        TTF_Quit();
    }
};

void BM_DrawText(benchmark::State& state)
{
    TextTarget t;
    for (auto _ : state) {
        t.font.drawText(t.renderer.get(), 40.0f, 40.0f, "SCORE 0012345", 1.0f, kWhite);
    }
}
BENCHMARK(BM_DrawText);

void BM_MeasureText(benchmark::State& state)
{
    TextTarget t;
    int w = 0;
    int h = 0;
    for (auto _ : state) {
        t.font.measureText("SCORE 0012345", 1.0f, &w, &h);
        // Marks the width as used, so that the measuring is not optimized away.
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_MeasureText);

// What measuring by rendering would cost, for comparison with BM_MeasureText.
void BM_MeasureByRendering(benchmark::State& state)
{
    TextTarget t;
    // Fetched once ahead of the loop so that the lookup is not timed; 22 is the size passed to
    // init.
    TTF_Font* font = t.font.getFont(22);
    for (auto _ : state) {
        // SurfacePtr frees the surface at the end of each iteration, so the figure covers
        // rendering, allocation and release.
        SurfacePtr surface(TTF_RenderUTF8_Blended(font, "SCORE 0012345", kWhite));
        benchmark::DoNotOptimize(surface->w);
    }
}
BENCHMARK(BM_MeasureByRendering);

void BM_DrawCenteredWrappedText(benchmark::State& state)
{
    TextTarget t;
    // Built once, so its allocation does not count towards the drawing.
    const std::string briefing = "MISSION 12: CLEAR THE ASTEROID FIELD BEFORE THE WELL FILLS. EACH ROCK TAKES "
                                 "UP TO THREE CLEARS TO DESTROY. GOOD LUCK, PILOT.";
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawCenteredWrappedText(t.font, t.renderer.get(), briefing, 300.0f, 700.0f, 1.0f, 1200,
                                                         SDL_Color{0, 0, 0, 200}, kWhite));
    }
}
BENCHMARK(BM_DrawCenteredWrappedText);

} // namespace
