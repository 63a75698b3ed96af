#pragma once

#include <SDL.h>

#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "states/MenuState.h"
#include "states/ScreenDraw.h"

// Helpers shared by the main menu's files (the screen and its panels).

inline constexpr float kMenuCanvasW = static_cast<float>(kCanvasWidth);
inline constexpr float kMenuCanvasH = static_cast<float>(kCanvasHeight);
inline constexpr SDL_Color kPanelTitleBlue{120, 220, 255, 255};

// A panel's top edge: its resting row, plus up to 420 below while it slides in.
inline float menuPanelTop(const MenuPanel& panel, float offsetY, float rest)
{
    return offsetY + rest + (1.0f - static_cast<float>(menuEase(panel.progress))) * 420.0f;
}
