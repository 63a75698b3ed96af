// The menu background per frame: the warp's update and draw (420 stars with trails, comets), on
// the software renderer and on a window's default renderer (run under xvfb-run for the second).
#include "EffectsBenchSupport.h"
#include "view/SpaceWarp.h"

namespace {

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
    bench_support::FrameMeter meter;
    for (auto _ : state) {
        meter.frame(
            state, target, drawing,
            [&] {
                warp.resize(1200, 1000);
                warp.update(1.0f / 60.0f);
            },
            [&] { warp.draw(target.renderer.get(), 1.0f); });
    }
    meter.report(state, target);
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
