#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "RandomNetInput.h"
#include "game/CoopGame.h"
#include "game/Game.h"
#include "net/NetCoopFields.h"
#include "net/NetLockstep.h"
#include "net/NetSession.h"

// One machine of a network game for tests: its own models, context fields, input source and
// driver, and what the driver reported (hash ticks, switches to the menu).
struct LockstepSide
{
    // A hard drop about every five seconds, gravity and soft drop for the rest: random play
    // that lasts well over a minute.
    explicit LockstepSide(std::uint32_t inputSeed) : input(inputSeed, 300) {}

    Game game;
    CoopGame coop{0};
    std::array<CoopMoveState, 2> moves{};
    NetCoopFields net;
    RandomNetInput input;
    std::function<std::uint8_t(std::uint32_t)> script; // when set, the byte for a tick instead of `input`
    std::map<std::uint32_t, std::uint64_t> hashes;
    int menuSwitches = 0;
    NetLockstep driver{NetLockstepLinks{&net,
                                        &game,
                                        &coop,
                                        &moves,
                                        [this] { return script ? script(net.netTick) : input.next(); },
                                        {},
                                        [this] { ++menuSwitches; },
                                        [this](std::uint32_t tick, std::uint64_t hash) { hashes[tick] = hash; }}};

    // What the set-up panel does once the handshake is done.
    void start(std::unique_ptr<NetSession> session, bool isHost, int level, std::uint32_t seed)
    {
        // One thread services one side at a time here: a linger would only wait out its time.
        session->setLingerMs(0);
        net.netSession = std::move(session);
        net.netCoopActive = 1;
        net.netIsHost = isHost ? 1 : 0;
        net.localIsLeft = isHost ? 1 : 0;
        net.netSeed = seed;
        net.netTick = 0;
        net.pendingNetInput = 0;
        net.netDesync = 0;
        net.netNewGame = 1;
        game.setMode(GameMode::Cooperate);
        coop.reset(level, seed);
    }
};

// Rows 18 and 19 full, so the first lock clears them; rows 16 and 17 full but for the two middle
// columns, which random drops fill now and then.
inline void prefillBoard(CoopGame& coop)
{
    for (int y = 16; y < CoopGame::height; ++y) {
        for (int x = 0; x < CoopGame::width; ++x) {
            if (y < 18 && (x == 9 || x == 10)) {
                continue;
            }
            coop.cells[static_cast<std::size_t>(x + y * CoopGame::width)] = CoopCell{1 + (x + y) % 7, x / 10, true};
        }
    }
    coop.updateRowHalfFlags();
}

// Field by field, including what the hash leaves out (timers, flags, the removal countdown).
inline void expectSameModel(const CoopGame& a, const CoopGame& b)
{
    EXPECT_EQ(a.stateHash(), b.stateHash());
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        ASSERT_EQ(a.cells[i].occupied, b.cells[i].occupied) << "cell " << i;
        ASSERT_EQ(a.cells[i].value, b.cells[i].value) << "cell " << i;
        ASSERT_EQ(a.cells[i].owner, b.cells[i].owner) << "cell " << i;
    }
    for (std::size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE("player " + std::to_string(p));
        const CoopPlayer& x = a.players[p];
        const CoopPlayer& y = b.players[p];
        EXPECT_EQ(x.current, y.current);
        EXPECT_EQ(x.next, y.next);
        EXPECT_EQ(x.hold, y.hold);
        EXPECT_EQ(x.bag, y.bag);
        EXPECT_EQ(x.sequence, y.sequence);
        EXPECT_EQ(x.score, y.score);
        EXPECT_EQ(x.lines, y.lines);
        EXPECT_EQ(x.softDrop, y.softDrop);
        EXPECT_EQ(x.fallAccumulatorMs, y.fallAccumulatorMs);
        EXPECT_EQ(x.groundedMs, y.groundedMs);
        EXPECT_EQ(x.rng, y.rng);
    }
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.gameOver, b.gameOver);
    EXPECT_EQ(a.elapsedMs, b.elapsedMs);
    EXPECT_EQ(a.clearedRows, b.clearedRows);
    EXPECT_EQ(a.lineClearTicksLeft, b.lineClearTicksLeft);
    EXPECT_EQ(a.piecesSpawned, b.piecesSpawned);
}
