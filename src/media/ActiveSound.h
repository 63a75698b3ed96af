#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A one-shot sound being played, already converted and scaled.
struct ActiveSound
{
    std::vector<int16_t> samples;
    size_t position = 0;
};
