#pragma once

#include <array>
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

// Whether mask cell (col, row) of the piece holds a block; false for kind None and out-of-range
// values.
constexpr bool pieceHasBlock(const Piece& piece, int col, int row)
{
    const int kind = static_cast<int>(piece.kind);
    if (kind < 0 || kind >= pieceKindCount || col < 0 || col > 3 || row < 0 || row > 3) {
        return false;
    }
    const int rotation = piece.rotation & 3;
    return ((pieceShapes[kind][rotation] >> (row * 4 + col)) & 1) != 0;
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
