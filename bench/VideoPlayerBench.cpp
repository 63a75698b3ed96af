// Cost of one intro frame: decoding the next picture and converting it to RGBA, without and with
// the copy into the streaming texture (a software renderer stands in for the window's).
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "graphics/SdlHandles.h"
#include "media/VideoPlayer.h"

namespace {

const std::string kIntro = std::string(NEBULOCK_ASSETS_DIR) + "/videos/nebulock_intro.mp4";

void decodeFrames(benchmark::State& state, SDL_Renderer* renderer)
{
    VideoPlayer player;
    if (!player.open(renderer, kIntro)) {
        state.SkipWithError("no generated intro video (build the assets tree first)");
        return;
    }
    for (auto _ : state) {
        if (!player.decodeNextFrame()) {
            state.PauseTiming();
            player.open(renderer, kIntro); // from the start again
            state.ResumeTiming();
            if (!player.decodeNextFrame()) {
                state.SkipWithError("the intro gives no frame");
                return;
            }
        }
        benchmark::DoNotOptimize(player.getRgbaBuffer());
    }
    state.counters["width"] = player.getWidth();
    state.counters["height"] = player.getHeight();
    state.counters["frame_budget_us"] = player.getFrameIntervalMs() * 1000.0;
}

void BM_IntroDecodeAndConvertFrame(benchmark::State& state)
{
    decodeFrames(state, nullptr);
}
BENCHMARK(BM_IntroDecodeAndConvertFrame)->Unit(benchmark::kMicrosecond);

void BM_IntroDecodeConvertAndUploadFrame(benchmark::State& state)
{
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 1200, 1000, 32, SDL_PIXELFORMAT_RGBA32));
    RendererPtr renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    decodeFrames(state, renderer.get());
}
BENCHMARK(BM_IntroDecodeConvertAndUploadFrame)->Unit(benchmark::kMicrosecond);

} // namespace
