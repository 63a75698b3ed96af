/*
 * Plain arithmetic on frame times, without state.
 */
#include "app/FramePacing.h"

#include <algorithm>
#include <string>

bool presentsWithoutVsync(const char* videoDriver, const char* rendererName)
{
    const std::string driver = videoDriver ? videoDriver : "";
    const std::string name = rendererName ? rendererName : "";
    return driver == "dummy" || driver == "offscreen" || name == "software";
}

unsigned pacedFrameDelayMs(double spentMs)
{
    // The cast rounds down: 10 ms spent leaves 6.67, so 6 ms.
    return spentMs < kPacedFrameMs ? static_cast<unsigned>(kPacedFrameMs - spentMs) : 0u;
}

double frameStepMs(std::uint64_t now, std::uint64_t last, std::uint64_t frequency)
{
    // The subtraction is unsigned: a smaller now wraps to a huge count, which the cap turns into
    // 100 ms.
    const double ms =
        static_cast<double>(now - last) * 1000.0 / static_cast<double>(std::max<std::uint64_t>(1, frequency));
    return std::min(ms, kMaxFrameStepMs);
}
