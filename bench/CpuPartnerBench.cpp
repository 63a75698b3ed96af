// The computer partner plans once per piece: 4 rotations x 17 columns, each a drop and a scan
// of a copy of the well.
#include <random>

#include <benchmark/benchmark.h>

#include "game/CoopGame.h"
#include "game/CpuPartner.h"

namespace {

// A jagged left half with holes and a full bottom on the right.
void roughen(CoopGame& game)
{
    std::mt19937 rng(5u);
    for (int x = 0; x < CoopGame::halfWidth; ++x) {
        const int height = 3 + static_cast<int>(rng() % 9);
        for (int y = CoopGame::height - height; y < CoopGame::height; ++y) {
            if (rng() % 5 != 0) {
                game.cells[static_cast<std::size_t>(x + y * CoopGame::width)] = CoopCell{3, 0, true};
            }
        }
    }
    for (int y = 12; y < CoopGame::height; ++y) {
        for (int x = CoopGame::halfWidth; x < CoopGame::width; ++x) {
            game.cells[static_cast<std::size_t>(x + y * CoopGame::width)] = CoopCell{2, 1, true};
        }
    }
}

void BM_FindBestPlacement(benchmark::State& state)
{
    CoopGame game(0);
    game.reset(0, 42u);
    if (state.range(0) != 0) {
        roughen(game);
    }
    game.players[0].current = spawnPiece(PieceKind::T, 3);
    CpuPartner partner;
    for (auto _ : state) {
        benchmark::DoNotOptimize(partner.findBestPlacement(game));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) != 0 ? "rough board" : "empty board");
}
BENCHMARK(BM_FindBestPlacement)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A frame of local co-op against the computer: the partner's steering plus the model's step.
void BM_PartnerFrame(benchmark::State& state)
{
    CoopGame game(0);
    game.reset(5, 42u);
    CpuPartner partner;
    for (auto _ : state) {
        partner.update(game, 0, 1000.0 / 60.0);
        game.update(1000.0 / 60.0);
        if (game.isGameOver()) {
            game.reset(5, 42u);
            partner.reset();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PartnerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
