/*
 * Gathers frame times until their intervals fill the reporting period, then reduces them to one
 * summary and starts afresh. Work and present times are kept one by one, because quantiles need
 * the whole set; CPU and wall time are only summed. The summary has to be finished before the
 * period's data is cleared.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The q quantile (nearest rank) of values, which it sorts.
double quantile(std::vector<double>& values, double q)
{
    std::sort(values.begin(), values.end());
    // Rank to index: for five values, q 0.5 gives ceil(2.5) - 1 = 2, the middle one, and q 0.99
    // gives 4, the largest. The values must not be empty; add() pushes a frame before it asks.
    const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size()))) - 1;
    return values[std::min(i, values.size() - 1)];
}

} // namespace

std::optional<FrameStats::Summary> FrameStats::add(double workMs, double intervalMs)
{
    return add(Frame{workMs, 0.0, intervalMs, -1.0});
}

std::optional<FrameStats::Summary> FrameStats::add(const Frame& frame)
{
    // A NaN would spoil the sums and the sort's ordering, so such a frame is dropped whole, its
    // interval included.
    if (!std::isfinite(frame.workMs) || !std::isfinite(frame.presentMs) || !std::isfinite(frame.intervalMs) ||
        !std::isfinite(frame.cpuMs)) {
        return std::nullopt;
    }
    work_.push_back(std::max(0.0, frame.workMs));
    present_.push_back(std::max(0.0, frame.presentMs));
    elapsedMs_ += std::max(0.0, frame.intervalMs);
    if (frame.cpuMs < 0.0) {
        // One unknown frame makes the whole period's CPU figure unknown, as the sum would be too
        // small.
        cpuKnown_ = false;
    } else {
        cpuMs_ += frame.cpuMs;
    }
    if (elapsedMs_ < reportEveryMs_) {
        return std::nullopt;
    }
    Summary s;
    s.frames = static_cast<int>(work_.size());
    s.seconds = elapsedMs_ / 1000.0;
    s.fps = s.seconds > 0.0 ? s.frames / s.seconds : 0.0;
    s.medianMs = quantile(work_, 0.5);
    s.p99Ms = quantile(work_, 0.99);
    s.maxMs = work_.back(); // sorted by now
    s.presentMedianMs = quantile(present_, 0.5);
    s.presentP99Ms = quantile(present_, 0.99);
    if (cpuKnown_) {
        s.cpuPerFrameMs = cpuMs_ / static_cast<double>(s.frames);
        s.cores = elapsedMs_ > 0.0 ? cpuMs_ / elapsedMs_ : 0.0;
    }
    work_.clear();
    present_.clear();
    elapsedMs_ = 0.0;
    cpuMs_ = 0.0;
    cpuKnown_ = true;
    return s;
}

std::string FrameStats::format(const Summary& s)
{
    char line[256];
    int n =
        std::snprintf(line, sizeof line,
                      "[Frame] %d frames in %.1f s: %.1f fps; main thread %.2f ms median, %.2f ms p99, %.2f ms max; "
                      "present %.2f ms median, %.2f ms p99",
                      s.frames, s.seconds, s.fps, s.medianMs, s.p99Ms, s.maxMs, s.presentMedianMs, s.presentP99Ms);
    // snprintf returns the length it wanted, which can exceed the buffer, so n is checked before
    // it serves as an offset and is subtracted from the size.
    if (n > 0 && s.cpuPerFrameMs >= 0.0 && static_cast<std::size_t>(n) < sizeof line) {
        std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "; process CPU %.2f ms a frame, %.2f cores",
                      s.cpuPerFrameMs, s.cores);
    }
    return line;
}

bool FrameStats::enabledByEnvironment()
{
    const char* value = std::getenv("NEBULOCK_FRAME_STATS");
    return value && value[0] == '1';
}
