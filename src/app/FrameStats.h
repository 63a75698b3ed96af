#pragma once

#include <optional>
#include <string>
#include <vector>

// A measuring aid: the main thread's time per frame, the time spent in the present, the frame
// rate and the CPU time of the whole process per frame, summed up as one log line every few
// seconds. The game keeps it only when NEBULOCK_FRAME_STATS starts with "1". A software GL
// rasteriser does its work in the present and on threads of its own, so the main thread's figure
// alone says little about what a frame costs.
class FrameStats
{
public:
    struct Summary
    {
        int frames = 0;
        double seconds = 0.0;
        double fps = 0.0;
        double medianMs = 0.0;
        double p99Ms = 0.0;
        double maxMs = 0.0;
        double presentMedianMs = 0.0;
        double presentP99Ms = 0.0;
        double cpuPerFrameMs = -1.0; // negative: not known
        double cores = -1.0;         // the process's CPU time over the wall time
    };

    struct Frame
    {
        double workMs = 0.0;     // the main thread's wall time in the frame, the present left out
        double presentMs = 0.0;  // the wall time of the present
        double intervalMs = 0.0; // since the previous frame began
        double cpuMs = -1.0;     // the process's CPU time in that interval; negative: not known
    };

    explicit FrameStats(double reportEveryMs = 5000.0) : reportEveryMs_(reportEveryMs) {}

    // One frame: the main thread's work in it (without waiting in the present) and the wall time since the previous
    // frame began. Returns the summary of the period when one is complete, and starts the next.
    std::optional<Summary> add(double workMs, double intervalMs);
    std::optional<Summary> add(const Frame& frame);

    static std::string format(const Summary& summary);
    static bool enabledByEnvironment();

private:
    double reportEveryMs_;
    double elapsedMs_ = 0.0;
    double cpuMs_ = 0.0;
    bool cpuKnown_ = true;
    std::vector<double> work_;
    std::vector<double> present_;
};
