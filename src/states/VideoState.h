#pragma once

#include <string>

#include "states/State.h"

// The intro video screen.
class VideoState : public State
{
public:
    using State::State;

    // Opens the intro for playback; false when it cannot be played, and the shell goes on to the
    // menu. No video decoder is built into this program yet, so every intro is skipped.
    bool begin(SDL_Renderer* renderer, const std::string& path);
};
