#pragma once

// One animated menu panel sliding in from below.
struct MenuPanel
{
    bool open = false;      // fully shown (stays true while closing)
    bool animating = false; // sliding in or out
    double progress = 0.0;  // 0 hidden .. 1 shown
    double durationMs = 400.0;
    int direction = 1; // +1 opening, -1 closing

    explicit MenuPanel(double duration = 400.0) : durationMs(duration) {}

    bool idle() const { return open && !animating; }
    bool closedAndIdle() const { return !open && !animating; }
    void startOpening()
    {
        animating = true;
        direction = 1;
    }
    void startClosing()
    {
        animating = true;
        direction = -1;
    }
    void advance(double elapsedMs);
};

// smoothstep: p x p x (3 - 2p).
double menuEase(double p);
