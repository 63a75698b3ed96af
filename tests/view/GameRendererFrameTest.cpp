/*
 * Draws whole frames of a single board into a recording renderer and checks the order, place,
 * colour and texture of what was drawn. A test sets up the fixture's game and frame, calls draw()
 * and searches the returned operations, which also hold the side panels. Each draw() starts an
 * empty recording, but the game, the frame settings, the view and its effects last for the whole
 * test, so a second draw sees what the first left. On the 1200 x 1000 canvas the well starts at
 * (410, 180) and has 38-unit cells.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "GameRendererFixture.h"
#include "game/Game.h"
#include "view/BoardLayout.h"
#include "view/BurstParticle.h"
#include "view/FakeTextPainter.h"
#include "view/GameRenderer.h"
#include "view/SpawnTransition.h"
#include "view/Starfield3D.h"

namespace {

using renderertest::asteroid;
using renderertest::colorIs;
using renderertest::kAsteroids;
using renderertest::kBlocks;
using renderertest::Kind;
using renderertest::Op;
using renderertest::rectIs;
using renderertest::RenderGameTest;

// --- One frame -----------------------------------------------------------------------------

TEST_F(RenderGameTest, NothingWithoutGameOrFont)
{
    // One pointer is null at a time, so the two checks are independent; the font is put back
    // before the game is taken away.
    frame.font = nullptr;
    EXPECT_TRUE(draw().empty());
    frame.font = &font;
    frame.game = nullptr;
    EXPECT_TRUE(draw().empty());
}

TEST_F(RenderGameTest, FrameFillComesFirstAndTakesTheOffsetOnce)
{
    struct Row
    {
        const char* name;
        float outW, outH;
        float x, y;
    };
    // The wide output has 400 units to spare, so centring moves the well by 200: 407 becomes 607.
    // An offset added twice would give 807.
    const Row rows[] = {
        {"canvas", 1200, 1000, 407, 177},
        {"wide output", 1600, 1000, 607, 177},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frame.outW = row.outW;
        frame.outH = row.outH;
        const std::vector<Op> ops = draw();
        ASSERT_FALSE(ops.empty());
        // The frame is a solid fill larger than the floor, so drawn any later it would cover the
        // well.
        EXPECT_EQ(ops[0].kind, Kind::Fill);
        EXPECT_TRUE(rectIs(ops[0].rect, row.x, row.y, 386, 766));
        EXPECT_TRUE(colorIs(ops[0].color, 100, 120, 200));
        // The inner lines and the floor follow.
        ASSERT_GE(ops.size(), 5u);
        EXPECT_TRUE(rectIs(ops[1].rect, row.x + 2, 180, 1, 760));
        EXPECT_TRUE(colorIs(ops[1].color, 60, 80, 160));
        EXPECT_TRUE(rectIs(ops[4].rect, row.x + 3, 180, 380, 760));
        EXPECT_TRUE(colorIs(ops[4].color, 20, 25, 35));
    }
}

TEST_F(RenderGameTest, NineColumnAndNineteenRowGridLines)
{
    int vertical = 0;
    int horizontal = 0;
    for (const Op& op : filter(draw(), Kind::Line)) {
        if (!colorIs(op.color, 40, 45, 60)) {
            continue;
        }
        // A recorded line keeps its end point in w and h, so equal x and w means vertical, here
        // from 180 down to 180 + 20 * 38 = 940.
        if (op.rect.x == op.rect.w) {
            EXPECT_FLOAT_EQ(op.rect.y, 180);
            EXPECT_FLOAT_EQ(op.rect.h, 940);
            ++vertical;
        } else if (op.rect.y == op.rect.h) {
            EXPECT_FLOAT_EQ(op.rect.x, 410);
            EXPECT_FLOAT_EQ(op.rect.w, 790);
            ++horizontal;
        }
    }
    EXPECT_EQ(vertical, 9);
    EXPECT_EQ(horizontal, 19);
}

TEST_F(RenderGameTest, LockedBlockWithoutAtlasIsAFlatSquare)
{
    game.board[Game::cellIndex(3, 19)] = 4; // S
    const std::vector<Op> fills = filter(draw(), Kind::Fill);
    // Cell (3, 19) starts at 410 + 3 * 38 = 524 and 180 + 19 * 38 = 902. The flat square is one
    // unit short of the cell, while the atlas block in the next test fills all 38.
    const auto it =
        std::find_if(fills.begin(), fills.end(), [](const Op& op) { return rectIs(op.rect, 524, 902, 37, 37); });
    ASSERT_NE(it, fills.end());
    EXPECT_TRUE(colorIs(it->color, 0, 255, 0));
}

TEST_F(RenderGameTest, LockedBlockFromTheAtlas)
{
    game.board[Game::cellIndex(3, 19)] = 4; // S
    frame.blocksTex = kBlocks;
    const std::vector<Op> tex = filter(draw(), Kind::Texture);
    const auto it =
        std::find_if(tex.begin(), tex.end(), [](const Op& op) { return rectIs(op.rect, 524, 902, 38, 38); });
    ASSERT_NE(it, tex.end());
    EXPECT_TRUE(rectIs(it->src, 272, 2, 86, 86));
}

TEST_F(RenderGameTest, GhostIsDrawnBeforeThePieceAndLandsOnTheFloor)
{
    const std::vector<Op> ops = draw();
    int lastGhost = -1;
    int firstPiece = -1;
    std::vector<Op> ghostFills;
    // Keeps the last ghost index and the first piece index: if these two are in order, the whole
    // ghost lies under the whole piece. inWell leaves out the purple T icon of the statistics
    // panel.
    for (int i = 0; i < static_cast<int>(ops.size()); ++i) {
        const Op& op = ops[i];
        if (op.kind == Kind::Fill && colorIs(op.color, 180, 180, 180, 20)) {
            lastGhost = i;
            ghostFills.push_back(op);
        }
        if (op.kind == Kind::Fill && colorIs(op.color, 128, 0, 128) && inWell(op.rect) && firstPiece < 0) {
            firstPiece = i;
        }
    }
    ASSERT_GE(lastGhost, 0);
    ASSERT_GE(firstPiece, 0);
    EXPECT_LT(lastGhost, firstPiece);
    // T at rotation 0 has its lower row in mask row 2: the ghost rests with it on row 19.
    ASSERT_EQ(ghostFills.size(), 4u);
    float maxY = 0;
    for (const Op& op : ghostFills) {
        maxY = std::max(maxY, op.rect.y);
    }
    // Row 19 starts at 902 and the ghost square is inset by 2, so the lowest ones are at 904.
    EXPECT_FLOAT_EQ(maxY, 180 + 19 * 38 + 2);
}

TEST_F(RenderGameTest, PieceSlidesTowardsTheNextRowUnlessItRests)
{
    frame.smoothScroll = true;
    game.gravityMs = 1000;
    game.fallAccumulatorMs = 500;
    game.current = Piece{PieceKind::O, 0, 3, 5}; // blocks on rows 6..7, columns 4..5
    // Draws a new frame at each call, so it sees the game as changed since the last one. wellFills
    // keeps out the yellow O icon of the statistics panel.
    auto pieceTops = [this] {
        std::vector<float> ys;
        for (const Op& op : wellFills(draw())) {
            if (colorIs(op.color, 255, 255, 0)) {
                ys.push_back(op.rect.y);
            }
        }
        return ys;
    };
    std::vector<float> ys = pieceTops();
    ASSERT_EQ(ys.size(), 4u);
    // 500 of 1000 ms have passed, so the piece is half a cell down: 408 + 19 = 427. The minimum
    // picks its upper row.
    EXPECT_FLOAT_EQ(*std::min_element(ys.begin(), ys.end()), 180 + 6 * 38 + 19);

    // A filled cell right under one block: no slide.
    game.board[Game::cellIndex(5, 8)] = 1;
    // The filled cell touches only the lower right block, yet it holds the whole piece, even with
    // 500 ms still in the accumulator.
    ys = pieceTops();
    ASSERT_EQ(ys.size(), 4u);
    EXPECT_FLOAT_EQ(*std::min_element(ys.begin(), ys.end()), 180 + 6 * 38);

    // Paused: the piece snaps to its row.
    game.board[Game::cellIndex(5, 8)] = 0;
    game.paused = true;
    ys = pieceTops();
    EXPECT_FLOAT_EQ(*std::min_element(ys.begin(), ys.end()), 180 + 6 * 38);
    game.paused = false;
}

TEST_F(RenderGameTest, ChallengeDissolveHidesThePieceAndFadesCells)
{
    game.board[Game::cellIndex(0, 19)] = 2;
    game.board[Game::cellIndex(1, 19)] = 3;
    // Cells fade in the sequence of this list. The frame keeps only a pointer to it, so the vector
    // has to outlive draw().
    const std::vector<int> order{Game::cellIndex(0, 19), Game::cellIndex(1, 19)};
    frame.blocksTex = kBlocks;
    frame.challengeClearActive = true;
    frame.challengeClearOrder = &order;
    frame.challengeClearDuration = 1000;
    frame.challengeClearTimer = 250; // first cell halfway, second not yet
    const std::vector<Op> ops = draw();
    EXPECT_TRUE(wellFills(ops).size() == 5u) << "frame and floor only, no ghost";
    // The modulation in force at each block drawn in the well.
    std::vector<int> alphas;
    int alpha = 255;
    std::size_t wellTextures = 0;
    // Alpha modulation stays in force until the next change, so the loop carries the last value
    // along and notes it at each texture. The 255 expected for the second cell also shows that the
    // first cell's fade does not leak into it.
    for (const Op& op : ops) {
        if (op.kind == Kind::AlphaMod) {
            alpha = op.alpha;
        } else if (op.kind == Kind::Texture && inWell(op.rect)) {
            alphas.push_back(alpha);
            ++wellTextures;
        }
    }
    // Smoothstep 0.5 -> 0.5: alpha 127 on the first cell, then back to 255.
    EXPECT_EQ(alphas, (std::vector<int>{127, 255}));
    EXPECT_EQ(wellTextures, 2u); // only the locked cells
}

TEST_F(RenderGameTest, AsteroidsPulseOnlyUnderTheCountdown)
{
    game.mode = GameMode::Challenge;
    const int idx = Game::cellIndex(2, 18);
    game.board[idx] = 101;
    game.asteroids[idx] = asteroid(1, 2, 0);
    frame.asteroidsTex = kAsteroids;

    // Modulation changes are recorded with the texture they act on, so this returns them along
    // with the draws, in order.
    auto asteroidOps = [this] {
        std::vector<Op> out;
        for (const Op& op : draw()) {
            if (op.texture == kAsteroids) {
                out.push_back(op);
            }
        }
        return out;
    };
    // Without a countdown: one cell-sized draw, no modulation.
    std::vector<Op> ops = asteroidOps();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_TRUE(rectIs(ops[0].rect, 410 + 2 * 38, 180 + 18 * 38, 38, 38));

    // Under the countdown the cell swells (up to 1.35 x) around its centre and fades in; the
    // modulation is put back afterwards.
    frame.countdownActive = true;
    ops = asteroidOps();
    ASSERT_FALSE(ops.empty());
    // With modulation the list ends in the draw and then the reset to 255, so the draw is second
    // from the end; a list of one is the draw itself.
    const Op& tex = ops[ops.size() == 1 ? 0 : ops.size() - 2];
    ASSERT_EQ(tex.kind, Kind::Texture);
    // The test does not set the phase of the pulse, so it checks limits: 38 to 38 * 1.35 = 51.3
    // wide. The centre has to stay at 410 + 76 + 19 = 505 at any size.
    EXPECT_GE(tex.rect.w, 38.0f - 1e-3f);
    EXPECT_LE(tex.rect.w, 38.0f * 1.35f + 1e-3f);
    EXPECT_NEAR(tex.rect.x + tex.rect.w / 2, 410 + 2 * 38 + 19, 1e-3);
    if (ops.size() > 1) {
        EXPECT_EQ(ops.front().kind, Kind::AlphaMod);
        EXPECT_GE(ops.front().alpha, 63); // 0.25 at the least
        EXPECT_EQ(ops.back().kind, Kind::AlphaMod);
        EXPECT_EQ(ops.back().alpha, 255);
    }
    game.mode = GameMode::Classic;
}

TEST_F(RenderGameTest, HardDropShakesTheLandedCells)
{
    game.board[Game::cellIndex(4, 19)] = 1;
    game.hardDropCells = {{4, 19}};
    game.hardDropEffectMs = 320;
    const std::vector<Op> fills = filter(draw(), Kind::Fill);
    const auto exact = std::find_if(fills.begin(), fills.end(), [](const Op& op) {
        return colorIs(op.color, 0, 255, 255) && rectIs(op.rect, 410 + 4 * 38, 902, 37, 37);
    });
    // The shift is not known in advance, so the square is found by its colour and its nearness to
    // the resting place at (562, 902).
    const auto moved = std::find_if(fills.begin(), fills.end(), [](const Op& op) {
        return colorIs(op.color, 0, 255, 255) && std::abs(op.rect.x - (410 + 4 * 38)) <= 6.0f &&
               std::abs(op.rect.y - 902) <= 4.5f;
    });
    ASSERT_NE(moved, fills.end());
    // The shake is at most 6 units and almost never exactly zero in both directions.
    EXPECT_TRUE(exact == fills.end() || moved != exact);
}

TEST_F(RenderGameTest, PanelsAroundTheWell)
{
    struct Row
    {
        const char* name;
        bool debug;
        bool gravityLine;
    };
    for (const Row& r : {Row{"plain", false, false}, Row{"debugging", true, true}}) {
        SCOPED_TRACE(r.name);
        FakeTextPainter text;
        // The painter lives for one pass and the frame holds a bare pointer to it, so each pass
        // sets its own and the last is dropped after the loop.
        frame.text = &text;
        frame.debugEnabled = r.debug;
        game.score = 4321;
        draw();
        for (const char* label : {"NEXT", "STATISTICS", "TOTAL PIECES", "SCORE", "4321", "TIME", "HOLD"}) {
            EXPECT_NE(text.find(label), nullptr) << label;
        }
        EXPECT_EQ(text.find("GRAVITY") != nullptr, r.gravityLine);
        bool grav = false;
        for (const auto& d : text.drawn) {
            grav = grav || d.text.rfind("GRAV: ", 0) == 0;
        }
        EXPECT_EQ(grav, r.debug);
    }
    frame.text = nullptr;
}

TEST_F(RenderGameTest, SpawnTransitionReplacesPieceGhostAndPreview)
{
    game.current = spawnPiece(PieceKind::T);
    game.next = spawnPiece(PieceKind::O);
    FakeTextPainter text;
    frame.text = &text;
    auto countFills = [](const std::vector<Op>& ops, int r, int g, int b, int a) {
        return std::count_if(ops.begin(), ops.end(),
                             [&](const Op& op) { return op.kind == Kind::Fill && colorIs(op.color, r, g, b, a); });
    };
    const std::vector<Op> plain = draw();
    EXPECT_EQ(countFills(plain, 180, 180, 180, 20), 4); // ghost

    // At its start the transition shows only the outgoing T in the NEXT box.
    view.spawnTransition().start(game, computeBoardLayout(1200, 1000, 1, 1200, 1000), 60.0f, SDL_GetTicks());
    // Drawn straight after the start, while the outgoing blocks still have the full alpha that the
    // counts below ask for.
    const std::vector<Op> fading = draw();
    EXPECT_EQ(countFills(fading, 180, 180, 180, 20), 0);
    // The O preview is hidden: only the O icon of the statistics panel is yellow.
    EXPECT_EQ(countFills(fading, 255, 255, 0, 255), 4);
    // The T: four outgoing blocks in the NEXT box and the statistics icon, no falling piece.
    EXPECT_EQ(countFills(fading, 128, 0, 128, 255), 8);
    view.spawnTransition().spawnTransitionActive = false;
    frame.text = nullptr;
}

TEST_F(RenderGameTest, BoardStarfieldFollowsTheWell)
{
    draw();
    EXPECT_TRUE(effects.boardStarfieldInitialized);
    EXPECT_EQ(effects.boardStarfield.getWidth(), 380);
    EXPECT_EQ(effects.boardStarfield.getHeight(), 760);
    // The attractor sits on the piece's centre: T at (3, -1) has blocks at columns 4..6, rows 0..1.
    EXPECT_TRUE(effects.boardStarfield.attractorOn());
    // The mean of the T's blocks is column (5 + 4 + 5 + 6) / 4 = 5 and row (0 + 1 + 1 + 1) / 4 =
    // 0.75; 0.5 more reaches the cell centre. No 410 or 180 is added, as the starfield counts from
    // the well's corner.
    EXPECT_NEAR(effects.boardStarfield.getAttractorX(), (5.0f + 0.5f) * 38, 1e-3);
    EXPECT_NEAR(effects.boardStarfield.getAttractorY(), (0.75f + 0.5f) * 38, 1e-3);
    // The attractor is still on from the first draw, so the second has to switch it off for a
    // parked piece, not merely leave it alone.
    game.current = parkedPiece();
    draw();
    EXPECT_FALSE(effects.boardStarfield.attractorOn());
}

} // namespace
