#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/Game.h"
#include "game/ModelServices.h"

// Shared by the Game tests: ASCII boards, a controllable clock and a callback trace.
//
// Board characters: '.' empty, '#' a block of kind I (value 1), '1'..'7' a block of that value,
// 's' 'h' 'l' 'v' an undamaged Small, Hard, Loose or Heavy asteroid with its record.
namespace gametest {

inline AsteroidCell freshAsteroid(AsteroidType type)
{
    static constexpr std::uint8_t hitPoints[] = {1, 2, 2, 3};
    return AsteroidCell{static_cast<std::uint8_t>(type), hitPoints[static_cast<int>(type)], 0, 0, 1};
}

// Writes rows onto an emptied board; the first string lands on row `top`, or the last string on
// row 19 when top is -1. asteroidsRemaining follows the asteroids written.
inline void setBoard(Game& game, const std::vector<std::string>& rows, int top = -1)
{
    game.board.fill(0);
    game.asteroids.fill(AsteroidCell{});
    game.asteroidsRemaining = 0;
    const int first = top >= 0 ? top : Game::height - static_cast<int>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int y = first + static_cast<int>(i);
        for (int x = 0; x < Game::width && x < static_cast<int>(rows[i].size()); ++x) {
            const char ch = rows[i][static_cast<std::size_t>(x)];
            const auto index = static_cast<std::size_t>(Game::cellIndex(x, y));
            int asteroid = -1;
            switch (ch) {
            case '.':
                break;
            case '#':
                game.board[index] = 1;
                break;
            case 's':
                asteroid = 0;
                break;
            case 'h':
                asteroid = 1;
                break;
            case 'l':
                asteroid = 2;
                break;
            case 'v':
                asteroid = 3;
                break;
            default:
                game.board[index] = ch - '0';
                break;
            }
            if (asteroid >= 0) {
                game.board[index] = asteroidBoardBase + asteroid;
                game.asteroids[index] = freshAsteroid(static_cast<AsteroidType>(asteroid));
                game.asteroidsRemaining += 1;
            }
        }
    }
}

// The bottom `count` rows, top first: '.' empty, '#' any block, 's' 'h' 'l' 'v' asteroids.
inline std::vector<std::string> bottomRows(const Game& game, int count)
{
    std::vector<std::string> rows;
    for (int y = Game::height - count; y < Game::height; ++y) {
        std::string row;
        for (int x = 0; x < Game::width; ++x) {
            const int value = game.board[static_cast<std::size_t>(Game::cellIndex(x, y))];
            row += value == 0 ? '.' : value >= asteroidBoardBase ? "shlv"[std::min(value - asteroidBoardBase, 3)] : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

class GameFixture : public ::testing::Test
{
protected:
    std::uint64_t now = 1000;
    std::uint32_t ticks = 4242;
    std::string trace;
    std::vector<std::string> warnings;

    void SetUp() override
    {
        ModelServices& services = ModelServices::instance();
        services.performanceCounter = [this] { return now; };
        services.performanceFrequency = [] { return std::uint64_t{1000}; };
        services.ticksMs = [this] { return ticks; };
        services.log = [this](ModelServices::LogLevel, const std::string& text) { warnings.push_back(text); };
    }

    void TearDown() override { ModelServices::instance() = ModelServices::defaults(); }

    void listen(Game& game)
    {
        game.onLevelUp = [this](int l) { trace += "up:" + std::to_string(l) + " "; };
        game.onLinesCleared = [this](int n) { trace += "lines:" + std::to_string(n) + " "; };
        game.onAsteroidDestroyed = [this](AsteroidType t) {
            trace += "ast:" + std::to_string(static_cast<int>(t)) + " ";
        };
    }
};

} // namespace gametest
