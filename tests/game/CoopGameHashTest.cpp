/*
 * Pins down the co-op game's state hash and shows that equal inputs give equal games. The layout
 * tests record the bytes that feedState emits and compare them with fixed offsets, then run them
 * through Fnv1a64 to tie them to stateHash. The longer tests drive games with Script, which draws
 * its actions from a seeded stream and sometimes plans a whole placement from the board itself.
 * Twin games therefore stay equal only while their states and their scripts' streams both agree.
 * Since the hash leaves some fields out, a full comparison backs it up at the end of the long run.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CoopGameFixture.h"
#include "game/CoopGame.h"
#include "game/Fnv1a64.h"
#include "game/RuleTables.h"
#include "support/CoopInputStream.h"

namespace {

using cooptest::CoopGameTest;
using cooptest::occupied;
using cooptest::tickMs;

// Collects the byte stream behind stateHash.
struct RecordingSink
{
    std::vector<std::uint8_t> bytes;
    void put(std::uint8_t b) { bytes.push_back(b); }
};

// Reads the lowest byte first, so the bytes 4, 3, 2, 1 give 0x01020304. Each byte is widened
// before its shift, as a plain uint8_t would be promoted to a signed int. The use of at() makes a
// short stream throw instead of reading past the end.
std::uint32_t readU32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes.at(at)) | static_cast<std::uint32_t>(bytes.at(at + 1)) << 8 |
           static_cast<std::uint32_t>(bytes.at(at + 2)) << 16 | static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}

std::uint64_t readU64(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint64_t>(readU32(bytes, at)) | static_cast<std::uint64_t>(readU32(bytes, at + 4)) << 32;
}

// Where a piece of the player would come to rest lowest (the sum of its block rows is
// largest), trying every rotation and column; landing rows come from the column tops, which is
// what a drop from above the stacks finds.
std::pair<int, int> lowestPlacement(const CoopGame& game, int player)
{
    const CoopPlayer& p = game.players[static_cast<std::size_t>(player)];
    const int firstColumn = p.index * CoopGame::halfWidth;
    std::array<int, CoopGame::halfWidth> top{};
    for (int c = 0; c < CoopGame::halfWidth; ++c) {
        // An empty column counts as topped just below the floor, so a block in it lands in the
        // last row.
        top[static_cast<std::size_t>(c)] = CoopGame::height;
        for (int y = 0; y < CoopGame::height; ++y) {
            if (occupied(game, firstColumn + c, y)) {
                top[static_cast<std::size_t>(c)] = y;
                break;
            }
        }
    }
    std::pair<int, int> best{p.current.rotation, p.current.x};
    int bestDepth = -1000;
    for (int rotation = 0; rotation < 4; ++rotation) {
        // Bit n of the mask is the block at row n / 4, column n % 4 of a 4 by 4 box.
        const std::uint16_t mask =
            pieceShapes[static_cast<std::size_t>(p.current.kind)][static_cast<std::size_t>(rotation)];
        // Starts three columns outside the half, since a shape may have empty columns on the left
        // of its box.
        for (int x = firstColumn - 3; x < firstColumn + CoopGame::halfWidth; ++x) {
            int landing = 1000;
            bool inside = true;
            for (int bit = 0; bit < 16; ++bit) {
                if (mask & (1u << bit)) {
                    const int c = x + bit % 4 - firstColumn;
                    if (c < 0 || c >= CoopGame::halfWidth) {
                        // This leaves only the loop over the bits, so the flag carries the result
                        // out to the check below.
                        inside = false;
                        break;
                    }
                    // The box can go no lower than its most restricted block allows. For an O over
                    // empty columns, the blocks in box row 2 give 20 - 1 - 2 = 17 and those in box
                    // row 1 give 18, so the box lands at 17.
                    landing = std::min(landing, top[static_cast<std::size_t>(c)] - 1 - bit / 4);
                }
            }
            if (!inside) {
                continue;
            }
            int depth = 0;
            for (int bit = 0; bit < 16; ++bit) {
                if (mask & (1u << bit)) {
                    // An O landing at 17 has blocks in rows 18, 18, 19 and 19, a depth of 74.
                    depth += landing + bit / 4;
                }
            }
            // The strict comparison keeps the first of equal placements, the lower rotation and
            // then the column further left. A fixed tie rule is needed for the script to repeat
            // exactly.
            if (depth > bestDepth) {
                bestDepth = depth;
                best = {rotation, x};
            }
        }
    }
    return best;
}

// A seeded stream of player actions, one tick per call, as a lockstep game would apply them:
// mostly single presses, now and then a whole placement (turns, shifts and a hard drop in one
// tick) that keeps the stacks low enough for rows to clear.
class Script
{
public:
    explicit Script(std::uint32_t seed) : input_(seed) {}

    void tick(CoopGame& game)
    {
        // Both players act, in a fixed order, before the one update of the tick. Twin games must
        // see the same order to stay equal.
        for (int p = 0; p < 2; ++p) {
            const unsigned choice = input_.press(game, p, 32);
            if (choice >= 6 && choice <= 11) {
                place(game, p);
            }
        }
        game.update(tickMs);
        game.updateEffects(tickMs);
    }

private:
    static void place(CoopGame& game, int p)
    {
        const auto [rotation, x] = lowestPlacement(game, p);
        const CoopPlayer& player = game.players[static_cast<std::size_t>(p)];
        // Three quarter turns reach any rotation from any other. The limit also ends the loop when
        // a turn is refused and the rotation stays as it was.
        for (int turn = 0; turn < 3 && player.current.rotation != rotation; ++turn) {
            game.rotate(p, 1);
        }
        // Shifting comes after turning because a turn may itself move the piece sideways. A
        // blocked move returns false and ends the loop, and the piece then drops from where it
        // stands.
        while (player.current.x != x && game.move(p, player.current.x < x ? 1 : -1)) {
        }
        game.hardDrop(p);
    }

    CoopInputStream input_;
};

// Also compares fields that the hash leaves out, such as softDrop and fallAccumulatorMs.
void expectSamePlayers(const CoopPlayer& a, const CoopPlayer& b)
{
    EXPECT_EQ(a.current, b.current);
    EXPECT_EQ(a.hold, b.hold);
    EXPECT_EQ(a.next, b.next);
    EXPECT_EQ(a.sequence, b.sequence);
    EXPECT_EQ(a.canHold, b.canHold);
    EXPECT_EQ(a.softDrop, b.softDrop);
    EXPECT_EQ(a.toppedOut, b.toppedOut);
    EXPECT_EQ(a.fallAccumulatorMs, b.fallAccumulatorMs);
    EXPECT_EQ(a.groundedMs, b.groundedMs);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.bag, b.bag);
    // Compared as a bool, so a failure does not print the whole engine state.
    EXPECT_TRUE(a.rng == b.rng);
}

void expectSameGames(const CoopGame& a, const CoopGame& b)
{
    for (int i = 0; i < CoopGame::cellCount; ++i) {
        const CoopCell& ca = a.cells[static_cast<std::size_t>(i)];
        const CoopCell& cb = b.cells[static_cast<std::size_t>(i)];
        // Stops at the first differing cell rather than reporting up to 400 of them. ASSERT_TRUE
        // returns from this helper only, so the later fields are then not compared.
        ASSERT_TRUE(ca.value == cb.value && ca.owner == cb.owner && ca.occupied == cb.occupied) << "cell " << i;
    }
    expectSamePlayers(a.players[0], b.players[0]);
    expectSamePlayers(a.players[1], b.players[1]);
    EXPECT_EQ(a.rowHalfFull, b.rowHalfFull);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.gravityMs, b.gravityMs);
    EXPECT_EQ(a.elapsedMs, b.elapsedMs);
    EXPECT_EQ(a.clearedRows, b.clearedRows);
    EXPECT_EQ(a.hardDropCells, b.hardDropCells);
    EXPECT_EQ(a.piecesSpawned, b.piecesSpawned);
    EXPECT_EQ(a.gameOver, b.gameOver);
}

} // namespace

// --- state hash -------------------------------------------------------------------------------

TEST_F(CoopGameTest, HashByteStreamLayout)
{
    // The three cells cover the encoding's edges: 300 is written as 255, -4 as 0, and owner 7 as
    // 1. Each cell takes three bytes, in the order occupied, owner, value.
    game.cells[0] = CoopCell{5, 1, true};
    game.cells[1] = CoopCell{300, 0, true};
    game.cells[2] = CoopCell{-4, 7, false};
    player(0).hold = Piece{PieceKind::L, 3, -1, -2};
    player(0).score = 0x01020304;
    player(1).bag = {6, 2};
    player(1).sequence = 0x1122334455667788ull;
    game.startLevel = 9;
    game.piecesSpawned = 0xA0B0C0D0E0F00011ull;

    RecordingSink sink;
    game.feedState(sink);
    const std::vector<std::uint8_t>& b = sink.bytes;
    const std::size_t bag0 = player(0).bag.size();
    // The 400 cells take 1200 bytes. Each player takes 82 bytes plus one per piece left in the
    // bag, and the shared counters take 40.
    ASSERT_EQ(b.size(), 1200 + (82 + bag0) + (82 + 2) + 40);

    EXPECT_EQ((std::vector<std::uint8_t>(b.begin(), b.begin() + 9)),
              (std::vector<std::uint8_t>{1, 1, 5, 1, 0, 255, 0, 1, 0}));

    const std::size_t p0 = 1200;
    EXPECT_EQ(b[p0], 0);
    // A piece is 13 bytes: one for the kind, then four each for rotation, x and y. With the index
    // byte in front, the current, next and held pieces start at offsets 1, 14 and 27, and canHold
    // follows at 40.
    EXPECT_EQ(b[p0 + 1], static_cast<std::uint8_t>(player(0).current.kind));
    EXPECT_EQ(readU32(b, p0 + 2), 0u);
    EXPECT_EQ(readU32(b, p0 + 6), 3u);
    EXPECT_EQ(readU32(b, p0 + 10), static_cast<std::uint32_t>(player(0).current.y));
    EXPECT_EQ(b[p0 + 14], static_cast<std::uint8_t>(player(0).next.kind)) << "next comes before hold";
    EXPECT_EQ(b[p0 + 27], static_cast<std::uint8_t>(PieceKind::L));
    EXPECT_EQ(readU32(b, p0 + 28), 3u);
    // Negative coordinates are written as 32-bit two's complement, so -1 becomes 0xFFFFFFFF.
    EXPECT_EQ(readU32(b, p0 + 32), 0xFFFFFFFFu);
    EXPECT_EQ(readU32(b, p0 + 36), 0xFFFFFFFEu);
    EXPECT_EQ(b[p0 + 40], 1) << "canHold";
    EXPECT_EQ(b[p0 + 41], 0) << "toppedOut";
    EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + p0 + 42, b.begin() + p0 + 46)),
              (std::vector<std::uint8_t>{4, 3, 2, 1}))
        << "little-endian score";
    EXPECT_EQ(readU64(b, p0 + 70), 1u) << "sequence";
    EXPECT_EQ(readU32(b, p0 + 78), bag0);
    for (std::size_t i = 0; i < bag0; ++i) {
        EXPECT_EQ(b[p0 + 82 + i], player(0).bag[i]);
    }

    // The second player's offset depends on how many pieces the first player's bag holds.
    const std::size_t p1 = p0 + 82 + bag0;
    EXPECT_EQ(b[p1], 1);
    EXPECT_EQ(readU32(b, p1 + 6), 13u);
    EXPECT_EQ(readU64(b, p1 + 70), 0x1122334455667788ull);
    EXPECT_EQ(readU32(b, p1 + 78), 2u);
    EXPECT_EQ(b[p1 + 82], 6);
    EXPECT_EQ(b[p1 + 83], 2);

    // 82 fixed bytes plus the two bag entries set above.
    const std::size_t shared = p1 + 84;
    EXPECT_EQ(readU32(b, shared + 28), 9u) << "startLevel closes the shared counters";
    EXPECT_EQ(readU64(b, shared + 32), 0xA0B0C0D0E0F00011ull);

    Fnv1a64 h;
    for (std::uint8_t byte : b) {
        h.put(byte);
    }
    EXPECT_EQ(game.stateHash(), h.value);
}

TEST_F(CoopGameTest, HashClampsCellValues)
{
    struct Row
    {
        int value;
        int same;
    };
    for (const Row& row : {Row{300, 255}, Row{256, 255}, Row{-1, 0}, Row{-500, 0}}) {
        SCOPED_TRACE(row.value);
        game.cells[42] = CoopCell{row.value, 0, true};
        // An out-of-range value must hash like the limit it is clamped to, so 300 and 256 both
        // match 255.
        const std::uint64_t clamped = game.stateHash();
        game.cells[42].value = row.same;
        EXPECT_EQ(game.stateHash(), clamped);
    }
}

TEST_F(CoopGameTest, HashSeesWhatMattersAndIgnoresTimers)
{
    CoopGame other(0);
    other.reset(0, 7u);
    ASSERT_EQ(game.stateHash(), other.stateHash());

    game.setSoftDrop(0, true);
    player(0).fallAccumulatorMs = 12.5;
    game.hardDropEffectMs = 99.0;
    game.elapsedMs = 1234.0;
    EXPECT_EQ(game.stateHash(), other.stateHash()) << "timers and flags are not hashed";

    // A bag deals each kind once, so these two entries differ and the swap is a real change. It is
    // undone below, which leaves the hard drop as the only hashed difference for the last check.
    std::swap(player(1).bag[0], player(1).bag[1]);
    EXPECT_NE(game.stateHash(), other.stateHash()) << "the order left in a bag is hashed";
    std::swap(player(1).bag[0], player(1).bag[1]);

    other.hardDrop(0);
    EXPECT_NE(game.stateHash(), other.stateHash());
}

TEST(CoopGameHash, GoldenValueForAFixedSeedAndScript)
{
    CoopGame game(0);
    // Can be set before reset, which keeps it.
    game.lineClearDelayTicks = CoopGame::lineClearTicks;
    game.reset(3, 20240611u);
    // Computed apart from this code, from the bag procedure and the byte layout alone.
    EXPECT_EQ(game.stateHash(), 0x151aae6cfeb4b429ull);
    Script script(99u);
    for (int tick = 0; tick < 600; ++tick) {
        script.tick(game);
    }
    EXPECT_GT(game.lines, 0) << "the script should clear rows before the golden value";
    EXPECT_EQ(game.stateHash(), 0xf39cba51cc6cfbf3ull);
}

// --- determinism ------------------------------------------------------------------------------

TEST(CoopGameDeterminism, TwinModelsAgreeForAHundredThousandTicks)
{
    constexpr int ticks = 100000;
    // Built with different arguments on purpose: the reset to one level and seed must remove every
    // trace of that.
    CoopGame a(0);
    CoopGame b(5);
    for (CoopGame* g : {&a, &b}) {
        g->lineClearDelayTicks = CoopGame::lineClearTicks;
        g->reset(5, 424242u);
    }
    // Each game needs a script of its own. One shared script would give the games alternate draws
    // from a single stream.
    Script scriptA(17u);
    Script scriptB(17u);
    int games = 1;
    int clears = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        scriptA.tick(a);
        scriptB.tick(b);
        ASSERT_EQ(a.stateHash(), b.stateHash()) << "tick " << tick;
        // Cleared rows stay listed for several ticks, so one value of the countdown is picked out
        // to count a wait once.
        if (!a.clearedRows.empty() && a.lineClearTicksLeft == CoopGame::lineClearTicks - 1) {
            ++clears;
        }
        if (a.isGameOver()) {
            ASSERT_TRUE(b.isGameOver());
            // The tick number seeds the next game, which gives the twins equal but ever new games.
            const auto seed = static_cast<std::uint32_t>(tick);
            a.reset(5, seed);
            b.reset(5, seed);
            ++games;
        }
    }
    // Catches drift in the fields that the hash does not cover.
    expectSameGames(a, b);
    EXPECT_GT(games, 10) << "the script should also exercise game over and reset";
    EXPECT_GT(clears, 100) << "the script should also clear rows";
    RecordProperty("games", games);
    RecordProperty("clears", clears);
}

TEST(CoopGameDeterminism, OneChangedCallMakesTheHashesDiffer)
{
    constexpr int changedTick = 3000;
    CoopGame a(0);
    CoopGame b(0);
    a.reset(0, 5u);
    b.reset(0, 5u);
    Script scriptA(23u);
    Script scriptB(23u);
    for (int tick = 0; tick < changedTick; ++tick) {
        scriptA.tick(a);
        scriptB.tick(b);
        if (a.isGameOver()) {
            a.reset(0, 5u);
            b.reset(0, 5u);
        }
    }
    // The games must be equal here, so that the difference below can only come from the one
    // changed call. They must also still be running, as a finished game ignores both calls.
    ASSERT_EQ(a.stateHash(), b.stateHash());
    ASSERT_FALSE(a.isGameOver());
    a.rotate(1, 1);
    b.hardDrop(1); // in place of the turn
    a.update(tickMs);
    b.update(tickMs);
    EXPECT_NE(a.stateHash(), b.stateHash());
}
