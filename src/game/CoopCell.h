#pragma once

// One cell of the co-op well.
struct CoopCell
{
    int value = 0;         // 0 empty, else the locked piece's kind + 1
    int owner = 0;         // index of the player whose piece locked here
    bool occupied = false; // collision and full-row tests read this flag
};
