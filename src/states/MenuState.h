#pragma once

#include "states/State.h"

// The main menu.
class MenuState : public State
{
public:
    using State::State;

    void handleEvent(const SDL_Event& event) override;
};
