// Cost of the single-board model: a classic game stepped at 60 Hz with seeded random inputs, and
// a four-row clear (lock, full-row search, collapse) in the classic and the challenge mode.
#include <random>

#include <benchmark/benchmark.h>

#include "game/Game.h"
#include "game/PieceBag.h"

namespace {

constexpr double tickMs = 1000.0 / 60.0;

void BM_ClassicGameTick(benchmark::State& state)
{
    std::mt19937 inputs(12345);
    Game game(0);
    game.bagRng.seed(777);
    game.speedMultiplier = 2.0;
    game.reset(static_cast<int>(state.range(0)));
    std::int64_t games = 0;
    for (auto _ : state) {
        switch (drawIndexBelow(inputs, 12)) {
        case 0:
            game.move(-1);
            break;
        case 1:
            game.move(1);
            break;
        case 2:
            game.rotate(1);
            break;
        case 3:
            game.setSoftDrop(drawIndexBelow(inputs, 2) == 0);
            break;
        case 4:
            if (drawIndexBelow(inputs, 8) == 0) {
                game.hardDrop();
            }
            break;
        default:
            break;
        }
        game.update(tickMs);
        game.update(tickMs); // the shell advances the single board twice per frame
        if (!game.clearedRows.empty()) {
            game.applyLineClear();
        }
        if (game.isGameOver()) {
            game.reset(static_cast<int>(state.range(0)));
            ++games;
        }
        benchmark::DoNotOptimize(game.score);
    }
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["time_per_tick"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["games"] = static_cast<double>(games);
}
BENCHMARK(BM_ClassicGameTick)->Arg(0)->Arg(15)->Arg(29);

// Four nearly full rows completed by a vertical I, then removed.
void prepareFourRowClear(Game& game, bool asteroids)
{
    game.board.fill(0);
    game.asteroids.fill(AsteroidCell{});
    game.asteroidsRemaining = 0;
    for (int y = 12; y < Game::height; ++y) {
        for (int x = 0; x < Game::width - 1; ++x) {
            const auto i = static_cast<std::size_t>(Game::cellIndex(x, y));
            if (y < 16 && (x + y) % 3 != 0) {
                continue; // a loose stack above the rows
            }
            game.board[i] = 1 + (x + y) % 7;
            if (asteroids && y >= 16 && x % 3 == 0) {
                const int type = (x + y) % 4;
                game.board[i] = asteroidBoardBase + type;
                game.asteroids[i] = AsteroidCell{static_cast<std::uint8_t>(type),
                                                 static_cast<std::uint8_t>(type == 0   ? 1
                                                                           : type == 3 ? 3
                                                                                       : 2),
                                                 0, 0, 1};
                game.asteroidsRemaining += 1;
            }
        }
    }
    game.current = Piece{PieceKind::I, 1, 8, 0};
    game.clearedRows.clear();
}

// The board set-up alone, to subtract from BM_FourRowClear.
void BM_FourRowClearSetup(benchmark::State& state)
{
    const bool asteroids = state.range(0) != 0;
    Game game(0);
    for (auto _ : state) {
        prepareFourRowClear(game, asteroids);
        benchmark::DoNotOptimize(game.board);
    }
}
BENCHMARK(BM_FourRowClearSetup)->Arg(0)->Arg(1);

// Set-up, the lock with its full-row search (findFullRows), and applyLineClear with the collapse
// and, in the challenge, damage and settling.
void BM_FourRowClear(benchmark::State& state)
{
    const bool asteroids = state.range(0) != 0;
    Game game(0);
    if (asteroids) {
        game.startChallenge(50);
    }
    for (auto _ : state) {
        prepareFourRowClear(game, asteroids);
        game.hardDrop();
        game.applyLineClear();
        game.paused = false; // a cleared challenge level pauses
        benchmark::DoNotOptimize(game.board);
    }
    state.SetLabel(asteroids ? "challenge" : "classic");
}
BENCHMARK(BM_FourRowClear)->Arg(0)->Arg(1);

} // namespace
