// Co-op model costs: the lockstep runs up to eight ticks in one frame and hashes the model once
// a second, so both must stay far below a frame.
#include <benchmark/benchmark.h>

#include "game/CoopGame.h"
#include "support/CoopInputStream.h"

namespace {

constexpr double tickMs = 1000.0 / 60.0;

// One lockstep tick: both players' inputs from a seeded stream, then the model's step.
void runTick(CoopGame& game, CoopInputStream& input)
{
    for (int p = 0; p < 2; ++p) {
        input.press(game, p, 24);
    }
    game.update(tickMs);
    game.updateEffects(tickMs);
    if (game.isGameOver()) {
        game.reset(5, input.word());
    }
}

void BM_CoopTick(benchmark::State& state)
{
    CoopGame game(0);
    game.lineClearDelayTicks = CoopGame::lineClearTicks;
    game.reset(5, 1234u);
    CoopInputStream input(99u);
    for (auto _ : state) {
        runTick(game, input);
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
    CoopInputStream input(7u);
    for (int i = 0; i < 2000; ++i) {
        runTick(game, input); // a board with blocks and partly drawn bags
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.stateHash());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoopStateHash);

} // namespace
