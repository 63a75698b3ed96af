// The other backgrounds per frame: the flat star field (1920 x 1080: 379 stars), the board star
// field (180 stars, drawn twice in co-op) and the level background's drifting full-window picture.
#include <filesystem>

#include <SDL_image.h>

#include "EffectsBenchSupport.h"
#include "view/LevelBackground.h"
#include "view/Starfield.h"
#include "view/Starfield3D.h"

namespace {

void BM_FlatStarfieldFrame(benchmark::State& state)
{
    bench_support::Target target(false);
    Starfield field;
    // Runs once before the loop, so that first-call work at this window size stays out of the
    // timing.
    field.update(0.0f, 1920, 1080);
    for (auto _ : state) {
        field.update(1.0f / 60.0f, 1920, 1080);
        field.draw(target.renderer.get());
        target.finish();
    }
}
BENCHMARK(BM_FlatStarfieldFrame)->Unit(benchmark::kMicrosecond);

void BM_BoardStarfieldFrame(benchmark::State& state)
{
    bench_support::Target target(false);
    Starfield3D field;
    field.init(340, 680, 180);
    SDL_SetRenderDrawBlendMode(target.renderer.get(), SDL_BLENDMODE_BLEND);
    // The counter runs on across benchmarks, so only the difference counts: from 500 to 1700 over
    // 600 frames gives 2 calls per frame.
    const long long calls0 = bench_support::drawCalls.load();
    long long frames = 0;
    for (auto _ : state) {
        field.update(1.0f / 60.0f);
        // Set again before each draw, so its cost is part of the frame; 170 is half the field's
        // width of 340, and the last argument comes to 74.8.
        field.setAttractor(170, 300, 2.2f * 34);
        field.draw(target.renderer.get(), 260, 120, 0.22f, true);
        target.finish();
        ++frames;
    }
    state.counters["draw_calls_per_frame"] =
        frames ? static_cast<double>(bench_support::drawCalls.load() - calls0) / frames : 0;
}
BENCHMARK(BM_BoardStarfieldFrame)->Unit(benchmark::kMicrosecond);

// Idle drift of a 1200 x 1000 picture: one rotated, scaled copy of the whole window per frame.
void runLevelBackground(benchmark::State& state, bool windowed)
{
    bench_support::Target target(windowed);
    // Leaves before the working directory changes, so there is nothing to restore on this path.
    if (target.error) {
        state.SkipWithError(target.error);
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / "nebulock-bench-levels";
    std::filesystem::create_directories(dir / "assets/images/levels");
    // The working directory belongs to the whole process; it is kept here because the picture is
    // saved under a relative path inside the scratch folder.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    {
        SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 24, SDL_PIXELFORMAT_RGB24));
        SDL_FillRect(picture.get(), nullptr, SDL_MapRGB(picture->format, 40, 60, 120));
        SDL_SaveBMP(picture.get(), "assets/images/levels/level1.bmp");
    }
    LevelBackground background;
    background.setLevel(target.renderer.get(), 1);
    float clock = 0;
    for (auto _ : state) {
        // The clock and the update advance by the same milliseconds, so 60 frames come to about
        // 1002 ms of drift.
        clock += 16.7f;
        background.update(16.7f);
        background.render(target.renderer.get(), 1200, 1000, clock);
        target.finish();
    }
    background.reset();
    // Goes back before deleting: some systems refuse to remove a current directory, and later
    // benchmarks would resolve relative paths against a folder that is gone.
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
    state.SetLabel(target.rendererName());
}

void BM_LevelBackgroundSoftware(benchmark::State& state)
{
    runLevelBackground(state, false);
}
void BM_LevelBackgroundWindow(benchmark::State& state)
{
    runLevelBackground(state, true);
}
BENCHMARK(BM_LevelBackgroundSoftware)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelBackgroundWindow)->Unit(benchmark::kMicrosecond);

} // namespace
