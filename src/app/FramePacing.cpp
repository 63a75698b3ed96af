/*
 * Decides when the loop must pace itself and for how long.
 */
#include "app/FramePacing.h"

#include <string>

bool presentsWithoutVsync(const char* videoDriver, const char* rendererName)
{
    const std::string driver = videoDriver ? videoDriver : "";
    const std::string name = rendererName ? rendererName : "";
    return driver == "dummy" || driver == "offscreen" || name == "software";
}

unsigned pacedFrameDelayMs(double spentMs)
{
    // Fractions are dropped: after 10 ms the wait is 6 ms.
    return spentMs < kPacedFrameMs ? static_cast<unsigned>(kPacedFrameMs - spentMs) : 0u;
}
