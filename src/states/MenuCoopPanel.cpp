// The main menu's CO-OP panel: opening and closing it. Its set-up (the three mode cards, the
// network host and join steps) is not built yet.

#include "states/MenuState.h"

void MenuState::setCoopPanelOpen(bool open, bool /*restartMenuMusic*/)
{
    if (open) {
        if (coopPanel.progress <= 0.0) {
            coopPanel.progress = 0.001;
        }
        coopPanel.startOpening();
    } else if (coopPanel.open || coopPanel.animating) {
        coopPanel.startClosing();
    }
}
