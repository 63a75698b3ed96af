#pragma once

#include "states/State.h"

// The Loading state's screen. The loading work and its drawing belong to the main loop, so
// every operation does nothing.
class LoadingState : public State
{
public:
    using State::State;
};
