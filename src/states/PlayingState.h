#pragma once

#include "states/State.h"

// The Playing screen: drives and draws the running game.
class PlayingState : public State {
public:
    using State::State;
};
