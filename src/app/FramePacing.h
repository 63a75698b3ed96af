#pragma once

#include <cstdint>

// Frame timing: the step each frame advances by, and pacing for renderers that cannot wait for
// vertical sync.

inline constexpr double kPacedFrameMs = 1000.0 / 60.0;

// Headless drivers accept the vertical-sync flag but never wait for a display.
bool presentsWithoutVsync(const char* videoDriver, const char* rendererName);

// How long a paced frame still waits after spentMs of work, in whole milliseconds.
unsigned pacedFrameDelayMs(double spentMs);

// The longest step one frame takes: a stall (a window drag, a loading hitch) advances the models
// and timers by at most this.
inline constexpr double kMaxFrameStepMs = 100.0;

// The milliseconds between two performance counter readings at `frequency` counts a second,
// capped at kMaxFrameStepMs (a counter that went back counts as a stall).
double frameStepMs(std::uint64_t now, std::uint64_t last, std::uint64_t frequency);
