#pragma once

#include "states/State.h"

// The intro video screen.
class VideoState : public State {
public:
    using State::State;
};
