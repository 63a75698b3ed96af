/*
 * Checks the cross-fade that moves a new piece from the NEXT box to the well. The first tests take
 * the pure helpers for alpha, duration and progress; the fixture's tests then start a
 * SpawnTransition, draw it at chosen ticks and read the recorded calls. The last ones go through
 * SingleBoardView, which works out the layout from the output size and scale. Places and timing
 * are fixed when the transition starts, so a changed piece needs another start before it is drawn.
 */
#include "view/SpawnTransition.h"

#include <gtest/gtest.h>

#include "game/Game.h"
#include "view/BoardLayout.h"
#include "view/PlayEffects.h"
#include "view/RecordingRenderer.h"
#include "view/SingleBoardView.h"

namespace {

using Kind = RecordingRenderer::Kind;

// The output equals the canvas at scale 1, so this layout has no letterbox offset; the last test
// measures other outputs against it.
const BoardLayout kCanvas = computeBoardLayout(1200, 1000, 1.0f, 1200, 1000);
// A made-up, non-null address that stands for an atlas. It must never be dereferenced, so it can
// go only to a renderer that records its calls.
SDL_Texture* const kAtlas = reinterpret_cast<SDL_Texture*>(0x2000);

TEST(SpawnTransitionTest, AlphasFollowProgress)
{
    struct Row
    {
        float t;
        int out, in;
    };
    // lroundf(127.5) = 128 for both halves.
    const Row rows[] = {{0.0f, 255, 0}, {0.25f, 191, 64}, {0.5f, 128, 128}, {1.0f, 0, 255}};
    // At 0.25 the outgoing alpha is 191.25, rounded to 191, and the incoming one 63.75, rounded to
    // 64. Each half is rounded by itself: at 0.5 they add up to 256, so neither can be had as 255
    // minus the other.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.t);
        const SpawnTransitionAlphas a = spawnTransitionAlphas(r.t);
        EXPECT_EQ(a.out, r.out);
        EXPECT_EQ(a.in, r.in);
    }
}

TEST(SpawnTransitionTest, DurationHasAFloor)
{
    struct Row
    {
        float seconds, ms;
    };
    // Seconds become milliseconds with a minimum of 100: 0.05 s would be 50 ms and is raised, and
    // so are zero and negative values.
    const Row rows[] = {{0.4f, 400}, {1.0f, 1000}, {0.1f, 100}, {0.05f, 100}, {0.0f, 100}, {-2.0f, 100}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.seconds);
        EXPECT_FLOAT_EQ(spawnTransitionDurationMs(r.seconds), r.ms);
    }
}

TEST(SpawnTransitionTest, ProgressWrapsWithTheTickCounter)
{
    // 200 of 400 ms have passed, which is one half. In the next check 4000 of 400 ms would be 10,
    // and progress stops at 1.
    EXPECT_FLOAT_EQ(spawnTransitionProgress(1200, 1000, 400), 0.5f);
    EXPECT_FLOAT_EQ(spawnTransitionProgress(5000, 1000, 400), 1.0f);
    // 56 ticks before the wrap plus 144 after it.
    EXPECT_FLOAT_EQ(spawnTransitionProgress(144u, 0xFFFFFFC8u, 400), 0.5f);
}

// Runs a T-to-I hand-over on the plain canvas, started at tick 1000 for 400 ms, so tick 1200 is
// half way and 1400 the end.
class SpawnTransitionDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        game.current = spawnPiece(PieceKind::T);
        game.next = spawnPiece(PieceKind::I);
        transition.start(game, kCanvas, 0.4f, 1000);
    }

    // Texture draws between alpha settings: (alpha in force, destination) per block.
    struct Block
    {
        int alpha;
        SDL_FRect rect;
    };
    // Walks the calls in order and gives each texture draw the alpha last set before it. The alpha
    // starts at 255, the value a texture has until it is modulated. The result keeps the draw
    // order, which the tests rely on to tell the pieces apart.
    static std::vector<Block> blocks(const RecordingRenderer& draw)
    {
        std::vector<Block> out;
        int alpha = 255;
        for (const auto& op : draw.ops) {
            if (op.kind == Kind::AlphaMod) {
                alpha = op.alpha;
            } else if (op.kind == Kind::Texture) {
                out.push_back({alpha, op.rect});
            }
        }
        return out;
    }

    Game game{0};
    SpawnTransition transition;
};

// The outgoing image is 4 blocks; the incoming ones are 8, the current piece in the well and the
// next piece in its box. An image whose alpha is 0 is not drawn at all, hence 4 blocks at the
// start and 8 at the end. SDL keeps the alpha modulation on the texture, so a value left below 255
// would make later draws from the same atlas translucent.
TEST_F(SpawnTransitionDrawTest, CrossFadesFromTheNextBoxToTheWell)
{
    struct Row
    {
        const char* name;
        Uint32 now;
        std::size_t outgoing, incoming; // blocks at each alpha
        int outAlpha, inAlpha;
        bool activeAfter;
    };
    const Row rows[] = {
        {"start", 1000, 4, 0, 255, 0, true},
        {"half way", 1200, 4, 8, 128, 128, true},
        // The last frame still draws the incoming pieces at full strength, then ends.
        {"end", 1400, 0, 8, 0, 255, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The frame at 1400 ends the transition, so each row starts it afresh and doesn't depend
        // on the row before.
        transition.start(game, kCanvas, 0.4f, 1000);
        RecordingRenderer draw;
        transition.draw(draw, kAtlas, r.now);
        const auto drawn = blocks(draw);
        ASSERT_EQ(drawn.size(), r.outgoing + r.incoming);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].alpha, i < r.outgoing ? r.outAlpha : r.inAlpha);
        }
        // The modulation is back at 255 after the frame.
        EXPECT_EQ(draw.of(Kind::AlphaMod).back().alpha, 255);
        EXPECT_EQ(transition.spawnTransitionActive, r.activeAfter);
    }
}

// At the last tick progress is 1 and the piece must sit exactly on its cells. The first four
// blocks are the T's, taken from its mask row by row: block 0 is at column 3 + 2 = 5 and row -1 +
// 1 = 0, block 3 at row -1 + 2 = 1. The other four belong to the next piece.
TEST_F(SpawnTransitionDrawTest, IncomingPieceLandsOnItsSpawnCells)
{
    RecordingRenderer draw;
    transition.draw(draw, kAtlas, 1400);
    const auto drawn = blocks(draw);
    ASSERT_EQ(drawn.size(), 8u);
    // T at x 3, y -1, rotation 0: mask row 1 holds column 2, row 2 columns 1..3.
    EXPECT_FLOAT_EQ(drawn[0].rect.x, kCanvas.boardX + 5 * kCanvas.cell);
    EXPECT_FLOAT_EQ(drawn[0].rect.y, kCanvas.boardY);
    EXPECT_FLOAT_EQ(drawn[1].rect.x, kCanvas.boardX + 4 * kCanvas.cell);
    EXPECT_FLOAT_EQ(drawn[3].rect.y, kCanvas.boardY + kCanvas.cell);
    // The next piece fades into the NEXT box.
    for (std::size_t i = 4; i < 8; ++i) {
        EXPECT_GT(drawn[i].rect.y, kCanvas.nextY);
        EXPECT_LT(drawn[i].rect.y + drawn[i].rect.h, kCanvas.nextY + kCanvas.nextH);
    }
}

TEST_F(SpawnTransitionDrawTest, IPieceAboveTheWellIsDrawnFromItsBlocks)
{
    game.current = spawnPiece(PieceKind::I);
    transition.start(game, kCanvas, 0.4f, 1000);
    EXPECT_FLOAT_EQ(transition.toY, kCanvas.boardY - 2 * kCanvas.cell);
    RecordingRenderer draw;
    transition.draw(draw, kAtlas, 1400);
    // Rotation 0 holds mask row 2, which lands on the well's top row.
    EXPECT_FLOAT_EQ(blocks(draw)[0].rect.y, kCanvas.boardY);
}

TEST_F(SpawnTransitionDrawTest, IdleDrawsNothingAndRestartReplaces)
{
    RecordingRenderer finish;
    // 1000 ms after a start of 400 ms, progress is held at 1, so this one late frame finishes the
    // transition. The frame after it makes no calls, not even an alpha setting.
    transition.draw(finish, kAtlas, 2000);
    EXPECT_FALSE(transition.spawnTransitionActive);
    RecordingRenderer after;
    transition.draw(after, kAtlas, 2016);
    EXPECT_TRUE(after.ops.empty());

    // A start while running replaces every field and restarts the clock.
    transition.start(game, kCanvas, 0.4f, 3000);
    game.current = spawnPiece(PieceKind::O);
    transition.start(game, kCanvas, 1.0f, 3100);
    EXPECT_EQ(transition.piece.kind, PieceKind::O);
    EXPECT_FLOAT_EQ(transition.durationMs, 1000);
    EXPECT_EQ(transition.startTicks, 3100u);
}

// Without a texture there is no alpha to modulate, so each block is a plain fill. Half way both
// images are visible: 4 outgoing and 8 incoming blocks make 12.
TEST_F(SpawnTransitionDrawTest, WithoutAtlasBothImagesShowFlat)
{
    RecordingRenderer draw;
    transition.draw(draw, nullptr, 1200);
    EXPECT_TRUE(draw.of(Kind::AlphaMod).empty());
    EXPECT_EQ(draw.of(Kind::Fill).size(), 12u);
}

TEST(SpawnTransitionModuleTest, NullGameStartsNothing)
{
    // The view refers to these effects and doesn't own them, so they are declared first and
    // outlive it.
    PlayEffects effects;
    SingleBoardView view(effects);
    view.startSpawnTransition(nullptr, 1200, 1000, 1, 1200, 1000, 0.4f);
    EXPECT_FALSE(view.spawnTransitionActive());

    Game game(0);
    view.startSpawnTransition(&game, 1200, 1000, 1, 1200, 1000, 0.4f);
    EXPECT_TRUE(view.spawnTransitionActive());
    EXPECT_FLOAT_EQ(view.spawnTransition().cell, 38);
}

// A window wider than the canvas letterboxes it: the incoming piece still starts in the NEXT box
// and lands on its spawn cells of the well as that output lays them out.
TEST(SpawnTransitionModuleTest, PlacesFollowTheOutputsLetterbox)
{
    struct Row
    {
        const char* name;
        float outW;
        float outH;
        float scale;
        float expectedOffX;
    };
    // The offset is in canvas units, before scaling. At 0.8 an output 1600 wide spans 1600 / 0.8 =
    // 2000 units, which leaves (2000 - 1200) / 2 = 400 on each side; the height gives 800 / 0.8 =
    // 1000 and needs no bars.
    const Row rows[] = {
        {"output equal to the canvas", 1200, 1000, 1.0f, 0},
        {"wider output", 1600, 1000, 1.0f, 200},
        {"wider output at scale 0.8", 1600, 800, 0.8f, 400},
    };
    Game game(0);
    game.current = spawnPiece(PieceKind::T);
    game.next = spawnPiece(PieceKind::I);
    const BoardLayout canvas = computeBoardLayout(1200, 1000, 1.0f, 1200, 1000);
    PlayEffects effects;
    SingleBoardView view(effects);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.startSpawnTransition(&game, 1200, 1000, row.scale, row.outW, row.outH, 0.4f);
        const SpawnTransition& t = view.spawnTransition();
        const BoardLayout l = computeBoardLayout(1200, 1000, row.scale, row.outW, row.outH);
        EXPECT_FLOAT_EQ(l.offX, row.expectedOffX);
        EXPECT_FLOAT_EQ(l.boardX, canvas.boardX + row.expectedOffX);
        EXPECT_FLOAT_EQ(t.toX, l.boardX + static_cast<float>(game.current.x) * l.cell);
        EXPECT_FLOAT_EQ(t.toY, l.boardY + static_cast<float>(game.current.y) * l.cell);
        // A piece's box is four cells wide, so its left edge plus 4 * cell must still lie within
        // the NEXT box. This holds for the piece that leaves the box and for the one that fades
        // into it.
        EXPECT_GE(t.fromX, l.nextX);
        EXPECT_LE(t.fromX + 4 * t.cell, l.nextX + l.nextW);
        EXPECT_GE(t.nextFromX, l.nextX);
        EXPECT_LE(t.nextFromX + 4 * t.cell, l.nextX + l.nextW);
        // No frame is drawn here to end the transition, so the flag is cleared by hand and the
        // next row starts from idle.
        view.spawnTransition().spawnTransitionActive = false;
    }
}

} // namespace
