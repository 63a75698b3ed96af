/*
 * Banks frame time in ms_, from which each simulated tick withdraws netTickMs; unspent time
 * carries over to later frames.
 */
#include "net/NetTickAccumulator.h"

#include <algorithm>

void NetTickAccumulator::reset()
{
    ms_ = 0.0;
    ticksThisFrame_ = 0;
}

void NetTickAccumulator::beginFrame(double dtMs)
{
    // A negative dtMs adds nothing; 100 ms held plus a 50 ms frame is cut to 133.33.
    ms_ = std::min(ms_ + std::max(dtMs, 0.0), maxBacklogMs);
    ticksThisFrame_ = 0;
}

void NetTickAccumulator::consumeTick()
{
    ms_ -= netTickMs;
    ++ticksThisFrame_;
}
