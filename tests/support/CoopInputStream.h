#pragma once

#include <cstdint>
#include <random>

#include "game/CoopGame.h"

// A seeded stream of co-op input, one word per player and tick, as a lockstep game would apply
// it: soft drop held on 3 words in 16, then the press that (word >> 4) % choices picks: 0 left,
// 1 right, 2 turn right, 3 turn left, 4 hard drop, 5 hold, anything above nothing. The model tests
// and the co-op benchmark play their games with it, so that both see the same kind of play.
class CoopInputStream
{
public:
    explicit CoopInputStream(std::uint32_t seed) : rng_(seed) {}

    // Applies the player's input of this tick; returns the choice, so that a caller can give the
    // ones above 5 a meaning of its own.
    unsigned press(CoopGame& game, int player, unsigned choices)
    {
        const std::uint32_t r = rng_();
        game.setSoftDrop(player, (r & 0xF) < 3);
        const unsigned choice = (r >> 4) % choices;
        switch (choice) {
        case 0:
            game.move(player, -1);
            break;
        case 1:
            game.move(player, 1);
            break;
        case 2:
            game.rotate(player, 1);
            break;
        case 3:
            game.rotate(player, -1);
            break;
        case 4:
            game.hardDrop(player);
            break;
        case 5:
            game.hold(player);
            break;
        default:
            break;
        }
        return choice;
    }

    // The next word of the stream for anything else (a new game's seed).
    std::uint32_t word() { return rng_(); }

private:
    std::mt19937 rng_;
};
