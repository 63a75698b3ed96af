#pragma once

#include "states/State.h"

// The starting-level selector.
class LevelSelectorState : public State
{
public:
    using State::State;
};
