#pragma once

#include <cstdint>
#include <functional>

class TextCache;

// What the main loop calls around each frame; every member must be set except textCache.
struct FrameLoop
{
    std::function<bool()> running;
    std::function<void()> frame;
    std::function<std::uint64_t()> counter;
    std::function<std::uint64_t()> frequency;
    std::function<double()> presentMs;    // the last frame's wait in the present, reported apart from its work
    std::function<double()> processCpuMs; // the process's CPU time so far (unset: getrusage)
    TextCache* textCache = nullptr;       // its frame ends after each frame; its figures join the report
    bool paceFrames = false;              // no vertical sync: the loop waits out the rest of 60 Hz itself
    // Whether the last frame was seen (unset: always). A frame nobody sees presents nothing, so
    // nothing paces the loop: it waits for the next event, at most the rest of a 60 Hz frame.
    std::function<bool()> windowShown;
    std::function<void(int timeoutMs)> waitForEvents; // unset: SDL_WaitEventTimeout

    // Runs frames while running() holds; with NEBULOCK_FRAME_STATS on it logs their figures: the
    // main thread's work, the present and the process's CPU time per frame.
    void run() const;
};
