#pragma once

#include <SDL.h>

struct StateContext;

// An application screen. It reaches the rest of the program only through the context it is
// given at construction. `render` receives the renderer with the whole-window viewport and the
// canvas scale already set; a screen that changes viewport, scale or target restores them.
class State
{
public:
    explicit State(StateContext* context) : ctx(context) {}
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void handleEvent(const SDL_Event& /*event*/) {}
    virtual void update(double /*elapsedMs*/) {}
    virtual void render(SDL_Renderer* /*renderer*/, float /*scale*/, const SDL_Rect& /*viewport*/) {}

protected:
    StateContext* ctx;
};
