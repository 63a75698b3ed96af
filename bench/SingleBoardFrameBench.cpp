// CPU time to build and draw one single-board frame: a nearly full well, a falling piece and its
// ghost, through the block atlas. Software renderer on a surface, and the default renderer of a
// hidden window (run under Xvfb for that one; it is skipped without a display).
#include <algorithm>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "FrameBenchSupport.h"
#include "game/Game.h"
#include "graphics/Font.h"
#include "view/PlayEffects.h"
#include "view/SingleBoardView.h"

namespace {

using frame_bench::CountingRenderer;
using frame_bench::FrameTarget;
using frame_bench::makeBlockAtlas;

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

void runFrames(benchmark::State& state, SDL_Renderer* renderer, int w, int h)
{
    Game game(0);
    fillBoard(game);
    Font font; // never opened: the panels' text is not part of this measurement
    const TexturePtr atlas = makeBlockAtlas(renderer);
    const float scale = std::min(w / 1200.0f, h / 1000.0f);
    const SDL_Rect viewport{0, 0, w, h};
    PlayEffects effects;
    SingleBoardView view(effects);
    for (auto _ : state) {
        SDL_RenderSetViewport(renderer, &viewport);
        SDL_RenderSetScale(renderer, scale, scale);
        GameRenderer::SingleBoardFrame frame;
        frame.game = &game;
        frame.font = &font;
        frame.blocksTex = atlas.get();
        frame.canvasW = 1200.0f;
        frame.canvasH = 1000.0f;
        frame.scale = scale;
        frame.outW = static_cast<float>(w);
        frame.outH = static_cast<float>(h);
        GameRenderer::renderGame(view, renderer, frame);
        SDL_RenderFlush(renderer);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name ? info.name : "?");
}

void frames(benchmark::State& state, bool gl)
{
    const auto target = FrameTarget::make(gl, state);
    if (target) {
        runFrames(state, target->get(), 1200, 1000);
    }
}

void BM_SingleBoardFrameSoftware(benchmark::State& state)
{
    frames(state, false);
}
BENCHMARK(BM_SingleBoardFrameSoftware)->Unit(benchmark::kMicrosecond);

void BM_SingleBoardFrameDefault(benchmark::State& state)
{
    frames(state, true);
}
BENCHMARK(BM_SingleBoardFrameDefault)->Unit(benchmark::kMicrosecond);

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
    PlayEffects effects;
    SingleBoardView view(effects);
    CountingRenderer counter;
    for (auto _ : state) {
        counter.calls = 0;
        view.render(counter, nullptr, frame);
        benchmark::DoNotOptimize(counter.calls);
    }
    state.counters["drawCalls"] = static_cast<double>(counter.calls);
}
BENCHMARK(BM_SingleBoardFrameBuildOnly)->Unit(benchmark::kMicrosecond);

} // namespace
