#pragma once

#include "app/StateFade.h"

struct StateContext;

// The shell's flags that the screens show and change through the context: the pop-ups and the
// help overlay, the hovered menu button, the keyboard focus of a text field, full screen and the
// fade in from black after the intro.
struct ScreenFlags
{
    bool showSettingsPopup = false;
    bool showHelpOverlay = false;
    bool showExitPopup = false;
    int exitPopupSelection = 1; // 0 YES, 1 NO
    int hoveredButton = -1;
    bool pausedByHelp = false;     // the help overlay paused the game (the shell's own)
    bool textFieldFocused = false; // a screen's text field has the keyboard
    bool fullscreen = false;
    FadeFromBlack fadeFromBlack;

    // Points the context's flag fields at these.
    void shareWith(StateContext& context);
};
