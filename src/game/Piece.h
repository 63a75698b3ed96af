#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/PieceKind.h"

// The active, held or previewed piece. A block at mask column c, mask row r occupies board cell
// (x + c, y + r); rows grow downwards and y is often negative while a piece enters the well.
struct Piece
{
    PieceKind kind = PieceKind::None;
    int rotation = 0; // 0..3; +1 is a quarter turn clockwise
    int x = 3;        // board column of the mask's left column
    int y = -2;       // board row of the mask's top row

    bool operator==(const Piece&) const = default;
};

// 4 x 4 masks per kind and rotation: bit 4 * row + column is set when that mask cell holds a block.
inline constexpr std::array<std::array<std::uint16_t, 4>, pieceKindCount> pieceShapes{{
    {0x0F00, 0x2222, 0x00F0, 0x4444}, // I
    {0x0660, 0x0660, 0x0660, 0x0660}, // O
    {0x0E40, 0x4C40, 0x4E00, 0x4640}, // T
    {0x06C0, 0x4620, 0x06C0, 0x4620}, // S
    {0x0C60, 0x2640, 0x0C60, 0x2640}, // Z
    {0x08E0, 0x6440, 0x0E20, 0x44C0}, // J
    {0x02E0, 0x4460, 0x0E80, 0xC440}, // L
}};

// The 4 x 4 mask of a kind at a rotation (taken modulo 4); 0, no blocks, for kind None and
// out-of-range kinds.
constexpr std::uint16_t pieceMask(PieceKind kind, int rotation)
{
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= pieceKindCount) {
        return 0;
    }
    return pieceShapes[static_cast<std::size_t>(k)][static_cast<std::size_t>(rotation & 3)];
}

// Whether mask cell (col, row) of the piece holds a block; false for kind None and out-of-range
// values.
constexpr bool pieceHasBlock(const Piece& piece, int col, int row)
{
    if (col < 0 || col > 3 || row < 0 || row > 3) {
        return false;
    }
    return ((pieceMask(piece.kind, piece.rotation) >> (row * 4 + col)) & 1) != 0;
}

// Whether pred(x, y) holds for the board cell of some block of the piece; the blocks are visited
// row by row from the mask's top, left to right, up to the first that holds. A piece at (0, 0)
// gives its mask cells.
template <typename F> constexpr bool anyBlock(const Piece& piece, F&& pred)
{
    const std::uint16_t mask = pieceMask(piece.kind, piece.rotation);
    for (int bit = 0; bit < 16; ++bit) {
        if (((mask >> bit) & 1) && pred(piece.x + (bit & 3), piece.y + (bit >> 2))) {
            return true;
        }
    }
    return false;
}

// Calls f(x, y) with the board cell of every block of the piece, in anyBlock's order.
template <typename F> constexpr void forEachBlock(const Piece& piece, F&& f)
{
    anyBlock(piece, [&f](int x, int y) {
        f(x, y);
        return false;
    });
}

// Spawn row of a kind: its top row of blocks lands on board row 0.
constexpr int pieceSpawnY(PieceKind kind)
{
    return kind == PieceKind::I ? -2 : -1;
}

// A kind at its spawn place (rotation 0). The single board and the left co-op half spawn at
// column 3, the right co-op half at column 13.
constexpr Piece spawnPiece(PieceKind kind, int x = 3)
{
    return Piece{kind, 0, x, pieceSpawnY(kind)};
}

// The parked empty slot: kind None at rotation 0, row -2 and the given column.
constexpr Piece parkedPiece(int x = 3)
{
    return Piece{PieceKind::None, 0, x, -2};
}
