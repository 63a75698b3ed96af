#pragma once

#include <algorithm>
#include <string>
#include <utility>

// The application's mission log: the current challenge text and its fade, driven by the main loop.
struct MissionLog
{
    std::string text; // empty when none
    int level = 0;    // 1..100; 0 when cleared
    float alpha = 0.0f;
    double timer = 0.0; // ms since the text was set (standing while the briefing waits)

    // Starts the log of a level (clamped to 1..100) with its text; it fades in from 0.
    void set(int newLevel, std::string newText)
    {
        level = std::clamp(newLevel, 1, 100);
        text = std::move(newText);
        timer = 0.0;
        alpha = 0.0f;
    }
    void clear()
    {
        text.clear();
        level = 0;
        alpha = 0.0f;
        timer = 0.0;
    }
};
