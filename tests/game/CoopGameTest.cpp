#include "game/CoopGame.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/Fnv1a64.h"
#include "game/PieceBag.h"
#include "game/RuleTables.h"
#include "support/CoopInputStream.h"

namespace {

constexpr double tickMs = 1000.0 / 60.0;

void fillCells(CoopGame& game, int row, int fromX, int toX, int owner = 0)
{
    for (int x = fromX; x <= toX; ++x) {
        game.cells[static_cast<std::size_t>(x + row * CoopGame::width)] = CoopCell{1, owner, true};
    }
}

bool occupied(const CoopGame& game, int x, int y)
{
    return game.cells[static_cast<std::size_t>(x + y * CoopGame::width)].occupied;
}

// Moves the player's piece straight down until it rests, without locking it.
void settle(CoopGame& game, int player)
{
    CoopPlayer& p = game.players[static_cast<std::size_t>(player)];
    for (;;) {
        Piece lower = p.current;
        lower.y += 1;
        if (game.collides(p, lower)) {
            return;
        }
        p.current = lower;
    }
}

// Collects the byte stream behind stateHash.
struct RecordingSink
{
    std::vector<std::uint8_t> bytes;
    void put(std::uint8_t b) { bytes.push_back(b); }
};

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
        const std::uint16_t mask =
            pieceShapes[static_cast<std::size_t>(p.current.kind)][static_cast<std::size_t>(rotation)];
        for (int x = firstColumn - 3; x < firstColumn + CoopGame::halfWidth; ++x) {
            int landing = 1000;
            bool inside = true;
            for (int bit = 0; bit < 16; ++bit) {
                if (mask & (1u << bit)) {
                    const int c = x + bit % 4 - firstColumn;
                    if (c < 0 || c >= CoopGame::halfWidth) {
                        inside = false;
                        break;
                    }
                    landing = std::min(landing, top[static_cast<std::size_t>(c)] - 1 - bit / 4);
                }
            }
            if (!inside) {
                continue;
            }
            int depth = 0;
            for (int bit = 0; bit < 16; ++bit) {
                if (mask & (1u << bit)) {
                    depth += landing + bit / 4;
                }
            }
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
        for (int turn = 0; turn < 3 && player.current.rotation != rotation; ++turn) {
            game.rotate(p, 1);
        }
        while (player.current.x != x && game.move(p, player.current.x < x ? 1 : -1)) {
        }
        game.hardDrop(p);
    }

    CoopInputStream input_;
};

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
    EXPECT_TRUE(a.rng == b.rng);
}

void expectSameGames(const CoopGame& a, const CoopGame& b)
{
    for (int i = 0; i < CoopGame::cellCount; ++i) {
        const CoopCell& ca = a.cells[static_cast<std::size_t>(i)];
        const CoopCell& cb = b.cells[static_cast<std::size_t>(i)];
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

class CoopGameTest : public ::testing::Test
{
protected:
    CoopGame game{0};

    void SetUp() override { game.reset(0, 7u); }

    CoopPlayer& player(int i) { return game.players[static_cast<std::size_t>(i)]; }
};

} // namespace

// --- reset and spawning ---------------------------------------------------------------------

TEST(CoopGameReset, SeedsBothGeneratorsAndDealsEachBagOnce)
{
    struct Row
    {
        int index;
        std::uint32_t engineSeed;
        int spawnX;
    };
    CoopGame game(0);
    game.reset(4, 1u);
    for (const Row& row : {Row{0, 1u, 3}, Row{1, 0x9e3779b8u, 13}}) {
        SCOPED_TRACE(row.index);
        std::mt19937 engine(row.engineSeed);
        std::vector<int> bag;
        refillBag(bag, engine);
        const CoopPlayer& p = game.players[static_cast<std::size_t>(row.index)];
        // The first piece comes off the back of the bag, the preview is the one before it, and
        // neither stays in the bag.
        EXPECT_EQ(static_cast<int>(p.current.kind), bag[6]);
        EXPECT_EQ(static_cast<int>(p.next.kind), bag[5]);
        EXPECT_EQ(p.bag, std::vector<int>(bag.begin(), bag.begin() + 5));
        EXPECT_TRUE(p.rng == engine);
        EXPECT_EQ(p.current.x, row.spawnX);
        EXPECT_EQ(p.current.rotation, 0);
        EXPECT_EQ(p.current.y, p.current.kind == PieceKind::I ? -2 : -1);
        EXPECT_EQ(p.next.x, 0);
        EXPECT_EQ(p.next.y, -2);
        EXPECT_EQ(p.hold.kind, PieceKind::None);
        EXPECT_EQ(p.sequence, 1u);
        EXPECT_EQ(p.level, 4);
        EXPECT_EQ(p.index, row.index);
    }
    EXPECT_EQ(game.level, 4);
    EXPECT_EQ(game.startLevel, 4);
    EXPECT_EQ(game.gravityMs, gravityIntervalMs(4, 1.0));
    EXPECT_EQ(game.piecesSpawned, 2u);
    EXPECT_FALSE(game.gameOver);
}

TEST_F(CoopGameTest, SevenSpawnsFromAResetArePermutationOfTheKinds)
{
    for (int round = 0; round < 3; ++round) {
        std::vector<int> seen;
        for (int i = 0; i < 7; ++i) {
            seen.push_back(static_cast<int>(player(0).current.kind));
            game.spawnNext(player(0));
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "round " << round;
    }
}

TEST_F(CoopGameTest, ResetClearsTheWellAndCounters)
{
    fillCells(game, 19, 0, 19);
    game.hardDrop(0);
    game.update(5000.0);
    game.reset(2, 9u);
    for (const CoopCell& cell : game.cells) {
        ASSERT_FALSE(cell.occupied);
    }
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.lines, 0);
    EXPECT_TRUE(game.clearedRows.empty());
    EXPECT_TRUE(game.hardDropCells.empty());
    EXPECT_EQ(game.elapsedMs, 0.0);
    EXPECT_EQ(player(0).score, 0);
    EXPECT_EQ(game.level, 2);
}

// --- collision ------------------------------------------------------------------------------

TEST_F(CoopGameTest, CollisionKeepsEachPieceInItsHalf)
{
    struct Row
    {
        const char* name;
        int player;
        Piece piece;
        bool collides;
    };
    fillCells(game, 10, 4, 4);
    const Row rows[] = {
        {"left player at the left wall", 0, Piece{PieceKind::O, 0, -1, 5}, false},
        {"left player past the left wall", 0, Piece{PieceKind::O, 0, -2, 5}, true},
        {"left player at the middle", 0, Piece{PieceKind::O, 0, 7, 5}, false},
        {"left player into the right half", 0, Piece{PieceKind::O, 0, 8, 5}, true},
        {"right player into the left half", 1, Piece{PieceKind::O, 0, 8, 5}, true},
        {"right player at the right wall", 1, Piece{PieceKind::O, 0, 17, 5}, false},
        {"right player past the right wall", 1, Piece{PieceKind::O, 0, 18, 5}, true},
        {"on the floor", 0, Piece{PieceKind::O, 0, 0, 17}, false},
        {"through the floor", 0, Piece{PieceKind::O, 0, 0, 18}, true},
        {"above the well", 0, Piece{PieceKind::O, 0, 0, -3}, false},
        {"onto a block", 0, Piece{PieceKind::O, 0, 3, 8}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(game.collides(player(row.player), row.piece), row.collides);
    }
}

TEST_F(CoopGameTest, MoveStopsAtTheMiddle)
{
    player(0).current = Piece{PieceKind::O, 0, 6, 5};
    EXPECT_TRUE(game.move(0, 1));
    EXPECT_FALSE(game.move(0, 1));
    EXPECT_EQ(player(0).current.x, 7);
    player(1).current = Piece{PieceKind::O, 0, 10, 5};
    EXPECT_TRUE(game.move(1, -1));
    EXPECT_FALSE(game.move(1, -1));
    EXPECT_EQ(player(1).current.x, 9);
    EXPECT_FALSE(game.move(2, 1));
}

// --- gravity and the lock delay ---------------------------------------------------------------

struct LockDelayRow
{
    const char* name;
    int level;
    bool softDrop;
    int steps; // gravity steps of a resting piece until it locks
};

class CoopLockDelay : public ::testing::TestWithParam<LockDelayRow>
{
};

TEST_P(CoopLockDelay, CountsWholeGravityIntervals)
{
    const LockDelayRow& row = GetParam();
    CoopGame game(0);
    game.reset(row.level, 3u);
    CoopPlayer& p = game.players[0];
    settle(game, 0);
    game.players[1].toppedOut = true; // keep the other half still
    game.setSoftDrop(0, row.softDrop);
    const double interval = row.softDrop ? std::max(game.gravityMs / 5.0, 5.0) : game.gravityMs;
    const std::uint64_t sequence = p.sequence;
    int steps = 0;
    while (p.sequence == sequence && steps < 1000) {
        game.update(interval);
        ++steps;
    }
    EXPECT_EQ(steps, row.steps);
    EXPECT_EQ(game.score, 0) << "a resting piece earns no soft-drop points";
}

INSTANTIATE_TEST_SUITE_P(Table, CoopLockDelay,
                         ::testing::Values(LockDelayRow{"level0", 0, false, 1}, LockDelayRow{"level0soft", 0, true, 4},
                                           LockDelayRow{"level29", 29, false, 31},
                                           LockDelayRow{"level29soft", 29, true, 100}),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// Fed 60 Hz ticks rather than whole intervals: each resting step adds the interval, not the tick.
TEST(CoopGameLockDelay, CountedInIntervalsAtSixtyHertzTicks)
{
    struct Row
    {
        int level;
        int ticks; // ticks after landing until the lock
    };
    // Level 0: the first step (798.68 ms) locks; level 10: 6 steps are 499.18 ms, the 7th locks;
    // level 29: 31 steps of 16.64 ms.
    for (const Row& row : {Row{0, 48}, Row{10, 35}, Row{29, 31}}) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        CoopGame game(0);
        game.reset(row.level, 3u);
        game.players[1].toppedOut = true;
        settle(game, 0);
        const std::uint64_t sequence = game.players[0].sequence;
        int ticks = 0;
        while (game.players[0].sequence == sequence && ticks < 1000) {
            game.update(tickMs);
            ++ticks;
        }
        EXPECT_EQ(ticks, row.ticks);
    }
}

TEST_F(CoopGameTest, FallingAgainRestartsTheLockDelay)
{
    game.reset(29, 3u);
    player(1).toppedOut = true;
    fillCells(game, 18, 1, 2);
    player(0).current = Piece{PieceKind::O, 0, 0, 15}; // resting on the two cells of row 18
    const double interval = game.gravityMs;
    for (int step = 0; step < 20; ++step) {
        game.update(interval);
    }
    ASSERT_EQ(player(0).current.y, 15);
    game.cells[1 + 18 * CoopGame::width] = CoopCell{};
    game.cells[2 + 18 * CoopGame::width] = CoopCell{};
    const std::uint64_t sequence = player(0).sequence;
    int steps = 0;
    while (player(0).sequence == sequence && steps < 1000) {
        game.update(interval);
        ++steps;
    }
    EXPECT_EQ(steps, 2 + 31) << "two rows down to the floor, then a full delay";
    EXPECT_TRUE(occupied(game, 1, 19));
}

TEST_F(CoopGameTest, SpawnStartsWithoutSoftDropOrTimers)
{
    game.setSoftDrop(0, true);
    player(0).fallAccumulatorMs = 3.0;
    player(0).groundedMs = 300.0;
    player(0).canHold = false;
    game.spawnNext(player(0));
    EXPECT_FALSE(player(0).softDrop);
    EXPECT_EQ(player(0).fallAccumulatorMs, 0.0);
    EXPECT_EQ(player(0).groundedMs, 0.0);
    EXPECT_TRUE(player(0).canHold);
}

TEST_F(CoopGameTest, GravityStepsAndSoftDropPoints)
{
    game.reset(29, 3u);
    player(1).toppedOut = true;
    const int y = player(0).current.y;
    game.setSoftDrop(0, true);
    game.update(4.99); // the soft interval is 5 ms even where gravity / 5 is 3.33 ms
    EXPECT_EQ(player(0).current.y, y);
    game.update(0.01);
    EXPECT_EQ(player(0).current.y, y + 1);
    game.update(10.0);
    EXPECT_EQ(player(0).current.y, y + 3);
    EXPECT_EQ(game.score, 3);
    EXPECT_EQ(player(0).score, 3);
    EXPECT_EQ(player(1).score, 0);
    EXPECT_NEAR(game.elapsedMs, 15.0, 1e-9);
}

TEST_F(CoopGameTest, SoftDropToggleKeepsTheFractionOfAStep)
{
    game.reset(0, 3u);
    const double interval = game.gravityMs;
    game.update(interval / 2);
    game.setSoftDrop(0, true);
    EXPECT_DOUBLE_EQ(player(0).fallAccumulatorMs, interval / 5 / 2);
    game.setSoftDrop(0, false);
    EXPECT_DOUBLE_EQ(player(0).fallAccumulatorMs, interval / 2);
    // Setting the same flag again only caps the accumulator at one interval.
    player(0).fallAccumulatorMs = interval * 3;
    game.setSoftDrop(0, false);
    EXPECT_DOUBLE_EQ(player(0).fallAccumulatorMs, interval);
}

TEST_F(CoopGameTest, ElapsedSecondsTruncatesAndEffectsCountDown)
{
    game.update(1999.0);
    EXPECT_EQ(game.elapsedSeconds(), 1);
    game.hardDropEffectMs = 100.0;
    game.updateEffects(30.0);
    EXPECT_DOUBLE_EQ(game.hardDropEffectMs, 70.0);
    game.updateEffects(500.0);
    EXPECT_EQ(game.hardDropEffectMs, 0.0);
}

TEST_F(CoopGameTest, NonFiniteElapsedTimeIsIgnored)
{
    game.reset(0, 3u);
    const double interval = game.gravityMs;
    const int y0 = player(0).current.y;
    const int y1 = player(1).current.y;
    game.hardDropEffectMs = 100.0;
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        game.update(bad);
        game.updateEffects(bad);
    }
    EXPECT_EQ(game.elapsedMs, 0.0);
    EXPECT_EQ(player(0).fallAccumulatorMs, 0.0);
    EXPECT_EQ(player(1).fallAccumulatorMs, 0.0);
    EXPECT_EQ(game.hardDropEffectMs, 100.0);
    // Gravity still runs for both players afterwards.
    game.update(interval);
    EXPECT_EQ(player(0).current.y, y0 + 1);
    EXPECT_EQ(player(1).current.y, y1 + 1);
}

// --- rotation --------------------------------------------------------------------------------

TEST_F(CoopGameTest, RotationTriesInPlaceThenLeftThenRight)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<int, int>> blocked; // cells filled before the turn
        Piece start;
        Piece expected;
    };
    // A vertical I at x 3 (column 4, rows 5..8) turned clockwise lies flat in row y + 1
    // (rotation 2, mask row 1) at columns x..x + 3. Each column is tried with a drop of up to two
    // rows before the next column.
    const Row rows[] = {
        {"in place", {}, Piece{PieceKind::I, 1, 3, 5}, Piece{PieceKind::I, 2, 3, 5}},
        {"blocked on its row: moved down", {{3, 6}}, Piece{PieceKind::I, 1, 3, 5}, Piece{PieceKind::I, 2, 3, 6}},
        {"blocked in place: one left",
         {{6, 6}, {6, 7}, {6, 8}},
         Piece{PieceKind::I, 1, 3, 5},
         Piece{PieceKind::I, 2, 2, 5}},
        {"blocked in place and left: one right",
         {{3, 6}, {3, 7}, {3, 8}},
         Piece{PieceKind::I, 1, 3, 5},
         Piece{PieceKind::I, 2, 4, 5}},
        {"above the well: pushed in", {}, Piece{PieceKind::I, 0, 3, -2}, Piece{PieceKind::I, 1, 3, 0}},
        {"blocked on its row and the next: moved down two",
         {{3, 6}, {6, 7}},
         Piece{PieceKind::I, 1, 3, 5},
         Piece{PieceKind::I, 2, 3, 7}},
        {"both sides fit: left before right",
         {{6, 6}, {6, 7}, {3, 8}},
         Piece{PieceKind::I, 1, 3, 5},
         Piece{PieceKind::I, 2, 2, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.reset(0, 7u);
        for (auto [x, y] : row.blocked) {
            fillCells(game, y, x, x);
        }
        player(0).current = row.start;
        game.rotate(0, 1);
        EXPECT_EQ(player(0).current, row.expected);
    }
}

TEST_F(CoopGameTest, RotationDirectionWrapsAndBlockedTurnKeepsThePiece)
{
    player(0).current = Piece{PieceKind::T, 0, 3, 5};
    game.rotate(0, -1);
    EXPECT_EQ(player(0).current.rotation, 3);
    game.rotate(0, 1);
    EXPECT_EQ(player(0).current.rotation, 0);

    // Boxed in: no candidate fits.
    for (int y = 4; y <= 10; ++y) {
        fillCells(game, y, 0, 9);
    }
    for (auto [x, y] : {std::pair{5, 6}, {4, 7}, {5, 7}, {6, 7}}) {
        game.cells[static_cast<std::size_t>(x + y * CoopGame::width)] = CoopCell{};
    }
    const Piece before = Piece{PieceKind::T, 0, 3, 5};
    player(0).current = before;
    ASSERT_FALSE(game.collides(player(0), before));
    game.rotate(0, 1);
    EXPECT_EQ(player(0).current, before);
}

// --- hard drop and hold ----------------------------------------------------------------------

TEST_F(CoopGameTest, HardDropScoresRowsRecordsCellsAndLocks)
{
    player(0).current = Piece{PieceKind::O, 0, 0, 5}; // blocks in rows 6..7, columns 1..2
    game.hardDrop(0);
    const int rows = 18 - 6;
    EXPECT_EQ(game.score, rows);
    EXPECT_EQ(player(0).score, rows);
    EXPECT_EQ(game.hardDropEffectMs, CoopGame::hardDropGlowMs);
    EXPECT_EQ(game.hardDropCells.size(), static_cast<std::size_t>(4 * rows));
    EXPECT_EQ(game.hardDropCells.back(), std::make_pair(2, 19));
    EXPECT_TRUE(occupied(game, 1, 19) && occupied(game, 2, 18));
    EXPECT_EQ(game.cells[1 + 19 * 20].value, static_cast<int>(PieceKind::O) + 1);
    EXPECT_EQ(player(0).sequence, 2u);

    // Already resting: no points and no glow, but it still locks.
    game.hardDropEffectMs = 0.0;
    player(0).current = Piece{PieceKind::O, 0, 0, 15};
    game.hardDrop(0);
    EXPECT_EQ(game.score, rows);
    EXPECT_EQ(game.hardDropEffectMs, 0.0);
    EXPECT_TRUE(game.hardDropCells.empty());
    EXPECT_TRUE(occupied(game, 1, 16));
    EXPECT_EQ(player(0).sequence, 3u);
}

TEST_F(CoopGameTest, HoldIntoEmptySlotSpawnsTheNextPiece)
{
    const Piece first = player(0).current;
    const PieceKind upcoming = player(0).next.kind;
    player(0).current.y += 3;
    game.hold(0);
    EXPECT_EQ(player(0).hold.kind, first.kind);
    EXPECT_EQ(player(0).hold.y, first.y + 3) << "the held piece is kept as it was";
    EXPECT_EQ(player(0).current.kind, upcoming);
    EXPECT_EQ(player(0).sequence, 2u);
    EXPECT_EQ(game.piecesSpawned, 3u);
    EXPECT_FALSE(player(0).canHold);

    const Piece now = player(0).current;
    game.hold(0); // only once per piece
    EXPECT_EQ(player(0).current, now);
}

TEST_F(CoopGameTest, HoldSwapBringsTheHeldPieceToItsSpawn)
{
    player(1).hold = Piece{PieceKind::I, 2, 5, 9};
    player(1).current = Piece{PieceKind::T, 1, 15, 8};
    player(1).groundedMs = 200.0;
    game.hold(1);
    EXPECT_EQ(player(1).current, (Piece{PieceKind::I, 0, 13, -2}));
    EXPECT_EQ(player(1).hold, (Piece{PieceKind::T, 1, 15, 8}));
    EXPECT_EQ(player(1).sequence, 2u);
    EXPECT_EQ(game.piecesSpawned, 3u);
    EXPECT_FALSE(player(1).canHold);
    EXPECT_EQ(player(1).groundedMs, 0.0);
    EXPECT_FALSE(game.gameOver);
}

TEST_F(CoopGameTest, HoldSwapIntoTheStackTopsOut)
{
    fillCells(game, 0, 10, 19, 1);
    player(1).hold = Piece{PieceKind::O, 0, 0, -2};
    player(1).current = Piece{PieceKind::T, 0, 13, 5};
    game.hold(1);
    EXPECT_TRUE(player(1).toppedOut);
    EXPECT_TRUE(game.gameOver);
    EXPECT_FALSE(player(0).toppedOut);
}

TEST_F(CoopGameTest, BlockedSpawnEndsTheGameAndFreezesIt)
{
    fillCells(game, 0, 0, 9);
    fillCells(game, 1, 0, 9);
    game.spawnNext(player(0));
    EXPECT_TRUE(player(0).toppedOut);
    EXPECT_TRUE(game.isGameOver());

    const std::uint64_t hash = game.stateHash();
    const double elapsed = game.elapsedMs;
    game.update(5000.0);
    game.rotate(1, 1);
    game.hardDrop(1);
    game.hold(1);
    EXPECT_FALSE(game.move(1, 1));
    EXPECT_EQ(game.stateHash(), hash);
    EXPECT_EQ(game.elapsedMs, elapsed);
}

// --- line clears ------------------------------------------------------------------------------

TEST_F(CoopGameTest, HalfFullRowsDoNotClear)
{
    fillCells(game, 18, 0, 8);
    fillCells(game, 19, 0, 8);
    player(0).current = Piece{PieceKind::I, 1, 8, 5}; // vertical in column 9
    game.hardDrop(0);
    EXPECT_TRUE(game.clearedRows.empty());
    EXPECT_EQ(game.lines, 0);
    EXPECT_EQ(game.rowHalfFull[18], (std::array<bool, 2>{true, false}));
    EXPECT_EQ(game.rowHalfFull[19], (std::array<bool, 2>{true, false}));
    EXPECT_EQ(game.rowHalfFull[17], (std::array<bool, 2>{false, false}));
}

TEST_F(CoopGameTest, SingleSplitsTheScore)
{
    struct Row
    {
        const char* name;
        int sharedLevel;
        int lockerLevel;
        int shared; // shared score gained
        int locker; // player 1's gain
        int other;  // player 0's gain
    };
    const Row rows[] = {
        {"both at level 0", 0, 0, 40, 41, 1},
        {"shared level 2, player level 0", 2, 0, 120, 41, 1},
        {"shared level 0, player level 3", 0, 3, 40, 161, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.reset(0, 7u);
        game.level = row.sharedLevel;
        player(1).level = row.lockerLevel;
        fillCells(game, 19, 0, 15);
        player(1).current = Piece{PieceKind::I, 0, 16, 17}; // flat in row 19, columns 16..19
        game.hardDrop(1);
        EXPECT_EQ(game.score, row.shared);
        EXPECT_EQ(player(1).score, row.locker);
        EXPECT_EQ(player(0).score, row.other);
        EXPECT_EQ(game.lines, 1);
        EXPECT_EQ(player(0).lines, 1);
        EXPECT_EQ(player(1).lines, 1);
        EXPECT_EQ(game.combo, 1);
        EXPECT_EQ(player(1).combo, 1);
        EXPECT_EQ(player(0).combo, 0);
        EXPECT_EQ(game.clearedRows, std::vector<int>{19});
    }
}

TEST_F(CoopGameTest, FourRowClearCountsAndLevelUpComesBeforeLinesCleared)
{
    std::vector<std::string> events;
    game.onLevelUp = [&](int level) { events.push_back("level " + std::to_string(level)); };
    game.onLinesCleared = [&](int rows) { events.push_back("rows " + std::to_string(rows)); };
    game.lines = 8;
    player(0).lines = 8;
    for (int y = 16; y <= 19; ++y) {
        fillCells(game, y, 0, 8);
        fillCells(game, y, 10, 19, 1);
    }
    player(0).current = Piece{PieceKind::I, 3, 7, 10}; // vertical in column 9
    game.hardDrop(0);
    EXPECT_EQ(events, (std::vector<std::string>{"level 1", "rows 4"}));
    EXPECT_EQ(game.clearedRows, (std::vector<int>{16, 17, 18, 19}));
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.gravityMs, gravityIntervalMs(1, 1.0));
    EXPECT_EQ(game.score, 6 + 1200) << "points at the level before the level-up";
    EXPECT_EQ(game.fourLineClears, 1);
    EXPECT_EQ(game.multiLineClears, 1);
    EXPECT_EQ(player(0).fourLineClears, 1);
    EXPECT_EQ(player(0).multiLineClears, 1);
    EXPECT_EQ(player(0).combo, 1);
    EXPECT_EQ(player(0).maxCombo, 1);
    EXPECT_EQ(player(1).multiLineClears, 0);
    EXPECT_EQ(player(1).maxCombo, 0);
    EXPECT_EQ(player(0).level, 1);
    EXPECT_EQ(player(1).level, 0) << "only the locking player's level is raised";
    EXPECT_EQ(player(1).lines, 4);
}

TEST_F(CoopGameTest, ApplyLineClearsDropsTheRowsAbove)
{
    fillCells(game, 16, 2, 2);
    fillCells(game, 17, 12, 12, 1);
    fillCells(game, 18, 0, 19);
    fillCells(game, 19, 0, 19);
    fillCells(game, 0, 5, 5);
    fillCells(game, 1, 6, 6);
    game.clearedRows = {18, 19};
    game.applyLineClears();
    EXPECT_TRUE(occupied(game, 2, 18));
    EXPECT_TRUE(occupied(game, 12, 19));
    EXPECT_EQ(game.cells[12 + 19 * 20].owner, 1);
    EXPECT_TRUE(occupied(game, 5, 2));
    EXPECT_TRUE(occupied(game, 6, 3));
    for (int x = 0; x < CoopGame::width; ++x) {
        EXPECT_FALSE(occupied(game, x, 0));
        EXPECT_FALSE(occupied(game, x, 1));
    }
    EXPECT_EQ(game.clearedRows, (std::vector<int>{18, 19})) << "the caller empties the list";

    // Out-of-range entries are ignored rather than written outside the well.
    game.clearedRows = {-1, 25};
    game.applyLineClears();
    EXPECT_TRUE(occupied(game, 2, 18));
}

TEST_F(CoopGameTest, PendingRowDropsCountTheRemovedRowsBelow)
{
    struct Row
    {
        const char* name;
        std::vector<int> cleared;
        std::vector<std::pair<int, int>> expected; // (row, drop)
    };
    const Row rows[] = {
        {"nothing listed", {}, {{0, 0}, {10, 0}, {19, 0}}},
        {"the bottom two", {18, 19}, {{0, 2}, {17, 2}, {18, 0}, {19, 0}}},
        {"apart", {5, 12}, {{4, 2}, {5, 0}, {6, 1}, {11, 1}, {12, 0}, {13, 0}, {19, 0}}},
        {"out of range ignored", {-1, 25, 19}, {{0, 1}, {18, 1}, {19, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.clearedRows = row.cleared;
        const auto drops = game.pendingRowDrops();
        for (const auto& [r, drop] : row.expected) {
            EXPECT_EQ(drops[static_cast<std::size_t>(r)], drop) << "row " << r;
        }
    }

    // Removing them moves every row by exactly its drop.
    game.clearedRows = {5, 12};
    fillCells(game, 4, 1, 1);
    fillCells(game, 11, 2, 2);
    const auto drops = game.pendingRowDrops();
    game.applyLineClears();
    EXPECT_TRUE(occupied(game, 1, 4 + drops[4]));
    EXPECT_TRUE(occupied(game, 2, 11 + drops[11]));
}

TEST_F(CoopGameTest, PendingRowDropsKeepTheTickedRowsAfterTheListIsEmptied)
{
    game.lineClearDelayTicks = 3;
    fillCells(game, 19, 0, 15);
    player(1).current = Piece{PieceKind::I, 0, 16, 17};
    game.hardDrop(1);
    game.clearedRows.clear(); // a caller that empties the list early changes nothing
    EXPECT_EQ(game.pendingRowDrops()[18], 1);
}

TEST_F(CoopGameTest, PendingRowsAreScoredOnce)
{
    std::vector<int> reported;
    game.onLinesCleared = [&](int rows) { reported.push_back(rows); };
    fillCells(game, 19, 0, 15);
    player(1).current = Piece{PieceKind::I, 0, 16, 17};
    game.hardDrop(1);
    ASSERT_EQ(game.clearedRows, std::vector<int>{19});
    const int scoreAfterClear = game.score;

    // A lock elsewhere while row 19 waits for its removal clears nothing new.
    player(0).current = Piece{PieceKind::O, 0, 0, 5};
    game.hardDrop(0);
    EXPECT_EQ(game.clearedRows, std::vector<int>{19}) << "the pending row stays listed";
    EXPECT_EQ(game.lines, 1);
    EXPECT_EQ(game.score, scoreAfterClear + 11);
    EXPECT_EQ(game.combo, 0);

    // A lock that completes another row scores that row alone.
    fillCells(game, 18, 0, 9);
    fillCells(game, 18, 10, 15, 1);
    player(1).current = Piece{PieceKind::I, 0, 16, 14};
    game.hardDrop(1);
    EXPECT_EQ(game.clearedRows, (std::vector<int>{18, 19}));
    EXPECT_EQ(game.lines, 2);
    EXPECT_EQ(reported, (std::vector<int>{1, 1}));
}

TEST_F(CoopGameTest, TickedRemovalHappensAFixedNumberOfUpdatesAfterTheLock)
{
    game.lineClearDelayTicks = CoopGame::lineClearTicks;
    game.reset(0, 7u);
    ASSERT_EQ(game.lineClearDelayTicks, CoopGame::lineClearTicks) << "kept across reset";
    fillCells(game, 19, 0, 15);
    fillCells(game, 18, 3, 3);
    player(1).current = Piece{PieceKind::I, 0, 16, 17};
    game.hardDrop(1);
    ASSERT_EQ(game.clearedRows, std::vector<int>{19});
    for (int tick = 0; tick < CoopGame::lineClearTicks; ++tick) {
        game.update(tickMs);
        ASSERT_EQ(game.clearedRows, std::vector<int>{19}) << "tick " << tick;
        ASSERT_TRUE(occupied(game, 3, 18));
    }
    game.update(tickMs);
    EXPECT_TRUE(game.clearedRows.empty());
    EXPECT_TRUE(occupied(game, 3, 19));
    EXPECT_FALSE(occupied(game, 0, 19));
    EXPECT_EQ(game.rowHalfFull[19], (std::array<bool, 2>{false, false}));
}

TEST_F(CoopGameTest, TickedRemovalIgnoresTheCallersEarlyRemoval)
{
    // The view's animation may end before the tick (a stalled peer): the caller's removal and
    // emptied list must not change the model, or the two machines would part.
    game.lineClearDelayTicks = 3;
    fillCells(game, 19, 0, 15);
    fillCells(game, 18, 3, 3);
    player(1).current = Piece{PieceKind::I, 0, 16, 17};
    game.hardDrop(1);
    const int scored = game.score;
    game.applyLineClears();
    game.clearedRows.clear();
    EXPECT_TRUE(occupied(game, 0, 19));

    player(0).current = Piece{PieceKind::O, 0, 6, 10}; // a lock while the row still waits
    game.hardDrop(0);
    EXPECT_EQ(game.lines, 1) << "the waiting row is not scored again";
    EXPECT_EQ(game.score, scored + 6);

    for (int tick = 0; tick < 3; ++tick) {
        game.update(tickMs);
        ASSERT_TRUE(occupied(game, 0, 19)) << "tick " << tick;
    }
    game.update(tickMs);
    EXPECT_TRUE(occupied(game, 3, 19));
    EXPECT_FALSE(occupied(game, 3, 18));
    EXPECT_FALSE(occupied(game, 0, 19));
    EXPECT_TRUE(game.clearedRows.empty());
}

// --- state hash -------------------------------------------------------------------------------

TEST_F(CoopGameTest, HashByteStreamLayout)
{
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
    ASSERT_EQ(b.size(), 1200 + (82 + bag0) + (82 + 2) + 40);

    EXPECT_EQ((std::vector<std::uint8_t>(b.begin(), b.begin() + 9)),
              (std::vector<std::uint8_t>{1, 1, 5, 1, 0, 255, 0, 1, 0}));

    const std::size_t p0 = 1200;
    EXPECT_EQ(b[p0], 0);
    EXPECT_EQ(b[p0 + 1], static_cast<std::uint8_t>(player(0).current.kind));
    EXPECT_EQ(readU32(b, p0 + 2), 0u);
    EXPECT_EQ(readU32(b, p0 + 6), 3u);
    EXPECT_EQ(readU32(b, p0 + 10), static_cast<std::uint32_t>(player(0).current.y));
    EXPECT_EQ(b[p0 + 14], static_cast<std::uint8_t>(player(0).next.kind)) << "next comes before hold";
    EXPECT_EQ(b[p0 + 27], static_cast<std::uint8_t>(PieceKind::L));
    EXPECT_EQ(readU32(b, p0 + 28), 3u);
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

    const std::size_t p1 = p0 + 82 + bag0;
    EXPECT_EQ(b[p1], 1);
    EXPECT_EQ(readU32(b, p1 + 6), 13u);
    EXPECT_EQ(readU64(b, p1 + 70), 0x1122334455667788ull);
    EXPECT_EQ(readU32(b, p1 + 78), 2u);
    EXPECT_EQ(b[p1 + 82], 6);
    EXPECT_EQ(b[p1 + 83], 2);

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

    std::swap(player(1).bag[0], player(1).bag[1]);
    EXPECT_NE(game.stateHash(), other.stateHash()) << "the order left in a bag is hashed";
    std::swap(player(1).bag[0], player(1).bag[1]);

    other.hardDrop(0);
    EXPECT_NE(game.stateHash(), other.stateHash());
}

TEST(CoopGameHash, GoldenValueForAFixedSeedAndScript)
{
    CoopGame game(0);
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
    CoopGame a(0);
    CoopGame b(5);
    for (CoopGame* g : {&a, &b}) {
        g->lineClearDelayTicks = CoopGame::lineClearTicks;
        g->reset(5, 424242u);
    }
    Script scriptA(17u);
    Script scriptB(17u);
    int games = 1;
    int clears = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        scriptA.tick(a);
        scriptB.tick(b);
        ASSERT_EQ(a.stateHash(), b.stateHash()) << "tick " << tick;
        if (!a.clearedRows.empty() && a.lineClearTicksLeft == CoopGame::lineClearTicks - 1) {
            ++clears;
        }
        if (a.isGameOver()) {
            ASSERT_TRUE(b.isGameOver());
            const auto seed = static_cast<std::uint32_t>(tick);
            a.reset(5, seed);
            b.reset(5, seed);
            ++games;
        }
    }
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
    ASSERT_EQ(a.stateHash(), b.stateHash());
    ASSERT_FALSE(a.isGameOver());
    a.rotate(1, 1);
    b.hardDrop(1); // in place of the turn
    a.update(tickMs);
    b.update(tickMs);
    EXPECT_NE(a.stateHash(), b.stateHash());
}
