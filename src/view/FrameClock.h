#pragma once

#include <SDL_stdinc.h>

// A play view's own frame time from SDL's tick count: the first reading gives 0, a gap of more
// than 100 ms (a stall, a window drag) counts as 16 ms, and the tick counter may wrap.
class FrameClock
{
public:
    float stepMs(Uint32 now);

private:
    bool started_ = false;
    Uint32 previousTicks_ = 0;
};
