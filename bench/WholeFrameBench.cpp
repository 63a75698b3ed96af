// Whole frames as the game draws them, with the generated assets of this build: a play frame
// (level background with its veil, left out under the well's floor; well, falling piece, side
// panels with their texts, a running line-clear effect) and an idle menu frame (the warp, the score table, the title
// image's visible parts and the buttons). On the software renderer and, under Xvfb, on the default (GL) renderer of a
// window, presented every frame: with Mesa's software rasteriser that is the path of a player without a GPU driver. The
// time is the main thread's; "madeTextures" counts the texts rendered anew per frame (zero in steady play: they come
// from the text cache). The "/process" runs at 1280 x 720 and 1920 x 1080 report the CPU time of the whole process per
// frame (the rasteriser's threads too) as "cpuPerFrameMs" and the cores it takes at 60 frames a second. Without a
// display the GL runs are skipped.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "FrameBenchSupport.h"
#include "app/CanvasLayout.h"
#include "app/ProcessCpuTime.h"
#include "app/StateContext.h"
#include "data/HighscoreList.h"
#include "game/Game.h"
#include "graphics/Font.h"
#include "graphics/SdlHandles.h"
#include "graphics/TextCache.h"
#include "graphics/VisibleRegions.h"
#include "states/MenuState.h"
#include "view/BoardLayout.h"
#include "view/LevelBackground.h"
#include "view/LineClearEffect.h"
#include "view/PlayViews.h"
#include "view/SpaceWarp.h"

namespace {

using frame_bench::FrameTarget;

const std::string kAssets = NEBULOCK_ASSETS_DIR;

// Video once, with the game's texture filtering, and the fonts' library.
std::unique_ptr<FrameTarget> makeTarget(bool gl, benchmark::State& state, int w, int h)
{
    static const bool started = [] {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        return frame_bench::ensureVideo() && TTF_Init() == 0;
    }();
    (void)started;
    return FrameTarget::make(gl, state, w, h);
}

// The output size of a run: its two arguments, the canvas size for {0, 0}.
SDL_Point outputOf(const benchmark::State& state)
{
    if (state.range(0) > 0) {
        return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    }
    return {1200, 1000};
}

// The whole process's CPU time per frame over the run, beside the benchmark's own figures.
struct ProcessCpu
{
    double startMs = processCpuTimeMs();
    void report(benchmark::State& state, std::uint64_t frames) const
    {
        const double now = processCpuTimeMs();
        if (frames == 0 || startMs < 0.0 || now < 0.0) {
            return;
        }
        const double perFrame = (now - startMs) / static_cast<double>(frames);
        state.counters["cpuPerFrameMs"] = perFrame;
        state.counters["coresAt60fps"] = perFrame * 60.0 / 1000.0;
    }
};

TexturePtr loadTexture(SDL_Renderer* renderer, const std::string& relative)
{
    TexturePtr texture(IMG_LoadTexture(renderer, (kAssets + "/" + relative).c_str()));
    if (texture) {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    }
    return texture;
}

struct Fonts
{
    Font pixel;
    Font text;
    explicit Fonts(TextCache* cache)
    {
        pixel.init(kAssets + "/fonts/Orbitron.ttf", 22);
        text.init(kAssets + "/fonts/Exo2.ttf", 20);
        pixel.setTextCache(cache);
        text.setTextCache(cache);
    }
    ~Fonts()
    {
        pixel.setTextCache(nullptr);
        text.setTextCache(nullptr);
        pixel.close();
        text.close();
    }
};

// 16 rows of blocks with one hole each, the bottom row full so that a clear is waiting.
void fillBoard(Game& game)
{
    game.board.fill(0);
    for (int y = 4; y < Game::height; ++y) {
        for (int x = 0; x < Game::width; ++x) {
            if (y == Game::height - 1 || x != (y * 3) % Game::width) {
                game.board[Game::cellIndex(x, y)] = 1 + (x + y) % 7;
            }
        }
    }
    game.current = Piece{PieceKind::T, 0, 3, 0};
    game.fallAccumulatorMs = game.gravityMs / 2;
}

void playFrame(benchmark::State& state, bool gl)
{
    const SDL_Point out = outputOf(state);
    const float scale = computeCanvasScale(out.x, out.y);
    auto target = makeTarget(gl, state, out.x, out.y);
    if (!target) {
        return;
    }
    SDL_Renderer* r = target->renderer.get();
    auto cache = std::make_unique<TextCache>(r);
    // The level pictures are found under assets/ in the working directory, as in the game.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(kAssets).parent_path());
    {
        Fonts fonts(cache.get());
        TexturePtr blocks = loadTexture(r, "images/blocks90px_003.png");
        TexturePtr stats = loadTexture(r, "images/statistics_panel.png");
        TexturePtr score = loadTexture(r, "images/panel_score.png");
        TexturePtr next = loadTexture(r, "images/next_panel.png");
        TexturePtr hold = loadTexture(r, "images/hold_panel.png");
        if (!blocks) {
            state.SkipWithError("no generated assets (build the project first)");
        }
        LevelBackground background;
        LineClearEffect effect;
        PlayViews views;
        Game game(0);
        fillBoard(game);
        game.clearedRows = {Game::height - 1};
        double elapsed = 0.0;
        std::uint64_t frames = 0;
        const auto misses = [&] { return cache->stats().misses; };
        std::uint64_t steadyMisses = 0;
        const SDL_Rect viewport{0, 0, out.x, out.y};
        const SDL_Rect wellCover = wellCoverPixels(
            computeBoardLayout(1200.0f, 1000.0f, scale, static_cast<float>(out.x), static_cast<float>(out.y)), scale);
        const ProcessCpu cpu;
        for (auto _ : state) {
            // The effect runs all the time: restarted whenever it ends.
            if (!effect.isActive()) {
                game.clearedRows = {Game::height - 1};
            }
            effect.update(1.0f / 60.0f);
            elapsed += 1000.0 / 60.0;
            background.update(1000.0f / 60.0f);
            const std::uint64_t before = misses();
            SDL_RenderSetViewport(r, nullptr);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            background.setLevel(r, 3);
            // As the game's draw pass: the picture left out where the well's floor covers it.
            background.render(r, out.x, out.y, static_cast<float>(elapsed), &wellCover);
            // The canvas as the game's draw pass sets it: the whole output, under the canvas scale.
            SDL_RenderSetViewport(r, &viewport);
            SDL_RenderSetScale(r, scale, scale);
            GameRenderer::SingleBoardFrame frame;
            frame.game = &game;
            frame.font = &fonts.pixel;
            frame.lineClear = &effect;
            frame.blocksTex = blocks.get();
            frame.statisticsPanelTex = stats.get();
            frame.scorePanelTex = score.get();
            frame.nextPanelTex = next.get();
            frame.holdPanelTex = hold.get();
            frame.canvasW = 1200.0f;
            frame.canvasH = 1000.0f;
            frame.scale = scale;
            frame.outW = static_cast<float>(out.x);
            frame.outH = static_cast<float>(out.y);
            GameRenderer::renderGame(views.single, r, frame);
            target->finish();
            SDL_RenderSetScale(r, 1.0f, 1.0f);
            cache->endFrame();
            if (++frames > 60) {
                steadyMisses += misses() - before;
            }
        }
        cpu.report(state, frames);
        background.reset();
        state.counters["madeTexturesPerFrame"] =
            frames > 60 ? static_cast<double>(steadyMisses) / static_cast<double>(frames - 60) : 0.0;
    }
    cache.reset();
    std::filesystem::current_path(previous);
}

void menuFrame(benchmark::State& state, bool gl)
{
    const SDL_Point out = outputOf(state);
    const float scale = computeCanvasScale(out.x, out.y);
    auto target = makeTarget(gl, state, out.x, out.y);
    if (!target) {
        return;
    }
    SDL_Renderer* r = target->renderer.get();
    auto cache = std::make_unique<TextCache>(r);
    const auto previous = std::filesystem::current_path();
    const auto work = std::filesystem::temp_directory_path() / "nebulock_whole_frame_bench";
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work); // the menu appends its trace lines here
    {
        Fonts fonts(cache.get());
        TexturePtr mainScreen = loadTexture(r, "images/main_screen.png");
        HighscoreList scores{(work / "scores.txt").string()};
        for (int i = 0; i < 30; ++i) {
            scores.entries.push_back(HighscoreEntry{10000 - i * 100, 40 + i, 5, 300.0 + i, "PILOT", "classic"});
        }
        StateContext ctx;
        int hovered = -1;
        ctx.font = &fonts.text;
        ctx.pixelFont = &fonts.pixel;
        ctx.highScores = &scores;
        ctx.hoveredButton = &hovered;
        MenuState menu(&ctx);
        SpaceWarp warp;
        warp.init(1200, 1000, 420); // as the game starts it, then sized to the output every frame
        warp.resize(out.x, out.y);
        const SDL_Rect viewport{0, 0, out.x, out.y};
        const VisibleRegions mainScreenParts = VisibleRegions::of(r, mainScreen.get());
        int imageW = 0;
        int imageH = 0;
        if (mainScreen) {
            SDL_QueryTexture(mainScreen.get(), nullptr, nullptr, &imageW, &imageH);
        }
        std::uint64_t frames = 0;
        std::uint64_t steadyMisses = 0;
        const ProcessCpu cpu;
        for (auto _ : state) {
            const std::uint64_t before = cache->stats().misses;
            warp.update(1.0f / 60.0f);
            menu.update(1000.0 / 60.0);
            SDL_RenderSetViewport(r, nullptr);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            warp.draw(r, 1.0f);
            SDL_RenderSetViewport(r, &viewport);
            SDL_RenderSetScale(r, scale, scale);
            menu.drawOwnButtonBar = false;
            menu.render(r, scale, viewport);
            if (imageW > 0 && imageH > 0) {
                // At the output's height, centred, in output pixels, as the game's draw pass puts it.
                SDL_RenderSetScale(r, 1.0f, 1.0f);
                SDL_RenderSetViewport(r, nullptr);
                const float h = static_cast<float>(out.y);
                const float w = h / static_cast<float>(imageH) * static_cast<float>(imageW);
                mainScreenParts.draw(r, SDL_FRect{(static_cast<float>(out.x) - w) / 2.0f, 0.0f, w, h});
                SDL_RenderSetViewport(r, &viewport);
                SDL_RenderSetScale(r, scale, scale);
            }
            menu.renderMainButtons(r, scale, viewport);
            target->finish();
            SDL_RenderSetScale(r, 1.0f, 1.0f);
            cache->endFrame();
            if (++frames > 60) {
                steadyMisses += cache->stats().misses - before;
            }
        }
        cpu.report(state, frames);
        state.counters["madeTexturesPerFrame"] =
            frames > 60 ? static_cast<double>(steadyMisses) / static_cast<double>(frames - 60) : 0.0;
    }
    cache.reset();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(work);
}

void BM_PlayFrameSoftware(benchmark::State& state)
{
    playFrame(state, false);
}
void BM_PlayFrameGL(benchmark::State& state)
{
    playFrame(state, true);
}
void BM_MenuFrameSoftware(benchmark::State& state)
{
    menuFrame(state, false);
}
void BM_MenuFrameGL(benchmark::State& state)
{
    menuFrame(state, true);
}
BENCHMARK(BM_PlayFrameSoftware)->Args({0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrameGL)->Args({0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrameSoftware)->Args({0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrameGL)->Args({0, 0})->Unit(benchmark::kMillisecond);
// The same GL frames with the CPU time of the whole process (the GL rasteriser's threads too), at
// the canvas size and at two common window sizes: times 60 frames a second, this is the cores the
// game uses.
//
// NEBULOCK_BENCH_FRAMES=N runs these for exactly N frames each. Timings on a shared machine
// wander by a fifth from run to run; instruction counts do not: run twice under
// `LP_NUM_THREADS=0 valgrind --tool=callgrind --smc-check=all` (the rasteriser on the main thread,
// so that no thread's waiting is counted) with two frame counts, and the difference of the
// "Collected" totals over the difference of the counts is one frame's cost, the rasteriser's
// start-up and shader compiles cancelled out.
void processRuns(benchmark::internal::Benchmark* b)
{
    b->Args({0, 0})->Args({1280, 720})->Args({1920, 1080})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
    if (const char* frames = std::getenv("NEBULOCK_BENCH_FRAMES")) {
        const long n = std::strtol(frames, nullptr, 10);
        if (n > 0) {
            b->Iterations(n);
        }
    }
}
BENCHMARK(BM_PlayFrameGL)->Name("BM_PlayFrameGL/process")->Apply(processRuns);
BENCHMARK(BM_MenuFrameGL)->Name("BM_MenuFrameGL/process")->Apply(processRuns);

} // namespace
