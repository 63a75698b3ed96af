// The menu background per frame: the warp's update and draw (420 stars with trails, comets), on
// the software renderer and on a window's default renderer (run under xvfb-run for the second).
#include <chrono>

#include "EffectsBenchSupport.h"
#include "view/SpaceWarp.h"

namespace {

using bench_support::allocations;
using bench_support::drawCalls;

void runWarp(benchmark::State& state, bool windowed, bool drawing)
{
    bench_support::Target target(windowed);
    if (target.error) {
        state.SkipWithError(target.error);
        return;
    }
    SpaceWarp warp;
    warp.init(1200, 1000, 420);
    warp.engageAutopilot();
    for (int i = 0; i < 600; ++i) { // ten seconds: comets have come and gone
        warp.update(1.0f / 60.0f);
    }
    double micros = 0;
    long long frames = 0, calls = 0, allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (drawing) {
            target.clear();
            target.finish();
        }
        state.ResumeTiming();
        const long long calls0 = drawCalls.load();
        const long long allocs0 = allocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        warp.resize(1200, 1000);
        warp.update(1.0f / 60.0f);
        if (drawing) {
            warp.draw(target.renderer.get(), 1.0f);
        }
        const long long allocs1 = allocations.load();
        if (drawing) {
            target.finish();
        }
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        calls += drawCalls.load() - calls0;
        allocs += allocs1 - allocs0;
        ++frames;
    }
    const double perFrame = frames ? micros / static_cast<double>(frames) : 0;
    state.counters["us_per_frame"] = perFrame;
    state.counters["pct_of_16.7ms"] = bench_support::framePercent(perFrame);
    state.counters["draw_calls_per_frame"] = frames ? static_cast<double>(calls) / frames : 0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
    state.SetLabel(target.rendererName());
}

void BM_WarpUpdateOnly(benchmark::State& state)
{
    runWarp(state, false, false);
}
void BM_WarpSoftware(benchmark::State& state)
{
    runWarp(state, false, true);
}
void BM_WarpWindow(benchmark::State& state)
{
    runWarp(state, true, true);
}
BENCHMARK(BM_WarpUpdateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarpSoftware)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarpWindow)->Unit(benchmark::kMicrosecond);

} // namespace
