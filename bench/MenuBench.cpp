// Per-frame costs of the main menu and the game flow's overlays on a 1200 x 1000 software
// renderer: the whole menu frame (title block, score table with 30 rows in the list, buttons),
// the button layout alone, the game-over panel and the countdown overlay.
#include <cstdio>
#include <filesystem>

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "app/CountdownOverlay.h"
#include "app/GameOverPanel.h"
#include "app/StateContext.h"
#include "app/StateFade.h"
#include "data/HighscoreList.h"
#include "graphics/Font.h"
#include "graphics/SdlHandles.h"
#include "states/MenuButtonGrid.h"
#include "states/MenuState.h"

namespace {

// Times menu and overlay drawing by calling the drawing functions directly, with no window or
// event loop. The benchmarks that draw each build their own fixture, which owns the surface,
// renderer, fonts and score list and lends them out by pointer. Set-up stays outside the timed
// loop, so only the repeated calls are measured. The layout benchmark needs no fixture, since it
// works from plain numbers.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Member order matters: the renderer is built from the surface and the score list from its path,
// so each must be declared after what it uses. The context points into this object, which must
// therefore stay in place while a menu uses it.
struct MenuTarget
{
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 1200, 1000, 32, SDL_PIXELFORMAT_RGBA32)};
    RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
    Font font;
    Font pixelFont;
    std::string scoresPath = (std::filesystem::temp_directory_path() / "nebulock_menu_bench_scores.txt").string();
    HighscoreList scores{scoresPath};
    StateContext ctx;
    int hovered = -1;

    MenuTarget()
    {
        TTF_Init();
        font.init(kFontPath, 20);
        pixelFont.init(kFontPath, 22);
        for (int i = 0; i < 30; ++i) {
            // Filled in memory, already in descending order: i = 0 scores 10000 and i = 29 scores
            // 7100.
            scores.entries.push_back(HighscoreEntry{10000 - i * 100, 40 + i, 5, 300.0 + i, "PILOT", "classic"});
        }
        ctx.font = &font;
        ctx.pixelFont = &pixelFont;
        ctx.highScores = &scores;
        ctx.hoveredButton = &hovered;
    }
    ~MenuTarget()
    {
        // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
        font.close();
        pixelFont.close();
        renderer.reset();
        TTF_Quit();
        std::remove(scoresPath.c_str());
    }
};

void BM_MenuFrame(benchmark::State& state)
{
    // Declared before the menu so that it is destroyed after it, keeping the context pointer valid
    // throughout.
    MenuTarget t;
    // The menu appends its trace lines to the working directory's log.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    MenuState menu(&t.ctx);
    const SDL_Rect viewport{0, 0, 1200, 1000};
    for (auto _ : state) {
        menu.update(16.7);
        menu.render(t.renderer.get(), 1.0f, viewport);
        menu.renderMainButtons(t.renderer.get(), 1.0f, viewport);
    }
    // The relative name resolves in the temporary directory, so this has to precede restoring the
    // old one.
    std::filesystem::remove("nebulock_trace.log");
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

void BM_MenuButtonLayout(benchmark::State& state)
{
    const MenuLayoutInput input{1200, 1000, 1920, 1080, 1.08f};
    for (auto _ : state) {
        // Keeps the otherwise unused result alive, so the compiler cannot drop the work.
        benchmark::DoNotOptimize(buildMenuButtons(input, 7));
    }
}
BENCHMARK(BM_MenuButtonLayout);

void BM_GameOverPanel(benchmark::State& state)
{
    MenuTarget t;
    GameOverPanelModel model;
    model.score = 12345;
    model.entryActive = true;
    model.name = "TESTER";
    for (auto _ : state) {
        drawGameOverPanel(t.renderer.get(), &t.pixelFont, 0.0f, 0.0f, model);
    }
}
BENCHMARK(BM_GameOverPanel)->Unit(benchmark::kMillisecond);

void BM_ChallengeBriefing(benchmark::State& state)
{
    MenuTarget t;
    Countdown countdown;
    countdown.kind = CountdownKind::ChallengeBriefing;
    // Nothing advances the countdown, so each iteration draws the same waiting state.
    countdown.waitingForSpace = true;
    const std::string mission = "Clear the asteroid field before it reaches the top. Each rock takes up to three "
                                "clears to break apart.";
    for (auto _ : state) {
        drawCountdownOverlay(t.renderer.get(), &t.pixelFont, 1200, 1000, countdown, mission, 1.0f, 380.0f);
    }
}
BENCHMARK(BM_ChallengeBriefing)->Unit(benchmark::kMillisecond);

} // namespace
