// Per-frame costs around the single-board well: the side panels (every text rendered afresh), the
// motes and debris, the spark bursts, the spawn transition and the two pause-time overlays, on the
// software renderer at the canvas size (ARGB8888, the format SDL blends fastest in software).
#include <cstdlib>
#include <random>

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "game/Game.h"
#include "graphics/Font.h"
#include "graphics/SDLRendererImpl.h"
#include "graphics/SdlHandles.h"
#include "view/BoardLayout.h"
#include "view/BoardParticles.h"
#include "view/BurstParticle.h"
#include "view/PauseOverlay.h"
#include "view/SidePanels.h"
#include "view/SpawnTransition.h"
#include "view/TextPainter.h"
#include "view/ViewRandom.h"

namespace {

// Each benchmark builds its own Target, a software renderer drawing into a 1200 x 1000 surface in
// memory, and then repeats one part of the view's drawing in its timed loop. The Game objects are
// filled in by hand and no game step runs, so the loops time view code rather than game rules.
// What an effect needs to stay busy is renewed by the loop itself: a counted-up hard drop, a
// refilled burst list or a restarted transition.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Target
{
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 1200, 1000, 32, SDL_PIXELFORMAT_ARGB8888)};
    // Declared after the surface it draws into, so it is built second and would also be destroyed
    // first.
    RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
    Font font;
    // Canvas and output have the same size at scale 1, so layout coordinates are surface pixels.
    BoardLayout layout = computeBoardLayout(1200, 1000, 1.0f, 1200, 1000);

    Target()
    {
        // SDL_ttf must be running before a font can be opened.
        TTF_Init();
        font.init(kFontPath, 22);
    }
    ~Target()
    {
        // The font has to be closed while SDL_ttf is still up, so TTF_Quit comes after it. The
        // surface is a member and outlives the renderer reset here.
        font.close();
        renderer.reset();
        TTF_Quit();
    }
};

Game busyGame()
{
    Game game(0);
    game.pieceCounts = {12, 9, 14, 7, 8, 11, 10};
    game.score = 123456;
    game.lines = 87;
    game.level = 8;
    game.fourLineClears = 3;
    game.multiLineClears = 11;
    game.next = spawnPiece(PieceKind::T);
    game.hold = spawnPiece(PieceKind::I);
    return game;
}

// Step 3, 7 and 14 of a frame: every panel with its texts, debugging on (13 score lines).
void BM_SidePanels(benchmark::State& state)
{
    // Declared first so that it is destroyed last: draw and text below both use its renderer.
    Target t;
    const Game game = busyGame();
    renderer::SDLRendererImpl draw(t.renderer.get());
    FontTextPainter text(&t.font, t.renderer.get());
    for (auto _ : state) {
        GameRenderer::drawStatisticsBackground(draw, t.renderer.get(), nullptr, nullptr, t.layout);
        GameRenderer::drawNextBox(draw, t.renderer.get(), text, nullptr, nullptr, game.next, t.layout, true);
        GameRenderer::drawStatisticsPanel(draw, text, nullptr, game, t.layout);
        // The score panel returns its rectangle, which places the hold box below, so it has to be
        // drawn first.
        const PanelRect box =
            GameRenderer::drawScorePanel(draw, t.renderer.get(), text, nullptr, game, 754.0, true, t.layout);
        GameRenderer::drawDebugLine(text, game, 1200, true);
        GameRenderer::drawHoldBox(draw, t.renderer.get(), text, nullptr, nullptr, game.hold, box, t.layout.cell);
    }
}
BENCHMARK(BM_SidePanels)->Unit(benchmark::kMicrosecond);

// Motes, their debris and the hard-drop dust in their steady state (a drop every half second).
void BM_BoardParticles(benchmark::State& state)
{
    Target t;
    renderer::SDLRendererImpl draw(t.renderer.get());
    BoardParticles particles;
    Game game(0);
    // Set once and not counted down here, so the drop effect stays at 320 ms for the whole run.
    game.hardDropEffectMs = 320;
    game.hardDropCells = {{3, 19}, {4, 19}, {5, 19}, {6, 19}};
    const std::array<float, 20> shift{};
    ParticleFrame f;
    f.boardX = t.layout.boardX;
    f.boardY = t.layout.boardY;
    f.boardW = t.layout.boardW;
    f.boardH = t.layout.boardH;
    f.cell = t.layout.cell;
    // The same step in two units: about 16.67 ms here and 0.01667 s in dt.
    f.dtMs = 1000.0f / 60;
    f.dt = f.dtMs / 1000;
    f.attractorActive = true;
    std::mt19937 rng{std::random_device{}()};
    long frame = 0;
    // 120 steps are two seconds at 60 frames a second. No dust is spawned here; that starts in the
    // timed loop.
    for (int i = 0; i < 120; ++i) { // warm up to the steady population
        particles.stepMotes(draw, t.renderer.get(), f, rng);
        particles.stepDebris(draw, t.renderer.get(), f);
    }
    for (auto _ : state) {
        // Frames 30, 60, 90 and so on count as a new drop. The counter goes up before
        // spawnHardDropDust, which therefore sees it in the same frame.
        if (++frame % 30 == 0) {
            ++game.hardDrops;
        }
        particles.stepMotes(draw, t.renderer.get(), f, rng);
        particles.spawnHardDropDust(game, f, shift, rng);
        particles.stepDebris(draw, t.renderer.get(), f);
    }
    // Populations after the last frame, not averages over the run.
    state.counters["motes"] = static_cast<double>(particles.motes.size());
    state.counters["debris"] = static_cast<double>(particles.debris.size());
}
BENCHMARK(BM_BoardParticles)->Unit(benchmark::kMicrosecond);

// The worst case of the spark bursts: the list full of fresh bursts, updated and drawn.
void BM_SparkBurstsFull(benchmark::State& state)
{
    Target t;
    renderer::SDLRendererImpl draw(t.renderer.get());
    // A fixed seed restarts the rand() sequence for each run of this function.
    std::srand(1);
    SparkBursts bursts;
    for (auto _ : state) {
        state.PauseTiming();
        // Only the missing bursts are added, outside the timing, so each timed update starts with
        // a full list.
        while (bursts.burstCount() < SparkBursts::maxBursts) {
            bursts.add(makeSparkBurst(600, 560));
        }
        state.ResumeTiming();
        bursts.update(1.0f / 60);
        bursts.draw(draw, t.renderer.get());
    }
    state.counters["sparks"] = static_cast<double>(bursts.particleCount());
}
BENCHMARK(BM_SparkBurstsFull)->Unit(benchmark::kMicrosecond);

void BM_SpawnTransition(benchmark::State& state)
{
    Target t;
    renderer::SDLRendererImpl draw(t.renderer.get());
    Game game = busyGame();
    game.current = spawnPiece(PieceKind::L);
    SpawnTransition transition;
    for (auto _ : state) {
        // Restarted in each iteration, so the draw always meets a transition that has just begun,
        // and the cost of start is part of the time.
        transition.start(game, t.layout, 0.4f, 0);
        transition.draw(draw, nullptr, 200);
    }
}
BENCHMARK(BM_SpawnTransition)->Unit(benchmark::kMicrosecond);

void BM_PauseOverlay(benchmark::State& state)
{
    Target t;
    for (auto _ : state) {
        GameRenderer::renderPauseOverlay(t.renderer.get(), &t.font, 1200, 1000, 1.0f);
    }
}
BENCHMARK(BM_PauseOverlay)->Unit(benchmark::kMicrosecond);

void BM_ExitConfirm(benchmark::State& state)
{
    Target t;
    for (auto _ : state) {
        GameRenderer::renderExitConfirm(t.renderer.get(), &t.font, 1200, 1000, 1.0f, 1);
    }
}
BENCHMARK(BM_ExitConfirm)->Unit(benchmark::kMicrosecond);

} // namespace
