// Whole frames as the game draws them, with the generated assets of this build: a play frame
// (level background, well, falling piece, side panels with their texts, a running line-clear
// effect) and a menu frame (the warp, the title image's visible parts and the score table). On the software
// renderer and, under Xvfb, on the default (GL) renderer of a hidden window, presented every
// frame. The time is the main thread's; "madeTextures" counts the texts rendered anew per frame
// (zero in steady play: they come from the text cache).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "FrameBenchSupport.h"
#include "app/StateContext.h"
#include "data/HighscoreList.h"
#include "game/Game.h"
#include "graphics/Font.h"
#include "graphics/SdlHandles.h"
#include "graphics/TextCache.h"
#include "graphics/VisibleRegions.h"
#include "states/MenuState.h"
#include "view/LevelBackground.h"
#include "view/LineClearEffect.h"
#include "view/PlayViews.h"
#include "view/SpaceWarp.h"

namespace {

using frame_bench::FrameTarget;

const std::string kAssets = NEBULOCK_ASSETS_DIR;

// Video once, with the game's texture filtering, and the fonts' library.
std::unique_ptr<FrameTarget> makeTarget(bool gl, benchmark::State& state)
{
    static const bool started = [] {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        return frame_bench::ensureVideo() && TTF_Init() == 0;
    }();
    (void)started;
    return FrameTarget::make(gl, state);
}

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
    auto target = makeTarget(gl, state);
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
            background.render(r, 1200, 1000, static_cast<float>(elapsed));
            SDL_RenderSetScale(r, 1.0f, 1.0f);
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
            frame.scale = 1.0f;
            frame.outW = 1200.0f;
            frame.outH = 1000.0f;
            GameRenderer::renderGame(views.single, r, frame);
            target->finish();
            cache->endFrame();
            if (++frames > 60) {
                steadyMisses += misses() - before;
            }
        }
        background.reset();
        state.counters["madeTexturesPerFrame"] =
            frames > 60 ? static_cast<double>(steadyMisses) / static_cast<double>(frames - 60) : 0.0;
    }
    cache.reset();
    std::filesystem::current_path(previous);
}

void menuFrame(benchmark::State& state, bool gl)
{
    auto target = makeTarget(gl, state);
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
        warp.resize(1200, 1000);
        const SDL_Rect viewport{0, 0, 1200, 1000};
        const VisibleRegions mainScreenParts = VisibleRegions::of(r, mainScreen.get());
        std::uint64_t frames = 0;
        std::uint64_t steadyMisses = 0;
        for (auto _ : state) {
            const std::uint64_t before = cache->stats().misses;
            warp.update(1.0f / 60.0f);
            menu.update(1000.0 / 60.0);
            SDL_RenderSetViewport(r, nullptr);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            warp.draw(r, 1.0f);
            menu.drawOwnButtonBar = false;
            menu.render(r, 1.0f, viewport);
            if (mainScreen) {
                const SDL_FRect dst{0, 0, 1200, 1000};
                mainScreenParts.draw(r, dst);
            }
            menu.renderMainButtons(r, 1.0f, viewport);
            target->finish();
            cache->endFrame();
            if (++frames > 60) {
                steadyMisses += cache->stats().misses - before;
            }
        }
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
BENCHMARK(BM_PlayFrameSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrameGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrameSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrameGL)->Unit(benchmark::kMillisecond);
// The same GL frames with the CPU time of the whole process (the GL rasteriser's threads too):
// times 60 frames a second, this is the cores the game uses.
BENCHMARK(BM_PlayFrameGL)->Name("BM_PlayFrameGL/process")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrameGL)->Name("BM_MenuFrameGL/process")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace
