#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// The seven-piece bag: a std::vector<int> of kinds, taken from the back (the last element is the
// next piece), with a std::mt19937 of its own. The shuffle below is part of the rules: two copies
// seeded alike must deal the same pieces, so neither std::shuffle nor
// std::uniform_int_distribution (both differ between standard libraries) may replace it.

// A uniform index in 0..n-1 from a 32-bit generator. An output in the incomplete last bucket of
// 2^32 - 1 split n ways is discarded and the next one taken. n < 1 gives 0 without a draw.
template <class Generator> int drawIndexBelow(Generator& gen, int n)
{
    if (n < 1) {
        return 0;
    }
    constexpr std::uint32_t m = 0xFFFFFFFFu;
    const auto un = static_cast<std::uint32_t>(n);
    for (;;) {
        const auto r = static_cast<std::uint32_t>(gen());
        if (r / un == m / un && m % un != un - 1) {
            continue;
        }
        return static_cast<int>(r % un);
    }
}

// Replaces the bag's contents with the kinds 0..6 shuffled by the bag's own procedure; `rng` is
// the bag's std::mt19937 (any generator of 32-bit outputs in tests).
template <class Generator> void refillBag(std::vector<int>& bag, Generator& rng)
{
    bag.assign({0, 1, 2, 3, 4, 5, 6});
    for (int i = 1; i <= 6; ++i) {
        const int j = drawIndexBelow(rng, i + 1);
        if (j != i) {
            std::swap(bag[static_cast<std::size_t>(i)], bag[static_cast<std::size_t>(j)]);
        }
    }
}

// Refills the bag when it is empty.
template <class Generator> void refillBagIfEmpty(std::vector<int>& bag, Generator& rng)
{
    if (bag.empty()) {
        refillBag(bag, rng);
    }
}
