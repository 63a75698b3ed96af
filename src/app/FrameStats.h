#pragma once

#include <optional>
#include <string>
#include <vector>

// A measuring aid: the main thread's time per frame and the frame rate, summed up as one log
// line every few seconds. The game keeps it only when NEBULOCK_FRAME_STATS starts with "1".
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
    };

    explicit FrameStats(double reportEveryMs = 5000.0) : reportEveryMs_(reportEveryMs) {}

    // One frame: the main thread's work in it (without waiting in the present) and the wall time since the previous
    // frame began. Returns the summary of the period when one is complete, and starts the next.
    std::optional<Summary> add(double workMs, double intervalMs);

    static std::string format(const Summary& summary);
    static bool enabledByEnvironment();

private:
    double reportEveryMs_;
    double elapsedMs_ = 0.0;
    std::vector<double> work_;
};
