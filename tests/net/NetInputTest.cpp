/*
 * Checks how one input byte per tick moves a player of CoopGame and how that byte is made from the
 * keyboard. applyNetInput takes the byte together with a CoopMoveState that carries the auto-shift
 * timing from one tick to the next. On the keyboard side, netPressBit turns key presses into bits
 * that collect in a pending byte; sampleLocalNetInput joins them with the held keys and empties
 * the byte. The tests place the current piece by hand to start from known positions.
 */
#include "net/NetInput.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "game/CoopGame.h"
#include "net/NetInputBits.h"

namespace {

constexpr std::uint8_t L = NetInputBits::Left;
constexpr std::uint8_t R = NetInputBits::Right;

// An O piece (blocks in mask columns 1 and 2) has 8 steps of room in either half.
CoopGame gameWithO(int player, int x)
{
    CoopGame game(0);
    game.reset(0, 1);
    // The blocks stand in columns x + 1 and x + 2. From 17 the piece can go left to 9 (columns 10
    // and 11), from -1 right to 7 (columns 8 and 9). The reset comes first because it sets the
    // pieces itself.
    game.players[static_cast<std::size_t>(player)].current = Piece{PieceKind::O, 0, x, 5};
    return game;
}

TEST(NetInputTest, HeldDirectionsStepAtTheTicksOfTheAutoShift)
{
    struct Row
    {
        const char* name;
        int player;
        int startX;
        std::vector<std::uint8_t> (*script)();
        std::vector<std::pair<int, int>> moves; // tick, direction
    };
    // The long rows end after 8 moves because the piece has reached the edge of its half, though
    // the key stays down. In the third row Left takes effect only at tick 6, when Right is
    // released, and repeats at tick 8 without a new wait of 11 ticks.
    const std::vector<Row> rows = {
        // 170 ms is 10.2 ticks: the first repeat comes 11 ticks after the press, then 40 ms is
        // every 2 or 3 ticks (tick 25 lands on -2.4e-14, just at or below 0).
        {"right-hand player holds Left from tick 10",
         1,
         17,
         [] {
             std::vector<std::uint8_t> s(50, 0);
             for (std::size_t t = 10; t < s.size(); ++t) {
                 s[t] = L;
             }
             return s;
         },
         {{10, -1}, {21, -1}, {23, -1}, {25, -1}, {28, -1}, {30, -1}, {33, -1}, {35, -1}}},
        {"left-hand player holds Right from tick 0",
         0,
         -1,
         [] { return std::vector<std::uint8_t>(40, R); },
         {{0, 1}, {11, 1}, {13, 1}, {15, 1}, {18, 1}, {20, 1}, {23, 1}, {25, 1}}},
        {"Left pressed while Right is held, then Right released",
         1,
         13,
         [] { return std::vector<std::uint8_t>{R, R, R, R, R, L | R, L, L, L, L}; },
         {{0, 1}, {6, -1}, {8, -1}}},
        {"from Left to Right in one tick",
         1,
         13,
         [] {
             // The new direction steps in the very tick it appears, without a tick of rest between
             // the two.
             return std::vector<std::uint8_t>{L, L, R, R, R};
         },
         {{0, -1}, {2, 1}}},
        {"taps", 1, 13, [] { return std::vector<std::uint8_t>{L, 0, L, 0, R, 0}; }, {{0, -1}, {2, -1}, {4, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CoopGame game = gameWithO(row.player, row.startX);
        // One state serves the whole script; a new one for each tick would lose how long the key
        // has been held.
        CoopMoveState moves;
        const std::vector<std::uint8_t> script = row.script();
        std::vector<std::pair<int, int>> seen;
        for (std::size_t t = 0; t < script.size(); ++t) {
            // Comparing the column before and after records real steps only, so an attempt blocked
            // by the edge leaves no entry.
            const int before = game.players[static_cast<std::size_t>(row.player)].current.x;
            applyNetInput(game, row.player, script[t], moves);
            const int after = game.players[static_cast<std::size_t>(row.player)].current.x;
            if (after != before) {
                seen.emplace_back(static_cast<int>(t), after - before);
            }
        }
        EXPECT_EQ(seen, row.moves);
    }
}

TEST(NetInputTest, OneShotBitsAndSoftDrop)
{
    struct Row
    {
        const char* name;
        std::uint8_t bits;
        // Clockwise quarter turns modulo 4, so one turn back is 3.
        int rotationChange;
        bool softDrop;
        bool locked;
        bool held;
    };
    const Row rows[] = {
        {"nothing", 0, 0, false, false, false},
        {"turn clockwise", NetInputBits::RotateCW, 1, false, false, false},
        {"turn counter-clockwise", NetInputBits::RotateCCW, 3, false, false, false},
        {"both turns: clockwise, then back", NetInputBits::RotateCW | NetInputBits::RotateCCW, 0, false, false, false},
        {"soft drop", NetInputBits::SoftDrop, 0, true, false, false},
        {"hard drop", NetInputBits::HardDrop, 0, false, true, false},
        {"hold", NetInputBits::Hold, 0, false, false, true},
        {"the unused top bit does nothing", 0x80, 0, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CoopGame game(0);
        game.reset(0, 7);
        game.players[1].current = Piece{PieceKind::T, 0, 13, 3};
        CoopMoveState moves;
        std::vector<std::pair<std::string, float>> sounds;
        std::uint64_t sequenceAtSound = 0;
        applyNetInput(game, 1, row.bits, moves, [&](const std::string& id, float volume) {
            sounds.emplace_back(id, volume);
            // The sequence number dates the sound: it is 1 while the placed piece is still falling
            // and 2 once the drop has locked it and the next has come.
            sequenceAtSound = game.players[1].sequence;
        });
        const CoopPlayer& p = game.players[1];
        // After a lock or a hold the current piece is another one, so its kind and rotation say
        // nothing about the input.
        if (!row.locked && !row.held) {
            EXPECT_EQ(p.current.kind, PieceKind::T);
            // The mask brings a rotation of -1 to 3 as well.
            EXPECT_EQ(p.current.rotation & 3, row.rotationChange);
        }
        EXPECT_EQ(p.softDrop, row.softDrop);
        EXPECT_EQ(p.hold.kind != PieceKind::None, row.held);
        EXPECT_EQ(game.players[0].current.x, 3) << "the other player is untouched";
        if (row.locked) {
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_EQ(sounds[0].first, "hard_drop");
            EXPECT_FLOAT_EQ(sounds[0].second, 0.7f);
            EXPECT_EQ(sequenceAtSound, 1u) << "the sound comes before the drop";
            EXPECT_EQ(p.sequence, 2u);
        } else {
            EXPECT_TRUE(sounds.empty());
        }
    }
}

// Both turns in one byte: clockwise first. The clockwise turn fits neither in place nor in the
// rows below, only one column to the left, and the turn back fits there: the piece ends one column
// left. The other order would turn in place and back, and no turn would leave it where it was.
TEST(NetInputTest, BothTurnsInOneByteTurnClockwiseFirst)
{
    CoopGame game(0);
    game.reset(0, 7);
    const Piece start{PieceKind::I, 0, 13, 5};
    const Piece clockwiseInPlace{PieceKind::I, 1, 13, 5};
    const Piece clockwiseKicked{PieceKind::I, 1, 12, 5};
    const Piece backKicked{PieceKind::I, 0, 12, 5};
    const Piece counterInPlace{PieceKind::I, 3, 13, 5};
    // pieceHasBlock takes positions inside the piece's mask, so the board position is made
    // relative to the piece. A value for down asks about the same piece that many rows lower.
    const auto covers = [](const Piece& piece, int x, int y, int down = 0) {
        return pieceHasBlock(piece, x - piece.x, y - piece.y - down);
    };
    // Looks for one cell of the right half which, once filled, blocks the clockwise turn but
    // nothing else the test needs.
    bool blocked = false;
    for (int y = 0; y < CoopGame::height && !blocked; ++y) {
        for (int x = CoopGame::halfWidth; x < CoopGame::width && !blocked; ++x) {
            const bool blocksTheTurn = covers(clockwiseInPlace, x, y, 0) && covers(clockwiseInPlace, x, y, 1) &&
                                       covers(clockwiseInPlace, x, y, 2);
            // The start, both places one column to the left and the counter-clockwise turn must
            // stay free. Otherwise the wrong order could be blocked as well and the result would
            // not tell the two orders apart.
            if (!blocksTheTurn || covers(start, x, y) || covers(clockwiseKicked, x, y) || covers(backKicked, x, y) ||
                covers(counterInPlace, x, y)) {
                continue;
            }
            game.cells[static_cast<std::size_t>(x + y * CoopGame::width)] = CoopCell{1, 1, true};
            blocked = true;
        }
    }
    // Without a suitable cell the setup has failed, not the order of turns.
    ASSERT_TRUE(blocked);
    game.players[1].current = start;
    CoopMoveState moves;
    applyNetInput(game, 1, NetInputBits::RotateCW | NetInputBits::RotateCCW, moves);
    EXPECT_EQ(game.players[1].current, backKicked);
}

TEST(NetInputTest, SamplingReadsTheLocalColumnAndConsumesPresses)
{
    std::array<std::uint8_t, SDL_NUM_SCANCODES> keys{};
    std::uint8_t pending = 0;
    // Without a key state and with nothing pending, the sample is empty.
    EXPECT_EQ(sampleLocalNetInput(nullptr, true, pending), 0);

    // Keys of both sides are down at once. The flag picks the side: true reads A and S, false
    // reads the right arrow, and neither sees the other's keys.
    keys[SDL_SCANCODE_A] = 1;
    keys[SDL_SCANCODE_S] = 1;
    keys[SDL_SCANCODE_RIGHT] = 1;
    EXPECT_EQ(sampleLocalNetInput(keys.data(), true, pending), L | NetInputBits::SoftDrop);
    EXPECT_EQ(sampleLocalNetInput(keys.data(), false, pending), R);

    // Two presses of W between two samples are one turn; a press is sampled once.
    pending |= netPressBit(SDL_SCANCODE_W, true, true);
    pending |= netPressBit(SDL_SCANCODE_W, true, true);
    // W is no longer down when the sample is taken; the turn survives only through the pending
    // byte.
    keys = {};
    EXPECT_EQ(sampleLocalNetInput(keys.data(), true, pending), NetInputBits::RotateCW);
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(sampleLocalNetInput(keys.data(), true, pending), 0);
}

TEST(NetInputTest, PressKeysOfEachSide)
{
    struct Row
    {
        SDL_Scancode key;
        bool left;
        // Decides which way UP turns; the two UP rows of the right side differ in it alone.
        bool upClockwise;
        std::uint8_t bit;
    };
    // Rows with bit 0 are keys of the other side, or movement keys such as A, which are sampled
    // while held and must not count as presses too.
    const Row rows[] = {
        {SDL_SCANCODE_W, true, true, NetInputBits::RotateCW},
        {SDL_SCANCODE_Q, true, true, NetInputBits::RotateCCW},
        {SDL_SCANCODE_LSHIFT, true, true, NetInputBits::HardDrop},
        {SDL_SCANCODE_E, true, true, NetInputBits::HardDrop},
        {SDL_SCANCODE_LCTRL, true, true, NetInputBits::Hold},
        {SDL_SCANCODE_SPACE, true, true, 0},
        {SDL_SCANCODE_UP, true, true, 0},
        {SDL_SCANCODE_A, true, true, 0},
        {SDL_SCANCODE_UP, false, true, NetInputBits::RotateCW},
        {SDL_SCANCODE_UP, false, false, NetInputBits::RotateCCW},
        {SDL_SCANCODE_RALT, false, true, NetInputBits::RotateCCW},
        {SDL_SCANCODE_SPACE, false, true, NetInputBits::HardDrop},
        {SDL_SCANCODE_RSHIFT, false, true, NetInputBits::HardDrop},
        {SDL_SCANCODE_RCTRL, false, true, NetInputBits::Hold},
        {SDL_SCANCODE_W, false, true, 0},
        {SDL_SCANCODE_LEFT, false, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(SDL_GetScancodeName(row.key)) + (row.left ? " left" : " right") +
                     (row.upClockwise ? "" : " (UP counter-clockwise)"));
        EXPECT_EQ(netPressBit(row.key, row.left, row.upClockwise), row.bit);
    }
}

} // namespace
