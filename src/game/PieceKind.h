#pragma once

// The seven piece kinds in table order, plus the empty marker. A locked block is stored on a
// board as kind + 1 (1 to 7); 0 is an empty cell.
enum class PieceKind : int
{
    I = 0,
    O = 1,
    T = 2,
    S = 3,
    Z = 4,
    J = 5,
    L = 6,
    None = 7, // an empty hold slot or an unset preview
};

inline constexpr int pieceKindCount = 7;
