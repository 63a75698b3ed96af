/*
 * Computes where the exit dialog and its two buttons lie, and sorts a click against that same
 * layout.
 */
#include "view/ExitDialogLayout.h"

#include <algorithm>

namespace {

bool inside(float px, float py, float x, float y, float w, float h)
{
    return px >= x && px <= x + w && py >= y && py <= y + h;
}

} // namespace

ExitDialogLayout computeExitDialogLayout(float outW, float outH, float uiScale)
{
    ExitDialogLayout l;
    l.s = std::max(uiScale, 0.8f);
    l.w = 740.0f * l.s;
    l.h = 380.0f * l.s;
    l.x = (outW - l.w) / 2.0f;
    l.y = (outH - l.h) / 2.0f;
    l.pad = 44.0f * l.s;
    const float contentW = l.w - 2.0f * l.pad;
    const float gap = 32.0f * l.s;
    l.buttonH = 78.0f * l.s;
    // At scale 1 the content is 652 wide, so each button gets (652 - 32) / 2 = 310, and No ends
    // exactly at the right padding.
    l.buttonW = (contentW - gap) / 2.0f;
    l.buttonY = l.y + l.h - l.pad - l.buttonH;
    l.yesX = l.x + l.pad;
    l.noX = l.yesX + l.buttonW + gap;
    return l;
}

ExitDialogClick exitDialogClickAt(const ExitDialogLayout& l, float x, float y)
{
    // Tested first, so the final return can only mean a spot in the dialog beside the buttons.
    if (!inside(x, y, l.x, l.y, l.w, l.h)) {
        return ExitDialogClick::Outside;
    }
    if (inside(x, y, l.yesX, l.buttonY, l.buttonW, l.buttonH)) {
        return ExitDialogClick::Yes;
    }
    if (inside(x, y, l.noX, l.buttonY, l.buttonW, l.buttonH)) {
        return ExitDialogClick::No;
    }
    return ExitDialogClick::Inside;
}
