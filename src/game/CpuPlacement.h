#pragma once

#include <limits>

// The computer partner's chosen placement: a rotation and the mask's left column.
struct CpuPlacement
{
    double score = -std::numeric_limits<double>::infinity(); // minus infinity when nothing fits
    int rotation = 0;
    int x = 10;
};
