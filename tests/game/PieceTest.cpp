/*
 * Compares the piece masks and the helpers that walk them with shapes drawn by hand in this file.
 * The drawings pin down pieceHasBlock, and the later tests lean on it: spawn placement is judged
 * through it, and the cells from forEachBlock are checked against it after their order is compared
 * with written lists. Pieces are plain values built in place, so no state passes between tests.
 */
#include "game/Piece.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The masks as drawn in the rule table: four rows top to bottom, '#' a block.
struct ShapeRow
{
    PieceKind kind;
    std::array<const char*, 4> rotations;
};

// Each drawing is the 4 by 4 mask read row by row, so cell (c, r) is character r * 4 + c, and the
// position in the array is the rotation. T at rotation 0 has '#' at 6, 9, 10 and 11, which are
// (2,1), (1,2), (2,2) and (3,2).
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
            // The count comes from the drawing, so this catches a mistyped table entry rather than
            // a wrong mask.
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
    // Column 4 and row -1 lie outside the 4 by 4 mask and must read as empty.
    EXPECT_FALSE(pieceHasBlock(Piece{PieceKind::T, 0, 0, 0}, 4, 1));
    EXPECT_FALSE(pieceHasBlock(Piece{PieceKind::T, 0, 0, 0}, 2, -1));
}

TEST(PieceTest, RepeatedMasks)
{
    const auto& o = pieceShapes[static_cast<int>(PieceKind::O)];
    // Turning an O never moves its blocks, while S and Z alternate between two masks.
    EXPECT_TRUE(o[0] == o[1] && o[1] == o[2] && o[2] == o[3]);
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
        // Starts below every reachable row, so a kind without blocks would leave 99 here and fail
        // the check for row 0.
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
    EXPECT_EQ(spawnPiece(PieceKind::L, 13).x, 13);
    // A parked piece has kind None at row -2; the argument changes its column only, which is 3 by
    // default.
    EXPECT_EQ(parkedPiece(), (Piece{PieceKind::None, 0, 3, -2}));
    EXPECT_EQ(parkedPiece(0), (Piece{PieceKind::None, 0, 0, -2}));
}

// Keeps the cells in visiting order, so comparing the result checks the order as well as the
// cells.
std::vector<std::pair<int, int>> blocksOf(const Piece& piece)
{
    std::vector<std::pair<int, int>> cells;
    forEachBlock(piece, [&cells](int x, int y) { cells.emplace_back(x, y); });
    return cells;
}

// The board cells every block of a piece covers, in mask order; the same cells pieceHasBlock names.
TEST(PieceTest, ForEachBlockVisitsTheBoardCellsOfTheMask)
{
    struct Row
    {
        const char* name;
        Piece piece;
        std::vector<std::pair<int, int>> cells;
    };
    // Expected cells are mask cells plus the piece's place: T spawns at (3, -1), so mask cell (2,
    // 1) becomes (5, 0). Rotation 5 stands for 1 and rotation -1 for 3.
    const Row rows[] = {
        {"T at its spawn place", spawnPiece(PieceKind::T), {{5, 0}, {4, 1}, {5, 1}, {6, 1}}},
        {"vertical I on the right co-op half", Piece{PieceKind::I, 1, 13, 4}, {{14, 4}, {14, 5}, {14, 6}, {14, 7}}},
        {"J turned once, at the origin: its mask cells",
         Piece{PieceKind::J, 1, 0, 0},
         {{2, 1}, {2, 2}, {1, 3}, {2, 3}}},
        {"a rotation past 3 counts modulo 4", Piece{PieceKind::L, 5, 0, 0}, {{1, 1}, {2, 1}, {2, 2}, {2, 3}}},
        {"a negative rotation counts modulo 4", Piece{PieceKind::S, -1, 2, 2}, {{3, 3}, {3, 4}, {4, 4}, {4, 5}}},
        {"kind None has no blocks", Piece{PieceKind::None, 0, 3, 3}, {}},
        {"an out-of-range kind has no blocks", Piece{static_cast<PieceKind>(9), 0, 3, 3}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(blocksOf(row.piece), row.cells);
        for (const auto& [x, y] : row.cells) {
            // Subtracting the piece's place leads back to mask coordinates. The rotation is passed
            // on unreduced, so pieceHasBlock has to wrap it just as forEachBlock does.
            EXPECT_TRUE(pieceHasBlock(row.piece, x - row.piece.x, y - row.piece.y));
        }
    }
}

TEST(PieceTest, AnyBlockStopsAtTheFirstBlockThatHolds)
{
    const Piece z{PieceKind::Z, 0, 0, 0}; // blocks (1,1) (2,1) (2,2) (3,2)
    int visited = 0;
    EXPECT_TRUE(anyBlock(z, [&visited](int x, int) {
        ++visited;
        return x == 2;
    }));
    EXPECT_EQ(visited, 2);
    visited = 0;
    // No Z block lies below row 2, so the test fails for each block and all four are visited.
    EXPECT_FALSE(anyBlock(z, [&visited](int, int y) {
        ++visited;
        return y > 2;
    }));
    EXPECT_EQ(visited, 4);
    // The predicate would accept any block, so false shows that it had none to look at.
    EXPECT_FALSE(anyBlock(Piece{PieceKind::None, 0, 0, 0}, [](int, int) { return true; }));
}

} // namespace
