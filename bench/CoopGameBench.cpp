// Co-op model costs: the lockstep runs up to eight ticks in one frame and hashes the model once
// a second, so both must stay far below a frame.
#include <random>

#include <benchmark/benchmark.h>

#include "game/CoopGame.h"

namespace {

constexpr double tickMs = 1000.0 / 60.0;

// One lockstep tick: both players' inputs from a seeded stream, then the model's step.
void runTick(CoopGame& game, std::mt19937& rng)
{
    for (int p = 0; p < 2; ++p) {
        const std::uint32_t r = rng();
        game.setSoftDrop(p, (r & 0xF) < 3);
        switch ((r >> 4) % 24) {
        case 0:
            game.move(p, -1);
            break;
        case 1:
            game.move(p, 1);
            break;
        case 2:
            game.rotate(p, 1);
            break;
        case 3:
            game.rotate(p, -1);
            break;
        case 4:
            game.hardDrop(p);
            break;
        case 5:
            game.hold(p);
            break;
        default:
            break;
        }
    }
    game.update(tickMs);
    game.updateEffects(tickMs);
    if (game.isGameOver()) {
        game.reset(5, rng());
    }
}

void BM_CoopTick(benchmark::State& state)
{
    CoopGame game(0);
    game.lineClearDelayTicks = CoopGame::lineClearTicks;
    game.reset(5, 1234u);
    std::mt19937 rng(99u);
    for (auto _ : state) {
        runTick(game, rng);
        benchmark::DoNotOptimize(game.score);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CoopTick);

void BM_CoopStateHash(benchmark::State& state)
{
    CoopGame game(0);
    game.reset(5, 1234u);
    std::mt19937 rng(7u);
    for (int i = 0; i < 2000; ++i) {
        runTick(game, rng); // a board with blocks and partly drawn bags
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.stateHash());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoopStateHash);

} // namespace
