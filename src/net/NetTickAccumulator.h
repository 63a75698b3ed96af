#pragma once

#include "net/NetInput.h"

// Frame time turned into fixed lockstep ticks: at most eight ticks a frame, and no more backlog
// than eight ticks, so a late frame never starts an unbounded catch-up.
class NetTickAccumulator
{
public:
    static constexpr int maxTicksPerFrame = 8;
    static constexpr double maxBacklogMs = maxTicksPerFrame * netTickMs; // 133.33333333333334

    void reset();
    // Adds a frame's time (capped at the backlog) and starts counting this frame's ticks.
    void beginFrame(double dtMs);
    bool tickDue() const { return ticksThisFrame_ < maxTicksPerFrame && ms_ >= netTickMs; }
    void consumeTick();

    double pendingMs() const { return ms_; }
    int ticksThisFrame() const { return ticksThisFrame_; }

private:
    double ms_ = 0.0;
    int ticksThisFrame_ = 0;
};
