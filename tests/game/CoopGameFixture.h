#pragma once

#include <cstddef>

#include <gtest/gtest.h>

#include "game/CoopGame.h"

// Shared by the co-op model tests: a lockstep tick, cell helpers and a fixture with a game reset
// to a fixed seed.
namespace cooptest {

inline constexpr double tickMs = 1000.0 / 60.0;

inline void fillCells(CoopGame& game, int row, int fromX, int toX, int owner = 0)
{
    for (int x = fromX; x <= toX; ++x) {
        game.cells[static_cast<std::size_t>(x + row * CoopGame::width)] = CoopCell{1, owner, true};
    }
}

inline bool occupied(const CoopGame& game, int x, int y)
{
    return game.cells[static_cast<std::size_t>(x + y * CoopGame::width)].occupied;
}

class CoopGameTest : public ::testing::Test
{
protected:
    CoopGame game{0};

    void SetUp() override { game.reset(0, 7u); }

    CoopPlayer& player(int i) { return game.players[static_cast<std::size_t>(i)]; }
};

} // namespace cooptest
