/*
 * Measures milliseconds between calls, where unsigned subtraction keeps the difference right
 * across a counter wrap.
 */
#include "view/FrameClock.h"

float FrameClock::stepMs(Uint32 now)
{
    if (!started_) {
        started_ = true;
        previousTicks_ = now;
    }
    float dtMs = static_cast<float>(static_cast<Uint32>(now - previousTicks_));
    if (dtMs > 100.0f) {
        dtMs = 16.0f;
    }
    previousTicks_ = now;
    return dtMs;
}
