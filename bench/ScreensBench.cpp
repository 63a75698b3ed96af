// Per-frame costs of the options, profile and level selector screens and of the main menu's
// OPTIONS and HELP panels (the HELP panel measures every row again each frame to find its scroll
// limit), on a 1200 x 1000 software renderer with DejaVu in both font slots.
#include <cstdio>
#include <filesystem>

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "app/StateContext.h"
#include "graphics/Font.h"
#include "graphics/SdlHandles.h"
#include "states/LevelSelectorState.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "states/ProfileState.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const SDL_Rect kViewport{0, 0, 1200, 1000};

struct ScreenTarget
{
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 1200, 1000, 32, SDL_PIXELFORMAT_RGBA32)};
    RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
    Font font;
    Font pixelFont;
    StateContext ctx;
    int startLevel = 7;
    bool music = true;
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path work = std::filesystem::temp_directory_path() / "nebulock_screens_bench";

    ScreenTarget()
    {
        // The menu appends trace lines to the working directory.
        std::filesystem::create_directories(work);
        std::filesystem::current_path(work);
        TTF_Init();
        font.init(kFontPath, 20);
        pixelFont.init(kFontPath, 22);
        ctx.font = &font;
        ctx.pixelFont = &pixelFont;
        ctx.startLevel = &startLevel;
        ctx.musicEnabled = &music;
    }
    ~ScreenTarget()
    {
        font.close();
        pixelFont.close();
        renderer.reset();
        TTF_Quit();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(work);
    }
};

template <typename Screen> void renderScreen(benchmark::State& state)
{
    ScreenTarget t;
    Screen screen(&t.ctx);
    for (auto _ : state) {
        screen.update(16.7);
        screen.render(t.renderer.get(), 1.0f, kViewport);
    }
}

void BM_OptionsScreen(benchmark::State& state)
{
    renderScreen<OptionsState>(state);
}
BENCHMARK(BM_OptionsScreen)->Unit(benchmark::kMillisecond);

void BM_ProfileScreen(benchmark::State& state)
{
    renderScreen<ProfileState>(state);
}
BENCHMARK(BM_ProfileScreen)->Unit(benchmark::kMillisecond);

void BM_LevelSelector(benchmark::State& state)
{
    renderScreen<LevelSelectorState>(state);
}
BENCHMARK(BM_LevelSelector)->Unit(benchmark::kMillisecond);

// The menu frame with one panel fully open: OPTIONS (four settings read per frame) or the longest
// HELP tab.
void BM_MenuWithPanel(benchmark::State& state)
{
    ScreenTarget t;
    MenuState menu(&t.ctx);
    menu.openPanel(state.range(0) == 0 ? MenuPanelId::Options : MenuPanelId::Help);
    menu.update(1000.0);
    if (state.range(0) != 0) {
        SDL_Event right{};
        right.type = SDL_KEYDOWN;
        right.key.keysym.scancode = SDL_SCANCODE_RIGHT;
        for (int i = 0; i < 3; ++i) { // CLASSIC to MENU
            menu.handleEvent(right);
        }
    }
    for (auto _ : state) {
        menu.update(16.7);
        menu.render(t.renderer.get(), 1.0f, kViewport);
    }
    state.SetLabel(state.range(0) == 0 ? "OPTIONS" : "HELP, MENU tab");
}
BENCHMARK(BM_MenuWithPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HelpContentHeight(benchmark::State& state)
{
    ScreenTarget t;
    for (auto _ : state) {
        benchmark::DoNotOptimize(helpTabContentHeight(&t.pixelFont, 3));
    }
}
BENCHMARK(BM_HelpContentHeight)->Unit(benchmark::kMicrosecond);

} // namespace
