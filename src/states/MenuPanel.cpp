/*
 * Moves a panel's progress by elapsed time over its duration until it settles at 0 or 1, and
 * supplies the easing curve.
 */
#include "states/MenuPanel.h"

void MenuPanel::advance(double elapsedMs)
{
    if (!animating) {
        return;
    }
    progress += elapsedMs / durationMs * direction;
    if (progress >= 1.0) {
        progress = 1.0;
        open = true;
        animating = false;
    } else if (progress <= 0.0) {
        progress = 0.0;
        open = false;
        animating = false;
    }
}

double menuEase(double p)
{
    return p * p * (3.0 - 2.0 * p);
}
