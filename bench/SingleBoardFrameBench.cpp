// CPU time to build and draw one single-board frame: a nearly full well, a falling piece and its
// ghost, through the block atlas. Software renderer on a surface, and the default renderer of a
// hidden window (run under Xvfb for that one; it is skipped without a display).
#include <algorithm>
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "game/Game.h"
#include "graphics/Font.h"
#include "graphics/Renderer.h"
#include "view/GameRenderer.h"

namespace {

// 16 rows of blocks with one hole each (no row is full), a T piece falling at the top.
void fillBoard(Game& game)
{
    game.board.fill(0);
    for (int y = 4; y < Game::height; ++y) {
        for (int x = 0; x < Game::width; ++x) {
            if (x != (y * 3) % Game::width) {
                game.board[Game::cellIndex(x, y)] = 1 + (x + y) % 7;
            }
        }
    }
    game.clearedRows.clear();
    game.current = Piece{PieceKind::T, 0, 3, 0};
    game.fallAccumulatorMs = game.gravityMs / 2;
}

SDL_Texture* makeAtlas(SDL_Renderer* renderer)
{
    SDL_Surface* strip = SDL_CreateRGBSurfaceWithFormat(0, 630, 90, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!strip) {
        return nullptr;
    }
    for (int k = 0; k < 7; ++k) {
        const SDL_Color c = GameRenderer::pieceFallbackColor(k);
        const SDL_Rect cell{k * 90, 0, 90, 90};
        SDL_FillRect(strip, &cell, SDL_MapRGBA(strip->format, c.r, c.g, c.b, 255));
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, strip);
    SDL_FreeSurface(strip);
    return tex;
}

void runFrames(benchmark::State& state, SDL_Renderer* renderer, int w, int h)
{
    Game game(0);
    fillBoard(game);
    Font font; // never opened: the panels' text is not part of this measurement
    SDL_Texture* atlas = makeAtlas(renderer);
    const float scale = std::min(w / 1200.0f, h / 1000.0f);
    const SDL_Rect viewport{0, 0, w, h};
    for (auto _ : state) {
        SDL_RenderSetViewport(renderer, &viewport);
        SDL_RenderSetScale(renderer, scale, scale);
        GameRenderer::renderGame(renderer, &game, &font, nullptr, atlas, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 false, 1200.0f, 1000.0f, scale, static_cast<float>(w), static_cast<float>(h), false,
                                 nullptr, 0.0, 0.0, nullptr, 0.0f);
        SDL_RenderFlush(renderer);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name ? info.name : "?");
    if (atlas) {
        SDL_DestroyTexture(atlas);
    }
}

// Brings SDL video up once for the whole program (bringing it down and up again between
// benchmarks loses the X11 window now and then); without a display the dummy driver stands in.
void ensureVideo()
{
    static const bool started = [] {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
            SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    (void)started;
}

void BM_SingleBoardFrameSoftware(benchmark::State& state)
{
    ensureVideo();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1200, 1000, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError("no software renderer");
    } else {
        runFrames(state, renderer, 1200, 1000);
        SDL_DestroyRenderer(renderer);
    }
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SingleBoardFrameSoftware)->Unit(benchmark::kMicrosecond);

void BM_SingleBoardFrameDefault(benchmark::State& state)
{
    ensureVideo();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) == "dummy" || std::string(driver) == "offscreen") {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1200, 1000, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        state.SkipWithError("no default renderer");
    } else {
        runFrames(state, renderer, 1200, 1000);
        SDL_DestroyRenderer(renderer);
    }
    if (window) {
        SDL_DestroyWindow(window);
    }
}
BENCHMARK(BM_SingleBoardFrameDefault)->Unit(benchmark::kMicrosecond);

// Counts the draw calls and draws nothing: the view's own cost without SDL's.
class CountingRenderer final : public renderer::Renderer
{
public:
    long calls = 0;
    SDL_Texture* createTextureFromSurface(SDL_Surface*) override { return nullptr; }
    void destroyTexture(SDL_Texture*) override {}
    void renderTexture(SDL_Texture*, const SDL_Rect*, const SDL_Rect*) override { ++calls; }
    void renderTextureF(SDL_Texture*, const SDL_FRect*, const SDL_FRect*) override { ++calls; }
    void setTextureAlphaMod(SDL_Texture*, Uint8) override { ++calls; }
    void drawLine(float, float, float, float) override { ++calls; }
    void clear(const SDL_Color&) override {}
    void setDrawColor(const SDL_Color&) override {}
    void fillRect(const SDL_FRect*) override { ++calls; }
    void drawRect(const SDL_FRect*) override { ++calls; }
    void present() override {}
};

void BM_SingleBoardFrameBuildOnly(benchmark::State& state)
{
    Game game(0);
    fillBoard(game);
    Font font;
    unsigned char tag = 0;
    GameRenderer::SingleBoardFrame frame;
    frame.game = &game;
    frame.font = &font;
    frame.blocksTex = reinterpret_cast<SDL_Texture*>(&tag); // never drawn
    CountingRenderer counter;
    for (auto _ : state) {
        counter.calls = 0;
        GameRenderer::renderGame(counter, nullptr, frame);
        benchmark::DoNotOptimize(counter.calls);
    }
    state.counters["drawCalls"] = static_cast<double>(counter.calls);
}
BENCHMARK(BM_SingleBoardFrameBuildOnly)->Unit(benchmark::kMicrosecond);

} // namespace
