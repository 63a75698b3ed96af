#pragma once

#include "states/State.h"

// The main menu.
class MenuState : public State {
public:
    using State::State;
};
