#include "view/GameRenderer.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "game/Game.h"
#include "graphics/Font.h"
#include "view/BoardLayout.h"
#include "view/BoardParticles.h"
#include "view/BurstParticle.h"
#include "view/FakeTextPainter.h"
#include "view/LineClearEffect.h"
#include "view/RecordingRenderer.h"
#include "view/SpawnTransition.h"
#include "view/Starfield3D.h"

namespace {

using Kind = RecordingRenderer::Kind;
using Op = RecordingRenderer::Op;

// Stand-ins for atlas textures: the recording renderer only compares the pointers.
unsigned char blocksTag;
unsigned char asteroidsTag;
SDL_Texture* const kBlocks = reinterpret_cast<SDL_Texture*>(&blocksTag);
SDL_Texture* const kAsteroids = reinterpret_cast<SDL_Texture*>(&asteroidsTag);

bool sameRect(const SDL_FRect& a, const SDL_FRect& b)
{
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.w - b.w) < 1e-3f &&
           std::abs(a.h - b.h) < 1e-3f;
}

bool sameColor(const SDL_Color& a, const SDL_Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

::testing::AssertionResult rectIs(const SDL_FRect& r, float x, float y, float w, float h)
{
    if (sameRect(r, {x, y, w, h})) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "rect (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h
                                         << "), expected (" << x << ", " << y << ", " << w << ", " << h << ")";
}

::testing::AssertionResult colorIs(const SDL_Color& c, int r, int g, int b, int a = 255)
{
    if (sameColor(c, {Uint8(r), Uint8(g), Uint8(b), Uint8(a)})) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", "
                                         << int(c.a) << "), expected (" << r << ", " << g << ", " << b << ", " << a
                                         << ")";
}

// --- Blocks --------------------------------------------------------------------------------

TEST(GameRendererBlockTest, AtlasSourceIsTheInnerCellOfTheKind)
{
    for (int kind = 0; kind < 7; ++kind) {
        SCOPED_TRACE(kind);
        RecordingRenderer rec;
        GameRenderer::drawBlock(rec, kBlocks, 10, 20, 38, kind);
        ASSERT_EQ(rec.ops.size(), 1u);
        const Op& op = rec.ops[0];
        EXPECT_EQ(op.kind, Kind::Texture);
        EXPECT_EQ(op.texture, kBlocks);
        ASSERT_TRUE(op.hasSrc);
        EXPECT_TRUE(rectIs(op.src, kind * 90.0f + 2, 2, 86, 86));
        EXPECT_TRUE(rectIs(op.rect, 10, 20, 38, 38));
    }
}

TEST(GameRendererBlockTest, FallbackSquaresAreOneUnitSmaller)
{
    struct Row
    {
        int kind;
        bool atlas;
        SDL_Color color;
    };
    const Row rows[] = {
        {0, false, {0, 255, 255, 255}},
        {1, false, {255, 255, 0, 255}},
        {2, false, {128, 0, 128, 255}},
        {3, false, {0, 255, 0, 255}},
        {4, false, {255, 0, 0, 255}},
        {5, false, {0, 0, 255, 255}},
        {6, false, {255, 165, 0, 255}},
        // Out-of-range kinds are grey, with or without the atlas.
        {7, false, {128, 128, 128, 255}},
        {-1, true, {128, 128, 128, 255}},
        {99, true, {128, 128, 128, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        RecordingRenderer rec;
        GameRenderer::drawBlock(rec, row.atlas ? kBlocks : nullptr, 5, 6, 30, row.kind);
        ASSERT_EQ(rec.ops.size(), 1u);
        EXPECT_EQ(rec.ops[0].kind, Kind::Fill);
        EXPECT_TRUE(rectIs(rec.ops[0].rect, 5, 6, 29, 29));
        EXPECT_TRUE(sameColor(rec.ops[0].color, row.color));
    }
}

TEST(GameRendererBlockTest, BoardValueColoursStartWithEmptyBlack)
{
    EXPECT_TRUE(colorIs(GameRenderer::boardValueColor(0), 0, 0, 0));
    EXPECT_TRUE(colorIs(GameRenderer::boardValueColor(4), 0, 255, 0));
    EXPECT_TRUE(colorIs(GameRenderer::boardValueColor(7), 255, 165, 0));
}

// --- Asteroids -----------------------------------------------------------------------------

AsteroidCell asteroid(int type, int hitPoints, int damageStage, bool falls = false)
{
    AsteroidCell a;
    a.type = static_cast<std::uint8_t>(type);
    a.hitPoints = static_cast<std::uint8_t>(hitPoints);
    a.damageStage = static_cast<std::uint8_t>(damageStage);
    a.falls = falls ? 1 : 0;
    a.present = 1;
    return a;
}

TEST(GameRendererAsteroidTest, AtlasCellByTypeAndDamage)
{
    struct Row
    {
        const char* name;
        AsteroidCell cell;
        float srcX, srcY;
    };
    const Row rows[] = {
        {"small undamaged", asteroid(0, 1, 0), 0, 0},
        {"heavy once hit", asteroid(3, 2, 1), 270, 90},
        {"stage 3 uses row 2", asteroid(1, 1, 3), 90, 180},
        {"type 4 uses column 0", asteroid(4, 1, 0), 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingRenderer rec;
        GameRenderer::drawAsteroidCell(rec, nullptr, kAsteroids, 100, 200, 38, row.cell);
        ASSERT_EQ(rec.ops.size(), 1u);
        EXPECT_EQ(rec.ops[0].texture, kAsteroids);
        EXPECT_TRUE(rectIs(rec.ops[0].src, row.srcX, row.srcY, 90, 90));
        EXPECT_TRUE(rectIs(rec.ops[0].rect, 100, 200, 38, 38));
    }
}

TEST(GameRendererAsteroidTest, FlatFallbackDarkensWithLostHitPoints)
{
    struct Row
    {
        const char* name;
        AsteroidCell cell;
        SDL_Color fill;
        SDL_Color outline;
    };
    const Row rows[] = {
        // k = 1/3 (a float division): each channel is c / 3 + 2 / 3 x 40.
        {"hard with 1 hit point", asteroid(1, 1, 1), {70, 76, 85, 255}, {130, 150, 176, 220}},
        {"hard with 3 hit points", asteroid(1, 3, 0), {130, 150, 176, 255}, {130, 150, 176, 220}},
        {"heavy with 5 hit points", asteroid(3, 5, 0), {198, 78, 200, 255}, {198, 78, 200, 220}},
        // 0 hit points is held at k = 0.25.
        {"small with none", asteroid(0, 0, 0), {73, 64, 56, 255}, {172, 138, 104, 220}},
        {"unknown type", asteroid(9, 3, 0), {0, 0, 0, 255}, {0, 0, 0, 220}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingRenderer rec;
        GameRenderer::drawAsteroidCell(rec, nullptr, nullptr, 10, 10, 38, row.cell);
        ASSERT_EQ(rec.ops.size(), 2u);
        EXPECT_EQ(rec.ops[0].kind, Kind::Fill);
        EXPECT_TRUE(rectIs(rec.ops[0].rect, 10, 10, 37, 37));
        EXPECT_TRUE(sameColor(rec.ops[0].color, row.fill));
        EXPECT_EQ(rec.ops[1].kind, Kind::Outline);
        EXPECT_TRUE(rectIs(rec.ops[1].rect, 11, 11, 36, 36));
        EXPECT_TRUE(sameColor(rec.ops[1].color, row.outline));
    }
}

TEST(GameRendererAsteroidTest, FallingAsteroidGetsAWarmRing)
{
    for (SDL_Texture* tex : {kAsteroids, static_cast<SDL_Texture*>(nullptr)}) {
        SCOPED_TRACE(tex ? "atlas" : "flat");
        RecordingRenderer rec;
        GameRenderer::drawAsteroidCell(rec, nullptr, tex, 10, 10, 38, asteroid(2, 1, 1, true));
        ASSERT_FALSE(rec.ops.empty());
        const Op& ring = rec.ops.back();
        EXPECT_EQ(ring.kind, Kind::Outline);
        EXPECT_TRUE(rectIs(ring.rect, 12, 12, 34, 34));
        EXPECT_TRUE(colorIs(ring.color, 255, 230, 120, 180));
    }
}

// --- Pieces and icons ----------------------------------------------------------------------

TEST(GameRendererPieceTest, GhostIsATranslucentSquarePerBlock)
{
    RecordingRenderer rec;
    const Piece o{PieceKind::O, 0, 3, 17}; // blocks at columns 4..5, rows 18..19
    GameRenderer::drawPiece(rec, nullptr, kBlocks, o, 410, 180, 38, true, 0, 0);
    const std::vector<Op> fills = rec.of(Kind::Fill);
    const std::vector<Op> outlines = rec.of(Kind::Outline);
    ASSERT_EQ(fills.size(), 4u);
    ASSERT_EQ(outlines.size(), 4u);
    EXPECT_TRUE(rec.of(Kind::Texture).empty());
    EXPECT_TRUE(rectIs(fills[0].rect, 410 + 4 * 38 + 2, 180 + 18 * 38 + 2, 34, 34));
    EXPECT_TRUE(colorIs(fills[0].color, 180, 180, 180, 20));
    EXPECT_TRUE(rectIs(outlines[0].rect, 410 + 4 * 38 + 1, 180 + 18 * 38 + 1, 36, 36));
    EXPECT_TRUE(colorIs(outlines[0].color, 180, 180, 180, 30));
}

TEST(GameRendererPieceTest, PieceBlocksAtBoardCellsWithOffsetAboveTheWellToo)
{
    RecordingRenderer rec;
    const Piece i{PieceKind::I, 0, 3, -2}; // mask row 2: board row 0, columns 3..6
    GameRenderer::drawPiece(rec, nullptr, kBlocks, i, 100, 50, 20, false, 5, -3);
    const std::vector<Op> tex = rec.of(Kind::Texture);
    ASSERT_EQ(tex.size(), 4u);
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(rectIs(tex[c].rect, 100 + (3 + c) * 20 + 5, 50 - 3, 20, 20));
    }
    RecordingRenderer above;
    GameRenderer::drawPiece(above, nullptr, nullptr, Piece{PieceKind::T, 0, 0, -3}, 0, 0, 10, false, 0, 0);
    EXPECT_EQ(above.of(Kind::Fill).size(), 4u);
}

TEST(GameRendererPieceTest, KindsOutsideTheTableDrawNothing)
{
    for (int kind : {7, -1, 99}) {
        SCOPED_TRACE(kind);
        RecordingRenderer rec;
        GameRenderer::drawPiece(rec, nullptr, kBlocks, Piece{static_cast<PieceKind>(kind), 0, 3, 0}, 0, 0, 30, false, 0,
                                0);
        GameRenderer::drawPiece(rec, nullptr, kBlocks, Piece{static_cast<PieceKind>(kind), 0, 3, 0}, 0, 0, 30, true, 0,
                                0);
        GameRenderer::drawPieceIcon(rec, kBlocks, kind, 0, 0, 30);
        EXPECT_TRUE(rec.ops.empty());
    }
}

TEST(GameRendererPieceTest, IconsAreCentredInTheirBox)
{
    struct Row
    {
        const char* name;
        int kind;
        float firstX, firstY; // top-left block of the icon, box at (100, 200), cell 20
        int blocks;
    };
    const Row rows[] = {
        // The I bar (mask row 2) sits at y + 1.5 cell.
        {"I", 0, 100, 230, 4},
        // O occupies columns 1..2, rows 1..2: already centred.
        {"O", 1, 120, 220, 4},
        // T occupies columns 1..3, rows 1..2: shifted left half a cell, rounded.
        {"T", 2, 110, 220, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingRenderer rec;
        GameRenderer::drawPieceIcon(rec, kBlocks, row.kind, 100, 200, 20);
        ASSERT_EQ(rec.ops.size(), static_cast<std::size_t>(row.blocks) + 2);
        EXPECT_EQ(rec.ops.front().kind, Kind::AlphaMod);
        EXPECT_EQ(rec.ops.front().alpha, 180);
        EXPECT_EQ(rec.ops.back().kind, Kind::AlphaMod);
        EXPECT_EQ(rec.ops.back().alpha, 255);
        const std::vector<Op> tex = rec.of(Kind::Texture);
        float minX = 1e9f, minY = 1e9f;
        for (const Op& op : tex) {
            minX = std::min(minX, op.rect.x);
            minY = std::min(minY, op.rect.y);
        }
        EXPECT_FLOAT_EQ(minX, row.firstX);
        EXPECT_FLOAT_EQ(minY, row.firstY);
    }
    RecordingRenderer flat;
    GameRenderer::drawPieceIcon(flat, nullptr, 0, 0, 0, 20);
    EXPECT_TRUE(flat.of(Kind::AlphaMod).empty()); // flat squares stay opaque
    EXPECT_EQ(flat.of(Kind::Fill).size(), 4u);
}

// --- Line-clear start ----------------------------------------------------------------------

TEST(GameRendererLineClearTest, StartPlanTable)
{
    struct Row
    {
        const char* name;
        std::vector<int> rows;
        bool gameOver;
        bool idle;
        bool start;
        bool burst;
    };
    const std::vector<Row> rows = {
        {"nothing cleared", {}, false, true, false, false},
        {"one row", {19}, false, true, true, false},
        {"three rows", {17, 18, 19}, false, true, true, false},
        {"four rows burst", {19, 18, 17, 16}, false, true, true, true},
        {"effect already running", {19, 18, 17, 16}, false, false, false, false},
        {"game over keeps its rows", {19}, true, true, false, false},
        {"game over four rows", {19, 18, 17, 16}, true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GameRenderer::LineClearStart plan = GameRenderer::planLineClearStart(row.rows, row.gameOver, row.idle);
        EXPECT_EQ(plan.start, row.start);
        EXPECT_EQ(plan.sparkBurst, row.burst);
    }
}

// --- One frame -----------------------------------------------------------------------------

class RenderGameTest : public ::testing::Test
{
protected:
    RenderGameTest()
    {
        game.board.fill(0);
        game.current = Piece{PieceKind::T, 0, 3, -1};
        game.fallAccumulatorMs = 0;
        game.hardDropEffectMs = 0;
        game.hardDropCells.clear();
        game.clearedRows.clear();
        frame.game = &game;
        frame.font = &font;
        frame.smoothScroll = false;
        // The view's particles and transition outlive a frame: start each case without those of
        // the cases before it.
        GameRenderer::boardParticles() = BoardParticles{};
        GameRenderer::spawnTransition().spawnTransitionActive = false;
        while (sparkBursts().burstCount() > 0) {
            sparkBursts().update(1.0f);
        }
    }

    std::vector<Op> draw()
    {
        RecordingRenderer rec;
        GameRenderer::renderGame(rec, nullptr, frame);
        return rec.ops;
    }

    static std::vector<Op> filter(const std::vector<Op>& ops, Kind kind)
    {
        std::vector<Op> out;
        std::copy_if(ops.begin(), ops.end(), std::back_inserter(out), [kind](const Op& op) { return op.kind == kind; });
        return out;
    }

    // Around the well's frame (407, 177, 386, 766) on the canvas, clear of the side panels and the
    // NEXT box.
    static bool inWell(const SDL_FRect& r) { return r.x >= 400 && r.y >= 170 && r.x + r.w <= 800 && r.y + r.h <= 950; }
    // The well's own fills: no side panel, no drift mote or debris.
    static std::vector<Op> wellFills(const std::vector<Op>& ops)
    {
        std::vector<Op> out;
        for (const Op& op : filter(ops, Kind::Fill)) {
            const bool mote =
                colorIs(op.color, 255, 230, 180, op.color.a) || colorIs(op.color, 180, 220, 255, op.color.a);
            if (inWell(op.rect) && !mote) {
                out.push_back(op);
            }
        }
        return out;
    }

    Game game{0};
    Font font;
    GameRenderer::SingleBoardFrame frame;
};

TEST_F(RenderGameTest, NothingWithoutGameOrFont)
{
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
    EXPECT_FLOAT_EQ(maxY, 180 + 19 * 38 + 2);
}

TEST_F(RenderGameTest, PieceSlidesTowardsTheNextRowUnlessItRests)
{
    frame.smoothScroll = true;
    game.gravityMs = 1000;
    game.fallAccumulatorMs = 500;
    game.current = Piece{PieceKind::O, 0, 3, 5}; // blocks on rows 6..7, columns 4..5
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
    EXPECT_FLOAT_EQ(*std::min_element(ys.begin(), ys.end()), 180 + 6 * 38 + 19);

    // A filled cell right under one block: no slide.
    game.board[Game::cellIndex(5, 8)] = 1;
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
    const Op& tex = ops[ops.size() == 1 ? 0 : ops.size() - 2];
    ASSERT_EQ(tex.kind, Kind::Texture);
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
    GameRenderer::spawnTransition().start(game, computeBoardLayout(1200, 1000, 1, 1200, 1000), 60.0f, SDL_GetTicks());
    const std::vector<Op> fading = draw();
    EXPECT_EQ(countFills(fading, 180, 180, 180, 20), 0);
    // The O preview is hidden: only the O icon of the statistics panel is yellow.
    EXPECT_EQ(countFills(fading, 255, 255, 0, 255), 4);
    // The T: four outgoing blocks in the NEXT box and the statistics icon, no falling piece.
    EXPECT_EQ(countFills(fading, 128, 0, 128, 255), 8);
    GameRenderer::spawnTransition().spawnTransitionActive = false;
    frame.text = nullptr;
}

class RenderGameLineClearTest : public RenderGameTest
{
protected:
    RenderGameLineClearTest()
    {
        effect.setSoundSink([](const std::vector<int16_t>&, uint8_t, int, float) {});
        frame.lineClear = &effect;
    }

    void fillRows(const std::vector<int>& rows)
    {
        for (int y : rows) {
            for (int x = 0; x < 10; ++x) {
                game.board[Game::cellIndex(x, y)] = 3;
            }
        }
        game.clearedRows = rows;
    }

    LineClearEffect effect;
};

TEST_F(RenderGameLineClearTest, StartTable)
{
    struct Row
    {
        const char* name;
        std::vector<int> rows;
        bool gameOver;
        bool starts;
    };
    const std::vector<Row> rows = {
        {"one row", {19}, false, true},
        {"four rows", {19, 18, 17, 16}, false, true},
        {"nothing cleared", {}, false, false},
        {"game over", {19}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        effect = LineClearEffect{};
        effect.setSoundSink([](const std::vector<int16_t>&, uint8_t, int, float) {});
        game.board.fill(0);
        fillRows(row.rows);
        game.gameOver = row.gameOver;
        draw();
        EXPECT_EQ(effect.isActive(), row.starts);
        if (!row.starts) {
            continue;
        }
        EXPECT_EQ(effect.getRows(), row.rows);
        EXPECT_EQ(effect.getCellSize(), 38);
        EXPECT_EQ(effect.getColumns(), 10);
        // While it runs, the same rows start nothing again.
        effect.update(0.05f);
        const float timer = effect.getTimer();
        draw();
        EXPECT_FLOAT_EQ(effect.getTimer(), timer);
    }
    game.gameOver = false;
}

TEST_F(RenderGameLineClearTest, FourRowClearAddsOneSparkBurst)
{
    struct Row
    {
        const char* name;
        std::vector<int> rows;
        std::size_t bursts;
    };
    const std::vector<Row> rows = {{"one row", {19}, 0}, {"four rows", {19, 18, 17, 16}, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        effect = LineClearEffect{};
        effect.setSoundSink([](const std::vector<int16_t>&, uint8_t, int, float) {});
        game.board.fill(0);
        fillRows(row.rows);
        SparkBursts& bursts = sparkBursts();
        while (bursts.burstCount() > 0) {
            bursts.update(1.0f);
        }
        draw();
        EXPECT_EQ(bursts.burstCount(), row.bursts);
        if (row.bursts > 0) {
            // From the well's centre.
            EXPECT_NEAR(bursts.bursts()[0][0].x, 410 + 190, 8);
            EXPECT_LE(bursts.bursts()[0][0].y, 180 + 380);
        }
        // The running effect starts nothing more.
        draw();
        EXPECT_EQ(bursts.burstCount(), row.bursts);
    }
}

TEST_F(RenderGameLineClearTest, RowsAboveSinkDuringTheCollapse)
{
    fillRows({19});
    game.board[Game::cellIndex(0, 18)] = 6; // J above the cleared row
    draw();
    ASSERT_TRUE(effect.isActive());
    while (effect.getState() != LineClearEffect::Collapse) {
        ASSERT_FALSE(effect.update(1.0f / 60.0f));
    }
    effect.update(0.1f);
    const float p = effect.getCollapseProgress();
    ASSERT_GT(p, 0.0f);
    const float expectedY = 180 + 18 * 38 + p * p * p * effect.getRowDrop(18);
    bool found = false;
    for (const Op& op : filter(draw(), Kind::Fill)) {
        if (colorIs(op.color, 0, 0, 255) && std::abs(op.rect.x - 410) < 1e-3f) {
            EXPECT_NEAR(op.rect.y, expectedY, 1e-3);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(RenderGameLineClearTest, ASurvivingAsteroidHoldsUpItsColumnDuringTheCollapse)
{
    // Row 19 clears; the asteroid at (0, 19) survives its hit, so the J above it stays put while
    // the J in the next column sinks one row, exactly as applyLineClear will move them.
    game.mode = GameMode::Challenge;
    fillRows({19});
    const int survivor = Game::cellIndex(0, 19);
    game.board[static_cast<std::size_t>(survivor)] = 102;
    game.asteroids[static_cast<std::size_t>(survivor)] = AsteroidCell{2, 2, 0, 0, 1};
    game.board[Game::cellIndex(0, 18)] = 6;
    game.board[Game::cellIndex(1, 18)] = 6;
    draw();
    ASSERT_TRUE(effect.isActive());
    while (effect.getState() != LineClearEffect::Collapse) {
        ASSERT_FALSE(effect.update(1.0f / 60.0f));
    }
    effect.update(0.1f);
    const float p = effect.getCollapseProgress();
    ASSERT_GT(p, 0.0f);
    const float restingY = 180 + 18 * 38;
    int seen = 0;
    for (const Op& op : filter(draw(), Kind::Fill)) {
        if (!colorIs(op.color, 0, 0, 255) || op.rect.y < restingY - 1.0f) {
            continue;
        }
        if (std::abs(op.rect.x - 410) < 1e-3f) {
            EXPECT_NEAR(op.rect.y, restingY, 1e-3) << "above the surviving asteroid";
            ++seen;
        } else if (std::abs(op.rect.x - (410 + 38)) < 1e-3f) {
            EXPECT_NEAR(op.rect.y, restingY + p * p * p * 38, 1e-3) << "above a cleared cell";
            ++seen;
        }
    }
    EXPECT_EQ(seen, 2);
    game.mode = GameMode::Classic;
    game.asteroids[static_cast<std::size_t>(survivor)] = AsteroidCell{};
}

TEST_F(RenderGameTest, BoardStarfieldFollowsTheWell)
{
    draw();
    EXPECT_TRUE(boardStarfieldInitialized);
    EXPECT_EQ(boardStarfield.getWidth(), 380);
    EXPECT_EQ(boardStarfield.getHeight(), 760);
    // The attractor sits on the piece's centre: T at (3, -1) has blocks at columns 4..6, rows 0..1.
    EXPECT_TRUE(boardStarfield.attractorOn());
    EXPECT_NEAR(boardStarfield.getAttractorX(), (5.0f + 0.5f) * 38, 1e-3);
    EXPECT_NEAR(boardStarfield.getAttractorY(), (0.75f + 0.5f) * 38, 1e-3);
    game.current = parkedPiece();
    draw();
    EXPECT_FALSE(boardStarfield.attractorOn());
}

} // namespace
