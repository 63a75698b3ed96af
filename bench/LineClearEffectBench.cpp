// The line-clear effect at its worst: a four-row clear of the 20-column co-op well (80 glows,
// about 600 sparks and 480 debris), frame by frame through its burst, on the software renderer
// and on the default renderer of a window (run under xvfb-run for the second).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "EffectsBenchSupport.h"
#include "view/LineClearEffect.h"

namespace {

constexpr int kCell = 34; // the co-op well's cell on the 1200 x 1000 canvas
constexpr int kWellX = 260, kWellY = 120;
constexpr int kFramesMeasured = 60; // the whole burst

// Starts the clear and runs its flash; the effect is then at the first frame of the burst.
void startWorstCase(LineClearEffect& effect)
{
    std::srand(2024);
    effect.start({16, 17, 18, 19}, kWellX, kWellY, kCell, 20, 20, 10);
    while (effect.getState() == LineClearEffect::Flash) {
        effect.update(1.0f / 60.0f);
    }
}

void runBurst(benchmark::State& state, bool windowed, bool withAtlas, bool drawing)
{
    bench_support::Target target(windowed);
    if (target.error) {
        state.SkipWithError(target.error);
        return;
    }
    TexturePtr atlas;
    if (withAtlas) {
        atlas.reset(
            SDL_CreateTexture(target.renderer.get(), SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, 90 * 7, 90));
        std::vector<Uint32> pixels(90 * 7 * 90, 0xC0A080FFu);
        SDL_UpdateTexture(atlas.get(), nullptr, pixels.data(), 90 * 7 * 4);
        SDL_SetTextureBlendMode(atlas.get(), SDL_BLENDMODE_BLEND);
    }
    LineClearEffect effect;
    effect.init(target.renderer.get());
    effect.setSoundSink([](const std::vector<int16_t>&, uint8_t, int, float) {});
    // Warm-up: one whole effect, so that every list has reached its largest size.
    startWorstCase(effect);
    while (effect.isActive()) {
        effect.update(1.0f / 60.0f);
    }

    bench_support::FrameMeter meter;
    size_t peakSparks = 0, peakDebris = 0, peakGlows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        startWorstCase(effect);
        peakSparks = std::max(peakSparks, effect.getSparks().size());
        peakDebris = std::max(peakDebris, effect.getDebris().size());
        peakGlows = std::max(peakGlows, effect.getGlows().size());
        state.ResumeTiming();
        for (int f = 0; f < kFramesMeasured && effect.isActive(); ++f) {
            meter.frame(
                state, target, drawing, [&] { effect.update(1.0f / 60.0f); },
                [&] { effect.renderParticles(atlas.get()); });
        }
    }
    meter.report(state, target);
    state.counters["sparks"] = static_cast<double>(peakSparks);
    state.counters["debris"] = static_cast<double>(peakDebris);
    state.counters["glows"] = static_cast<double>(peakGlows);
}

void BM_LineClearUpdateOnly(benchmark::State& state)
{
    runBurst(state, false, false, false);
}
void BM_LineClearSoftware(benchmark::State& state)
{
    runBurst(state, false, false, true);
}
void BM_LineClearSoftwareAtlas(benchmark::State& state)
{
    runBurst(state, false, true, true);
}
void BM_LineClearWindow(benchmark::State& state)
{
    runBurst(state, true, false, true);
}
void BM_LineClearWindowAtlas(benchmark::State& state)
{
    runBurst(state, true, true, true);
}

BENCHMARK(BM_LineClearUpdateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineClearSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineClearSoftwareAtlas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineClearWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineClearWindowAtlas)->Unit(benchmark::kMillisecond);

// The flash frames: one filled bar and three outlines per row.
void BM_LineClearFlash(benchmark::State& state)
{
    bench_support::Target target(false);
    LineClearEffect effect;
    effect.init(target.renderer.get());
    effect.setSoundSink([](const std::vector<int16_t>&, uint8_t, int, float) {});
    effect.start({16, 17, 18, 19}, kWellX, kWellY, kCell, 20, 20, 10);
    for (auto _ : state) {
        effect.setGap(20, 10);
        effect.renderFlash(kWellX, kWellY, kCell);
        target.finish();
    }
}
BENCHMARK(BM_LineClearFlash)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {
// What the frame-completion wait alone costs on each target (subtract from the figures above).
void BM_FinishOnly(benchmark::State& state)
{
    bench_support::Target target(state.range(0) != 0);
    if (target.error) {
        state.SkipWithError(target.error);
        return;
    }
    for (auto _ : state) {
        target.finish();
    }
    state.SetLabel(target.rendererName());
}
BENCHMARK(BM_FinishOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
