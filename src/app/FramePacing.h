#pragma once

// Frame pacing for renderers that cannot wait for vertical sync.

inline constexpr double kPacedFrameMs = 1000.0 / 60.0;

// Headless drivers accept the vertical-sync flag but never wait for a display.
bool presentsWithoutVsync(const char* videoDriver, const char* rendererName);

// How long a paced frame still waits after spentMs of work, in whole milliseconds.
unsigned pacedFrameDelayMs(double spentMs);
