#pragma once

#include "states/State.h"

// The options screen.
class OptionsState : public State
{
public:
    using State::State;
};
