/*
 * Collects frame times until their intervals add up to the report period, then condenses them into
 * one summary and starts afresh.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::optional<FrameStats::Summary> FrameStats::add(double workMs, double intervalMs)
{
    // A NaN would break the ordering that the sort needs, so such a frame is left out entirely.
    if (!std::isfinite(workMs) || !std::isfinite(intervalMs)) {
        return std::nullopt;
    }
    work_.push_back(std::max(0.0, workMs));
    elapsedMs_ += std::max(0.0, intervalMs);
    if (elapsedMs_ < reportEveryMs_) {
        return std::nullopt;
    }
    Summary s;
    s.frames = static_cast<int>(work_.size());
    s.seconds = elapsedMs_ / 1000.0;
    s.fps = s.seconds > 0.0 ? s.frames / s.seconds : 0.0;
    std::vector<double> sorted = work_;
    std::sort(sorted.begin(), sorted.end());
    // Takes the nearest rank: with five samples the median is ceil(2.5) - 1 = index 2, and the
    // 99th percentile ceil(4.95) - 1 = index 4.
    const auto at = [&sorted](double q) {
        const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size()))) - 1;
        return sorted[std::min(i, sorted.size() - 1)];
    };
    s.medianMs = at(0.5);
    s.p99Ms = at(0.99);
    s.maxMs = sorted.back();
    // Both are cleared together, so the next period counts its own frames and time.
    work_.clear();
    elapsedMs_ = 0.0;
    return s;
}

std::string FrameStats::format(const Summary& s)
{
    char line[160];
    std::snprintf(line, sizeof line,
                  "[Frame] %d frames in %.1f s: %.1f fps; main thread %.2f ms median, %.2f ms p99, %.2f ms max",
                  s.frames, s.seconds, s.fps, s.medianMs, s.p99Ms, s.maxMs);
    return line;
}

bool FrameStats::enabledByEnvironment()
{
    const char* value = std::getenv("NEBULOCK_FRAME_STATS");
    return value && value[0] == '1';
}
