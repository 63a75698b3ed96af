/*
 * Compares the piece masks with pictures drawn as text, then checks the symmetry between rotations
 * and the places where pieces spawn and park. A mask is a 4x4 box, pieceHasBlock takes the column
 * before the row, and both are local to that box. The piece's x and y shift the box on the board,
 * so they don't matter to the mask tests but decide the result of the spawn test.
 */
#include "game/Piece.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace {

// The masks as drawn in the rule table: four rows top to bottom, '#' a block.
struct ShapeRow
{
    PieceKind kind;
    // The index is the rotation, and character r * 4 + c is the cell in row r, column c. In
    // "........####...." the blocks are characters 8 to 11, which is row 2, columns 0 to 3.
    std::array<const char*, 4> rotations;
};

const ShapeRow shapeDrawings[] = {
    {PieceKind::I, {"........####....", ".#...#...#...#..", "....####........", "..#...#...#...#."}},
    {PieceKind::O, {".....##..##.....", ".....##..##.....", ".....##..##.....", ".....##..##....."}},
    {PieceKind::T, {"......#..###....", "......#...##..#.", ".........###..#.", "......#..##...#."}},
    {PieceKind::S, {"......##.##.....", ".....#...##...#.", "......##.##.....", ".....#...##...#."}},
    {PieceKind::Z, {".....##...##....", "......#..##..#..", ".....##...##....", "......#..##..#.."}},
    {PieceKind::J, {".....###...#....", "......#...#..##.", ".....#...###....", "......##..#...#."}},
    {PieceKind::L, {".....###.#......", ".....##...#...#.", ".......#.###....", "......#...#...##"}},
};

TEST(PieceTest, MasksMatchTheirDrawings)
{
    for (const ShapeRow& row : shapeDrawings) {
        for (int rotation = 0; rotation < 4; ++rotation) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(row.kind)) + " rotation " +
                         std::to_string(rotation));
            const std::string drawing = row.rotations[static_cast<std::size_t>(rotation)];
            const Piece piece{row.kind, rotation, 0, 0};
            int blocks = 0;
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    const bool expected = drawing[static_cast<std::size_t>(r * 4 + c)] == '#';
                    EXPECT_EQ(pieceHasBlock(piece, c, r), expected) << "cell " << c << "," << r;
                    blocks += expected ? 1 : 0;
                }
            }
            // The count comes from the drawing, not from the mask, so it catches a mistyped
            // picture.
            EXPECT_EQ(blocks, 4);
        }
    }
}

TEST(PieceTest, NonePieceHasNoBlocks)
{
    for (int rotation = 0; rotation < 4; ++rotation) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_FALSE(pieceHasBlock(Piece{PieceKind::None, rotation, 0, 0}, c, r));
            }
        }
    }
    // Column 4 and row -1 lie just outside the box and must read as empty, even for a kind that
    // has blocks.
    EXPECT_FALSE(pieceHasBlock(Piece{PieceKind::T, 0, 0, 0}, 4, 1));
    EXPECT_FALSE(pieceHasBlock(Piece{PieceKind::T, 0, 0, 0}, 2, -1));
}

TEST(PieceTest, RepeatedMasks)
{
    const auto& o = pieceShapes[static_cast<int>(PieceKind::O)];
    EXPECT_TRUE(o[0] == o[1] && o[1] == o[2] && o[2] == o[3]);
    // A half turn of S or Z gives the same mask, so rotations 0 and 2 match, as do 1 and 3, while
    // a quarter turn must differ.
    for (PieceKind kind : {PieceKind::S, PieceKind::Z}) {
        const auto& m = pieceShapes[static_cast<int>(kind)];
        EXPECT_EQ(m[2], m[0]);
        EXPECT_EQ(m[3], m[1]);
        EXPECT_NE(m[0], m[1]);
    }
}

// At its spawn place every kind's top row of blocks lies on board row 0, inside columns 3..6.
TEST(PieceTest, SpawnPlacesTopBlocksOnRowZero)
{
    for (int k = 0; k < pieceKindCount; ++k) {
        SCOPED_TRACE("kind " + std::to_string(k));
        const Piece piece = spawnPiece(static_cast<PieceKind>(k));
        EXPECT_EQ(piece.rotation, 0);
        EXPECT_EQ(piece.x, 3);
        int top = 99;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                if (pieceHasBlock(piece, c, r)) {
                    top = std::min(top, piece.y + r);
                    EXPECT_GE(piece.x + c, 3);
                    EXPECT_LE(piece.x + c, 6);
                }
            }
        }
        EXPECT_EQ(top, 0);
    }
    // The optional second argument replaces the default column 3.
    EXPECT_EQ(spawnPiece(PieceKind::L, 13).x, 13);
    EXPECT_EQ(parkedPiece(), (Piece{PieceKind::None, 0, 3, -2}));
    EXPECT_EQ(parkedPiece(0), (Piece{PieceKind::None, 0, 0, -2}));
}

} // namespace
