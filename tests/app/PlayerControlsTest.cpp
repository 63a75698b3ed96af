/*
 * Covers the way from the keyboard to the pieces, for one player and for two at the same computer.
 * Key states are read by scancode into held-key records, which a step function turns into sideways
 * moves and soft drop, using a CoopMoveState that remembers the previous keys and a repeat timer.
 * The tables and tests check this timing and what a pause, a wall, a computer partner or a
 * topped-out player changes.
 */
#include "app/PlayerControls.h"

#include <array>
#include <vector>

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "game/CoopGame.h"
#include "game/CpuPartner.h"
#include "game/Game.h"

namespace {

struct Frame
{
    bool inPlaying;
    bool paused;
    HeldKeys keys;
};

struct ControlsRow
{
    const char* name;
    std::vector<std::pair<int, Frame>> segments; // (frames, frame) at 10 ms each
    std::vector<int> moveFrames;                 // frames that moved
    std::vector<int> softDropFrames;             // frames with soft drop on
};

TEST(PlayerControlsTest, SinglePlayerTable)
{
    const HeldKeys left{true, false, false};
    const HeldKeys down{false, false, true};
    const HeldKeys none{};
    // In the pause row, frame 35 overshoots the empty timer by 10 ms, which counts towards the
    // next repeat: 35 to 38 is 30 ms, 38 to 42 the full 40. In the row outside Playing, the press
    // at 8 and the repeat at 25 are 17 frames apart, a delay of 170 ms; the next repeat would be
    // at 29, after the last frame 27.
    const std::vector<ControlsRow> rows = {
        {"soft drop follows DOWN", {{2, {true, false, down}}, {1, {true, false, none}}}, {}, {0, 1}},
        {"paused: no soft drop", {{3, {true, true, down}}}, {}, {}},
        {"paused: no moves, and the key counts as held afterwards",
         {{5, {true, false, left}}, {30, {true, true, left}}, {10, {true, false, left}}},
         // 0: press; 35: the timer is 0 after the pause, so a move at once, then the 40 ms repeat.
         {0, 35, 38, 42},
         {}},
        {"outside Playing the keys count as released",
         {{5, {true, false, left}}, {3, {false, false, left}}, {20, {true, false, left}}},
         // 8: a fresh press; the delay runs from there.
         {0, 8, 25},
         {}},
        {"outside Playing no soft drop", {{2, {false, false, down}}}, {}, {}},
    };
    for (const ControlsRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh for each row but kept across its segments, so the effect of a pause on the
        // following frames shows.
        CoopMoveState state;
        std::vector<int> moves;
        std::vector<int> drops;
        int frame = 0;
        for (const auto& [count, f] : row.segments) {
            // frame is not reset between segments: after 5 and 30 frames, the third one starts at
            // 35.
            for (int i = 0; i < count; ++i, ++frame) {
                const SinglePlayerHeld held = stepSinglePlayerHeld(state, f.inPlaying, f.paused, f.keys, 10.0);
                if (held.move != 0) {
                    // LEFT is the only sideways key in the table, so each move must be -1.
                    EXPECT_EQ(held.move, -1);
                    moves.push_back(frame);
                }
                if (held.softDrop) {
                    drops.push_back(frame);
                }
            }
        }
        EXPECT_EQ(moves, row.moveFrames);
        EXPECT_EQ(drops, row.softDropFrames);
    }
}

TEST(PlayerControlsTest, KeysAreReadByScancode)
{
    std::array<std::uint8_t, SDL_NUM_SCANCODES> keyboard{};
    // Without a keyboard array no key counts as held.
    EXPECT_FALSE(readSinglePlayerKeys(nullptr).left);
    keyboard[SDL_SCANCODE_RIGHT] = 1;
    keyboard[SDL_SCANCODE_DOWN] = 1;
    const HeldKeys keys = readSinglePlayerKeys(keyboard.data());
    EXPECT_FALSE(keys.left);
    EXPECT_TRUE(keys.right);
    EXPECT_TRUE(keys.softDrop);
}

TEST(PlayerControlsTest, AppliedToTheModel)
{
    Game game(0);
    // The piece starts at column 3, so the fresh press of RIGHT below takes it to 4 at once,
    // without waiting for the repeat delay.
    game.current = Piece{PieceKind::O, 0, 3, 5};
    CoopMoveState state;
    applySinglePlayerControls(game, state, true, HeldKeys{false, true, true}, 10.0);
    EXPECT_EQ(game.current.x, 4);
    EXPECT_TRUE(game.softDrop);
    // Against the wall the move does nothing.
    game.current.x = -1;
    // LEFT was not held in the previous call, so this is a fresh press that asks for a move, and
    // only the wall keeps x at -1.
    applySinglePlayerControls(game, state, true, HeldKeys{true, false, false}, 10.0);
    EXPECT_EQ(game.current.x, -1);
    game.setPaused(true);
    // RIGHT is newly pressed and would move the piece if the game were running. The pause also
    // switches soft drop off although DOWN is held.
    applySinglePlayerControls(game, state, true, HeldKeys{false, true, true}, 200.0);
    EXPECT_EQ(game.current.x, -1);
    EXPECT_FALSE(game.softDrop);
}

} // namespace

namespace {

// Gives both players the same kind of piece, ten columns apart and with room for the single steps
// the tests make, so a change in x shows whose keys took effect.
class LocalCoopTest : public ::testing::Test
{
protected:
    LocalCoopTest()
    {
        coop.players[0].current = Piece{PieceKind::O, 0, 3, 5};
        coop.players[1].current = Piece{PieceKind::O, 0, 13, 5};
    }

    // A null partner means two human players; passing one lets the computer play the left side.
    void step(const CoopHeldKeys& keys, bool paused = false, CpuPartner* partner = nullptr)
    {
        stepLocalCoop(coop, moves, partner, paused, keys, 10.0);
    }

    CoopGame coop{0};
    std::array<CoopMoveState, 2> moves{};
};

TEST_F(LocalCoopTest, EachPlayerHasItsOwnKeys)
{
    std::array<std::uint8_t, SDL_NUM_SCANCODES> keyboard{};
    keyboard[SDL_SCANCODE_A] = 1;
    keyboard[SDL_SCANCODE_S] = 1;
    keyboard[SDL_SCANCODE_RIGHT] = 1;
    const CoopHeldKeys keys = readLocalCoopKeys(keyboard.data());
    // The first left names the player, the second the direction: A and S belong to the left
    // player, the arrow keys to the right one.
    EXPECT_TRUE(keys.left.left);
    EXPECT_TRUE(keys.left.softDrop);
    EXPECT_FALSE(keys.left.right);
    EXPECT_TRUE(keys.right.right);
    EXPECT_FALSE(keys.right.softDrop);

    step(keys);
    EXPECT_EQ(coop.players[0].current.x, 2);
    EXPECT_EQ(coop.players[1].current.x, 14);
    EXPECT_TRUE(coop.players[0].softDrop);
    EXPECT_FALSE(coop.players[1].softDrop);
    // The keys of this frame are remembered so that the next one can tell a held key from a fresh
    // press.
    EXPECT_TRUE(moves[0].prevLeft);
    EXPECT_TRUE(moves[1].prevRight);
}

TEST_F(LocalCoopTest, AgainstTheComputerDownSpeedsUpBothAndTheLeftKeysAreIgnored)
{
    CpuPartner partner;
    CoopHeldKeys keys;
    keys.left = HeldKeys{true, false, false};
    keys.right = HeldKeys{false, false, true};
    step(keys, false, &partner);
    // Only the right player holds DOWN, yet both pieces speed up.
    EXPECT_TRUE(coop.players[0].softDrop);
    EXPECT_TRUE(coop.players[1].softDrop);
    // The left player's LEFT leaves no trace in the move state, neither as a held key nor in the
    // timer.
    EXPECT_FALSE(moves[0].prevLeft);
    EXPECT_EQ(moves[0].timer, 0.0);
}

TEST_F(LocalCoopTest, PausedClearsEverythingAndStandsStill)
{
    CoopHeldKeys keys;
    keys.left = HeldKeys{true, false, true};
    keys.right = HeldKeys{false, true, true};
    // An unpaused step comes first so that there are flags and timers for the pause to clear.
    step(keys);
    ASSERT_TRUE(coop.players[0].softDrop);
    const double elapsed = coop.elapsedMs;
    const Piece left = coop.players[0].current;
    step(keys, true);
    EXPECT_FALSE(coop.players[0].softDrop);
    EXPECT_FALSE(coop.players[1].softDrop);
    // Unlike in the single-player table, a key held through the pause is forgotten here.
    for (const CoopMoveState& m : moves) {
        EXPECT_FALSE(m.prevLeft);
        EXPECT_FALSE(m.prevRight);
        EXPECT_EQ(m.timer, 0.0);
    }
    EXPECT_EQ(coop.elapsedMs, elapsed);
    EXPECT_EQ(coop.players[0].current, left);
}

TEST_F(LocalCoopTest, ToppedOutPlayerIsIgnoredWhileTheOtherGoesOn)
{
    coop.players[0].toppedOut = true;
    CoopHeldKeys keys;
    keys.left = HeldKeys{true, false, false};
    keys.right = HeldKeys{true, false, false};
    step(keys);
    // Both players press LEFT: the topped-out one stays at 3 while the other goes from 13 to 12.
    EXPECT_EQ(coop.players[0].current.x, 3);
    EXPECT_EQ(coop.players[1].current.x, 12);
}

} // namespace
