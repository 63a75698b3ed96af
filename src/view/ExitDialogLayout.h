#pragma once

// The Playing exit confirmation dialog, in output pixels: the layout that is drawn is the one
// that is clicked.
struct ExitDialogLayout
{
    float s = 1.0f; // max(uiScale, 0.8)
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float pad = 0.0f;
    float buttonY = 0.0f;
    float buttonW = 0.0f;
    float buttonH = 0.0f;
    float yesX = 0.0f;
    float noX = 0.0f;
};

ExitDialogLayout computeExitDialogLayout(float outW, float outH, float uiScale);

enum class ExitDialogClick
{
    Yes,     // quit to the menu
    No,      // resume
    Inside,  // elsewhere in the dialog: nothing
    Outside, // resume
};

// Edges count as inside.
ExitDialogClick exitDialogClickAt(const ExitDialogLayout& layout, float x, float y);
