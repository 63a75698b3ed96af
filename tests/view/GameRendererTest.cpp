/*
 * Checks the drawing helpers of the view one at a time: blocks, asteroids, pieces and piece icons.
 * They are static calls that take the renderer and the atlas, so a test passes a fresh recording
 * renderer and compares the operations with exact rectangles and colours. Passing a null atlas
 * selects the flat squares. Pieces and icons are built from single blocks, so the block size and
 * source rules tested first reappear in the later tests.
 */
#include "view/GameRenderer.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "GameRendererFixture.h"
#include "view/RecordingRenderer.h"

namespace {

using renderertest::asteroid;
using renderertest::colorIs;
using renderertest::kAsteroids;
using renderertest::kBlocks;
using renderertest::Kind;
using renderertest::Op;
using renderertest::rectIs;
using renderertest::sameColor;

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
        // Atlas cells are 90 wide and in the order of the kinds; an inset of 2 on each side leaves
        // 90 - 4 = 86. Kind 6, for instance, reads from x = 542.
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
    // The last two rows pass an atlas with a kind it has no cell for: -1 would read from x = -88.
    // They must still come out as a flat grey fill and not as a texture.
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
        // The square is one unit short of the cell, 29 for 30, which leaves a gap between
        // neighbouring flat blocks.
        EXPECT_TRUE(rectIs(rec.ops[0].rect, 5, 6, 29, 29));
        EXPECT_TRUE(sameColor(rec.ops[0].color, row.color));
    }
}

TEST(GameRendererBlockTest, BoardValueColoursStartWithEmptyBlack)
{
    EXPECT_TRUE(colorIs(GameRenderer::boardValueColor(0), 0, 0, 0));
    // Board values are shifted by one against kinds, so value 4 has the green of kind 3 and value
    // 7 the orange of kind 6.
    EXPECT_TRUE(colorIs(GameRenderer::boardValueColor(4), 0, 255, 0));
    EXPECT_TRUE(colorIs(GameRenderer::boardValueColor(7), 255, 165, 0));
}

// --- Asteroids -----------------------------------------------------------------------------

TEST(GameRendererAsteroidTest, AtlasCellByTypeAndDamage)
{
    struct Row
    {
        const char* name;
        AsteroidCell cell;
        float srcX, srcY;
    };
    // The type picks the column and the damage stage the row, both in steps of 90: type 3 at stage
    // 1 reads from (270, 90). Stages stop at row 2, so stage 3 gives y = 180, and a type without a
    // column of its own falls back to column 0.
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
        // Asteroid sources take the full 90 x 90 cell, without the inset of 2 that blocks have.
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
    // The share k of hit points left mixes the base colour with a grey of 40, and fractions are
    // cut off: at k = 1/3, 150 becomes 50 + 26.67, so 76. At k = 0.25, 138 becomes 34.5 + 30, so
    // 64. With full hit points the base colour is unchanged.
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
        // The outline keeps the undimmed base colour at alpha 220, so the type stays recognisable
        // when the fill has darkened.
        EXPECT_TRUE(sameColor(rec.ops[1].color, row.outline));
    }
}

TEST(GameRendererAsteroidTest, FallingAsteroidGetsAWarmRing)
{
    // The cast gives both list elements the same type; with a bare nullptr the element type of the
    // list could not be deduced.
    for (SDL_Texture* tex : {kAsteroids, static_cast<SDL_Texture*>(nullptr)}) {
        SCOPED_TRACE(tex ? "atlas" : "flat");
        RecordingRenderer rec;
        GameRenderer::drawAsteroidCell(rec, nullptr, tex, 10, 10, 38, asteroid(2, 1, 1, true));
        ASSERT_FALSE(rec.ops.empty());
        // The ring has to be the last operation, as the asteroid would otherwise cover it. It is
        // inset by 2, so its size is 38 - 4 = 34.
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
    // The atlas is passed although the ghost must not use it, so the check for no textures below
    // has something to rule out.
    GameRenderer::drawPiece(rec, nullptr, kBlocks, o, 410, 180, 38, true, 0, 0);
    const std::vector<Op> fills = rec.of(Kind::Fill);
    const std::vector<Op> outlines = rec.of(Kind::Outline);
    ASSERT_EQ(fills.size(), 4u);
    ASSERT_EQ(outlines.size(), 4u);
    EXPECT_TRUE(rec.of(Kind::Texture).empty());
    // The first block is at column 4, row 18, with its corner at (562, 864). The fill is inset by
    // 2 and the outline by 1, hence 34 and 36 units.
    EXPECT_TRUE(rectIs(fills[0].rect, 410 + 4 * 38 + 2, 180 + 18 * 38 + 2, 34, 34));
    EXPECT_TRUE(colorIs(fills[0].color, 180, 180, 180, 20));
    EXPECT_TRUE(rectIs(outlines[0].rect, 410 + 4 * 38 + 1, 180 + 18 * 38 + 1, 36, 36));
    EXPECT_TRUE(colorIs(outlines[0].color, 180, 180, 180, 30));
}

TEST(GameRendererPieceTest, PieceBlocksAtBoardCellsWithOffsetAboveTheWellToo)
{
    RecordingRenderer rec;
    const Piece i{PieceKind::I, 0, 3, -2}; // mask row 2: board row 0, columns 3..6
    // The offset is added after scaling to cells: the first block is at 100 + 3 * 20 + 5 = 165 and
    // 50 + 0 * 20 - 3 = 47, and the others follow in steps of 20.
    GameRenderer::drawPiece(rec, nullptr, kBlocks, i, 100, 50, 20, false, 5, -3);
    const std::vector<Op> tex = rec.of(Kind::Texture);
    ASSERT_EQ(tex.size(), 4u);
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(rectIs(tex[c].rect, 100 + (3 + c) * 20 + 5, 50 - 3, 20, 20));
    }
    RecordingRenderer above;
    // With y = -3 the T's mask rows 1 and 2 land on board rows -2 and -1. All four blocks are
    // still drawn, so hiding them above the well is not done here.
    GameRenderer::drawPiece(above, nullptr, nullptr, Piece{PieceKind::T, 0, 0, -3}, 0, 0, 10, false, 0, 0);
    EXPECT_EQ(above.of(Kind::Fill).size(), 4u);
}

TEST(GameRendererPieceTest, KindsOutsideTheTableDrawNothing)
{
    // A piece needs a shape from the table, so an unknown kind has no blocks to place. This
    // differs from drawBlock, which paints a grey square for the same kinds.
    for (int kind : {7, -1, 99}) {
        SCOPED_TRACE(kind);
        RecordingRenderer rec;
        GameRenderer::drawPiece(rec, nullptr, kBlocks, Piece{static_cast<PieceKind>(kind), 0, 3, 0}, 0, 0, 30, false, 0,
                                0);
        GameRenderer::drawPiece(rec, nullptr, kBlocks, Piece{static_cast<PieceKind>(kind), 0, 3, 0}, 0, 0, 30, true, 0,
                                0);
        GameRenderer::drawPieceIcon(rec, kBlocks, kind, 0, 0, 30);
        // The icon must not leave an alpha change behind either, so it has to reject the kind
        // before touching the atlas.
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
        // Four textures plus the two alpha changes around them make six operations.
        ASSERT_EQ(rec.ops.size(), static_cast<std::size_t>(row.blocks) + 2);
        EXPECT_EQ(rec.ops.front().kind, Kind::AlphaMod);
        EXPECT_EQ(rec.ops.front().alpha, 180);
        EXPECT_EQ(rec.ops.back().kind, Kind::AlphaMod);
        // The modulation belongs to the texture, which other blocks share; left at 180 it would
        // make blocks drawn later translucent as well.
        EXPECT_EQ(rec.ops.back().alpha, 255);
        const std::vector<Op> tex = rec.of(Kind::Texture);
        // The two minima are taken separately, so they give the corner of the bounding box even if
        // no block sits there: the T's top row has a single block in the middle.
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

} // namespace
