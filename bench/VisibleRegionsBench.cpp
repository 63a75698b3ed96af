// The menu's frame image (mostly transparent in its middle) drawn whole and in its visible parts,
// unscaled and scaled, on the software renderer and, under Xvfb, on the default (GL) one. The GL
// rows also report the largest channel difference between the two pictures ("maxDifference") and
// how many pixels differ at all.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include "FrameBenchSupport.h"
#include "graphics/SdlHandles.h"
#include "graphics/VisibleRegions.h"

namespace {

const std::string kImage = std::string(NEBULOCK_ASSETS_DIR) + "/images/main_screen.png";
constexpr int kWidth = 1440;
constexpr int kHeight = 1200;

// The frame image on a renderer of the image's size; the benchmark is skipped without either.
struct Target
{
    std::unique_ptr<frame_bench::FrameTarget> frame;
    TexturePtr image;
    ~Target() { image.reset(); } // before the renderer
};

bool makeTarget(Target& t, bool gl, benchmark::State& state)
{
    static const bool started = [] {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        return frame_bench::ensureVideo();
    }();
    (void)started;
    t.frame = frame_bench::FrameTarget::make(gl, state, kWidth, kHeight);
    if (!t.frame) {
        return false;
    }
    t.image.reset(IMG_LoadTexture(t.frame->get(), kImage.c_str()));
    if (!t.image) {
        state.SkipWithError("no generated image (build the project first)");
        return false;
    }
    SDL_SetTextureBlendMode(t.image.get(), SDL_BLENDMODE_BLEND);
    return true;
}

void drawOnce(SDL_Renderer* r, const VisibleRegions& regions, bool parts, const SDL_FRect& dst)
{
    SDL_SetRenderDrawColor(r, 40, 60, 90, 255);
    SDL_RenderClear(r);
    if (parts) {
        regions.draw(r, dst);
    } else {
        SDL_RenderCopyF(r, regions.texture(), nullptr, &dst);
    }
}

// Both pictures drawn into a target texture and read back.
int maxDifference(SDL_Renderer* r, const VisibleRegions& regions, const SDL_FRect& dst, int* differing)
{
    TexturePtr canvas(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight));
    if (!canvas || SDL_SetRenderTarget(r, canvas.get()) != 0) {
        return -1;
    }
    std::vector<Uint32> a(static_cast<std::size_t>(kWidth) * kHeight);
    std::vector<Uint32> b(a.size());
    // Modulated, so that a part drawn without the texture's colour and alpha would show.
    SDL_SetTextureColorMod(regions.texture(), 250, 180, 255);
    SDL_SetTextureAlphaMod(regions.texture(), 200);
    drawOnce(r, regions, false, dst);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, a.data(), kWidth * 4);
    drawOnce(r, regions, true, dst);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, b.data(), kWidth * 4);
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetTextureColorMod(regions.texture(), 255, 255, 255);
    SDL_SetTextureAlphaMod(regions.texture(), 255);
    int worst = 0;
    *differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        *differing += a[i] != b[i] ? 1 : 0;
        for (int shift = 0; shift < 32; shift += 8) {
            worst = std::max(
                worst, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
        }
    }
    return worst;
}

// range(0): 1 = visible parts, 0 = whole; range(1): output height (1000 = unscaled).
void imageFrame(benchmark::State& state, bool gl)
{
    Target t;
    if (!makeTarget(t, gl, state)) {
        return;
    }
    SDL_Renderer* r = t.frame->get();
    const VisibleRegions regions = VisibleRegions::of(r, t.image.get());
    const bool parts = state.range(0) == 1;
    const auto h = static_cast<float>(state.range(1));
    const SDL_FRect dst{0, 0, h * 1.2f, h};
    if (gl) {
        int differing = 0;
        state.counters["maxDifference"] = maxDifference(r, regions, dst, &differing);
        state.counters["differingPixels"] = differing;
    }
    for (auto _ : state) {
        drawOnce(r, regions, parts, dst);
        t.frame->finish();
    }
    int area = 0;
    for (const SDL_Rect& rect : regions.rects()) {
        area += rect.w * rect.h;
    }
    state.counters["parts"] = static_cast<double>(regions.rects().size());
    state.counters["drawnShare"] = static_cast<double>(area) / (1200.0 * 1000.0);
}

void BM_MenuImageSoftware(benchmark::State& state)
{
    imageFrame(state, false);
}
void BM_MenuImageGL(benchmark::State& state)
{
    imageFrame(state, true);
}
BENCHMARK(BM_MenuImageSoftware)->ArgsProduct({{0, 1}, {1000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuImageGL)->ArgsProduct({{0, 1}, {1000, 1200, 777}})->Unit(benchmark::kMillisecond);

} // namespace
