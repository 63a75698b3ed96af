#pragma once

// The logical canvas every screen and play view draws on, in canvas units; the window shows it
// centred and scaled by the smaller of the two ratios.
inline constexpr int kCanvasWidth = 1200;
inline constexpr int kCanvasHeight = 1000;
