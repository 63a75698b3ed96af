#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One decoded piece of music, already in the device format.
struct MusicTrack
{
    std::string path;
    std::vector<int16_t> pcm; // interleaved
    int channels = 2;
    int sampleRate = 44100;
    size_t position = 0; // next sample (not frame) to play
    bool loaded = false; // decoding gave at least one sample
};
