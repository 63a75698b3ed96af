#pragma once

#include <string>

#include "Art.h"

namespace assetgen {

struct IntroSpec
{
    // The canvas's size and shape: the intro screen shows the picture with its shape kept.
    int width = 1200, height = 1000, fps = 30;
    float seconds = 6.0f;
    float revealAt = 2.2f;
};

// Draws the intro (logo reveal over moving stars) and encodes it with its sound track through
// ffmpeg into H.264 + AAC. `scratchWav` is a temporary file for the sound. Frames are drawn in
// parallel with `threads` workers.
bool makeIntroVideo(const std::string& outPath, const std::string& scratchWav, const Image& logo, const Fonts& fonts,
                    const IntroSpec& spec, int threads);

} // namespace assetgen
