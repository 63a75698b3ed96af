// One frame of the help overlay on the full canvas: frame, 15 key rows, titles and the hint.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "graphics/Font.h"
#include "graphics/SdlHandles.h"
#include "states/HelpOverlay.h"

namespace {

void BM_DrawHelpOverlay(benchmark::State& state)
{
    TTF_Init();
    {
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 1200, 1000, 32, SDL_PIXELFORMAT_RGBA32));
        RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
        Font font;
        font.init("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 22);
        for (auto _ : state) {
            drawHelpOverlay(renderer.get(), &font, 1200.0f, 1000.0f, 0.0f, 0.0f);
        }
        font.close();
    }
    TTF_Quit();
}
BENCHMARK(BM_DrawHelpOverlay)->Unit(benchmark::kMillisecond);

} // namespace
