/*
 * Runs one frame per pass, closes the text cache's frame, measures the pass if statistics are on,
 * then waits where a wait is due. The figures and the pacing both count from the pass's single
 * start reading. FrameStats::add swallows frames until a period is full; then one log line joins
 * its summary with the text cache's counters. A hidden window waits for an event, a shown one with
 * paceFrames sleeps out the frame, and otherwise the loop adds no wait.
 */
#include "app/FrameLoop.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include <SDL.h>

#include "app/FramePacing.h"
#include "app/FrameStats.h"
#include "app/ProcessCpuTime.h"
#include "graphics/TextCache.h"

namespace {

void reportFrame(FrameStats& stats, TextCache* textCache, const FrameStats::Frame& frame)
{
    const auto summary = stats.add(frame);
    if (!summary) {
        return;
    }
    std::string line = FrameStats::format(*summary);
    if (textCache) {
        const TextCache::Stats text = textCache->stats();
        // 90 hits and 10 misses give 90.0%; a period without lookups prints 0.0% instead of
        // dividing by zero.
        const double lookups = static_cast<double>(text.hits + text.misses);
        char extra[96];
        std::snprintf(extra, sizeof extra, "; text cache %.1f%% hits, %llu made, %zu kept",
                      lookups > 0 ? 100.0 * static_cast<double>(text.hits) / lookups : 0.0,
                      static_cast<unsigned long long>(text.misses), text.entries);
        line += extra;
        // Cleared only when a line is logged, so the next line counts from this report on.
        textCache->resetStats();
    }
    SDL_Log("%s", line.c_str());
}

} // namespace

void FrameLoop::run() const
{
    // At least 1, because every time below is divided by it.
    const double freq = static_cast<double>(std::max<std::uint64_t>(1, frequency()));
    std::optional<FrameStats> frameStats;
    if (FrameStats::enabledByEnvironment()) {
        frameStats.emplace();
    }
    const auto cpuNow = [this] { return processCpuMs ? processCpuMs() : processCpuTimeMs(); };
    std::uint64_t previousStart = counter();
    double previousCpu = frameStats ? cpuNow() : 0.0;
    while (running()) {
        const std::uint64_t start = counter();
        frame();
        if (textCache) {
            textCache->endFrame();
        }
        if (frameStats) {
            FrameStats::Frame figures;
            figures.presentMs = presentMs();
            // The present runs inside frame(), so it is taken out: 16 ms in all with 12 ms of
            // present leaves 4 ms of work.
            figures.workMs = static_cast<double>(counter() - start) * 1000.0 / freq - figures.presentMs;
            figures.intervalMs = static_cast<double>(start - previousStart) * 1000.0 / freq;
            const double cpu = cpuNow();
            // A difference needs two known readings; otherwise -1 tells FrameStats that the CPU
            // time is unknown.
            figures.cpuMs = cpu >= 0.0 && previousCpu >= 0.0 ? std::max(0.0, cpu - previousCpu) : -1.0;
            reportFrame(*frameStats, textCache, figures);
            previousStart = start;
            previousCpu = cpu;
        }
        if (windowShown && !windowShown()) {
            const double spentMs = static_cast<double>(counter() - start) * 1000.0 / freq;
            // An overlong frame leaves a delay of 0; the floor of 1 ms still makes a hidden
            // window's loop yield.
            const int timeoutMs = static_cast<int>(std::max(1u, pacedFrameDelayMs(spentMs)));
            if (waitForEvents) {
                waitForEvents(timeoutMs);
            } else {
                SDL_WaitEventTimeout(nullptr, timeoutMs); // leaves the event for the next frame
            }
        } else if (paceFrames) {
            // Without vertical sync (dummy or software drivers) the loop would spin a core.
            const double spentMs = static_cast<double>(counter() - start) * 1000.0 / freq;
            if (const unsigned delay = pacedFrameDelayMs(spentMs); delay > 0) {
                SDL_Delay(delay);
            }
        }
    }
}
