#pragma once

#include "states/State.h"

// The profile screen (player name).
class ProfileState : public State
{
public:
    using State::State;
};
