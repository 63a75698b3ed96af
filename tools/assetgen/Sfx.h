#pragma once

#include <string>

#include "Wav.h"

namespace assetgen {

Stereo makeClearLine();
Stereo makeHardDrop();
Stereo makeNewLevel();
Stereo makeAsteroidDestroy();
Stereo makeGong();
// The intro video's sound track: rising swell, impact at the logo reveal, shimmering chord.
Stereo makeIntroSound(float seconds, float revealAt);

// Speaks the text with espeak-ng (scratch file beside `scratchWav`) and processes it into the
// ship computer's voice. Without espeak-ng a synthesised chime stands in; `spoken` tells which.
Stereo makeVoiceLine(const std::string& text, const std::string& scratchWav, uint32_t seed, bool& spoken);

} // namespace assetgen
