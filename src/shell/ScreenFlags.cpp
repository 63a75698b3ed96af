/*
 * Points the context's flag fields at this object's own members, so screens and shell work on the
 * same variables; the object must therefore outlive the context's use of them.
 */
#include "shell/ScreenFlags.h"

#include "app/StateContext.h"

void ScreenFlags::shareWith(StateContext& context)
{
    context.showSettingsPopup = &showSettingsPopup;
    context.showHelpOverlay = &showHelpOverlay;
    context.showExitPopup = &showExitPopup;
    context.exitPopupSelection = &exitPopupSelection;
    context.hoveredButton = &hoveredButton;
    context.textFieldFocused = &textFieldFocused;
    context.fullscreen = &fullscreen;
    context.fadeFromBlackActive = &fadeFromBlack.active;
    context.fadeFromBlackAlpha = &fadeFromBlack.alpha;
}
