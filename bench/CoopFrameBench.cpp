// CPU time to build and draw one co-op frame: a nearly full well in both halves, both pieces with
// their ghosts, a row with both halves full keeping the divider at its busiest, and the drift
// motes of both halves. Software renderer on a surface.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "FrameBenchSupport.h"
#include "game/CoopGame.h"
#include "graphics/Font.h"
#include "view/PlayViews.h"

namespace {

using frame_bench::CountingRenderer;
using frame_bench::FrameTarget;
using frame_bench::makeBlockAtlas;

// Rows 4..19 filled with one hole per half (no row clears); row 19 also fills both halves, so the
// divider runs its "both full" mode with two sparks per unit.
void fillBoard(CoopGame& game)
{
    for (int y = 4; y < CoopGame::height; ++y) {
        for (int x = 0; x < CoopGame::width; ++x) {
            const bool hole = y < 19 && (x == (y * 3) % 10 || x == 10 + (y * 7) % 10);
            if (!hole) {
                game.cells[static_cast<std::size_t>(x + y * CoopGame::width)] = CoopCell{1 + (x + y) % 7, x / 10, true};
            }
        }
    }
    game.updateRowHalfFlags();
    game.clearedRows.clear();
    game.players[0].current = Piece{PieceKind::T, 0, 3, 0};
    game.players[1].current = Piece{PieceKind::L, 1, 14, 0};
    game.players[0].fallAccumulatorMs = game.gravityMs / 2;
}

void BM_CoopFrameSoftware(benchmark::State& state)
{
    const auto target = FrameTarget::make(false, state);
    if (!target) {
        return;
    }
    SDL_Renderer* renderer = target->get();
    CoopGame game(0);
    game.reset(0, 1u);
    fillBoard(game);
    Font font; // never opened: the panels' text is not part of this measurement
    const TexturePtr atlas = makeBlockAtlas(renderer);
    const SDL_Rect viewport{0, 0, 1200, 1000};
    PlayViews views;
    // A second of frames first, so that motes and sparks are at their running numbers.
    for (int i = 0; i < 60; ++i) {
        GameRenderer::renderCoopGame(views.coop, renderer, &game, &font, nullptr, atlas.get(), nullptr, nullptr, false,
                                     1200.0f, 1000.0f, 1.0f, 1200.0f, 1000.0f);
        SDL_Delay(16);
    }
    for (auto _ : state) {
        SDL_RenderSetViewport(renderer, &viewport);
        SDL_RenderSetScale(renderer, 1.0f, 1.0f);
        GameRenderer::renderCoopGame(views.coop, renderer, &game, &font, nullptr, atlas.get(), nullptr, nullptr, false,
                                     1200.0f, 1000.0f, 1.0f, 1200.0f, 1000.0f);
        SDL_RenderFlush(renderer);
    }
    state.counters["dividerSparks"] = static_cast<double>(views.effects.divider.sparks.size());
}
BENCHMARK(BM_CoopFrameSoftware)->Unit(benchmark::kMicrosecond);

void BM_CoopFrameBuildOnly(benchmark::State& state)
{
    CoopGame game(0);
    game.reset(0, 1u);
    fillBoard(game);
    Font font;
    unsigned char tag = 0;
    CoopFrame frame;
    frame.game = &game;
    frame.font = &font;
    frame.blocksTex = reinterpret_cast<SDL_Texture*>(&tag); // never drawn
    PlayEffects effects;
    CoopGameView view(effects);
    CountingRenderer counter;
    Uint32 now = 1000;
    for (auto _ : state) {
        counter.calls = 0;
        view.render(counter, nullptr, frame, now += 16); // 60 frames a second of view time
        benchmark::DoNotOptimize(counter.calls);
    }
    state.counters["drawCalls"] = static_cast<double>(counter.calls);
}
BENCHMARK(BM_CoopFrameBuildOnly)->Unit(benchmark::kMicrosecond);

} // namespace
