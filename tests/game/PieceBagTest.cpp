#include "game/PieceBag.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Returns scripted outputs in order and counts how many were taken.
struct ScriptedGenerator
{
    std::vector<std::uint32_t> outputs;
    std::size_t taken = 0;

    std::uint32_t operator()() { return outputs.at(taken++); }
};

struct DrawCase
{
    const char* name;
    int n;
    std::vector<std::uint32_t> outputs;
    int index;
    std::size_t taken;
};

TEST(PieceBagTest, DrawRejectsOnlyTheIncompleteLastBucket)
{
    const DrawCase cases[] = {
        {"n7 small", 7, {10}, 3, 1},
        {"n7 last complete bucket", 7, {4294967291u}, 4294967291u % 7, 1},
        {"n7 rejects 4294967292", 7, {4294967292u, 5}, 5, 2},
        {"n7 rejects up to max", 7, {4294967295u, 4294967293u, 8}, 1, 3},
        {"n2 keeps max", 2, {4294967295u}, 1, 1},
        {"n2 keeps max-1", 2, {4294967294u}, 0, 1},
        {"n1", 1, {4294967295u}, 0, 1},
        {"n3 rejects max", 3, {4294967295u, 4}, 1, 2},
        {"n3 keeps max-1", 3, {4294967294u}, 4294967294u % 3, 1},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedGenerator gen{c.outputs};
        EXPECT_EQ(drawIndexBelow(gen, c.n), c.index);
        EXPECT_EQ(gen.taken, c.taken);
    }
}

TEST(PieceBagTest, RefillSwapsWithScriptedDraws)
{
    // Draws for i = 1..6 (n = 2..7) give j = 0, 0, 3 (no swap), 1, 5 (no swap), 2; the output before
    // the last one lies in the incomplete bucket of n = 7 and is skipped.
    ScriptedGenerator gen{{0, 3, 3, 6, 5, 4294967292u, 2}};
    std::vector<int> bag = {6, 6, 6};
    refillBag(bag, gen);
    // By hand: [1,0,2,3,4,5,6] -> [2,0,1,..] -> [2,4,1,3,0,5,6] -> [2,4,6,3,0,5,1].
    EXPECT_EQ(bag, (std::vector<int>{2, 4, 6, 3, 0, 5, 1}));
    EXPECT_EQ(gen.taken, 7u);
}

// First 21 pieces per seed, computed by a separate program from the procedure (its own Mersenne
// Twister, checked against the standard's 10000th output). A change of dealing breaks network co-op.
struct DealCase
{
    std::uint32_t seed;
    const char* pieces;
};

const DealCase dealCases[] = {
    {0, "OSTILJZIJTZOSLSTIOLZJ"},    {1, "LOIZTJSLZTSJOIIZOLTSJ"},        {42, "OSZLTIJTLJZSIOLJOSZIT"},
    {5489, "LTJOSIZZOTLSJIJSTLOIZ"}, {20261218, "LJZIOTSOTJLISZSZLJTIO"}, {4294967295u, "OSZTILJTSOIZJLLZSJTIO"},
};

std::string dealFromBag(std::uint32_t seed, int count)
{
    std::mt19937 rng(seed);
    std::vector<int> bag;
    std::string out;
    while (static_cast<int>(out.size()) < count) {
        refillBagIfEmpty(bag, rng);
        out += "IOTSZJL"[bag.back()];
        bag.pop_back();
    }
    return out;
}

TEST(PieceBagTest, DealsTheFixedSequenceForASeed)
{
    for (const DealCase& c : dealCases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        EXPECT_EQ(dealFromBag(c.seed, 21), c.pieces);
    }
}

TEST(PieceBagTest, EveryBagIsAPermutation)
{
    std::mt19937 rng(7);
    std::vector<int> bag = {4, 4};
    for (int round = 0; round < 200; ++round) {
        refillBag(bag, rng);
        ASSERT_EQ(bag.size(), 7u);
        std::vector<int> sorted = bag;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    }
}

TEST(PieceBagTest, RefillIfEmptyKeepsAPartialBag)
{
    std::mt19937 rng(3);
    std::vector<int> bag = {5, 2};
    refillBagIfEmpty(bag, rng);
    EXPECT_EQ(bag, (std::vector<int>{5, 2}));
    bag.clear();
    refillBagIfEmpty(bag, rng);
    EXPECT_EQ(bag.size(), 7u);
}

} // namespace
