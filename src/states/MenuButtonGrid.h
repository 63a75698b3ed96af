#pragma once

#include <array>
#include <optional>
#include <string>

#include <SDL.h>

#include "graphics/Canvas.h"

class Font;

// The main menu's nine buttons: index and click result.
enum class MenuAction : int
{
    PLAY = 0,
    COOPERATE = 1,
    CHALLENGE = 2,
    LEVEL = 3,
    OPTIONS = 4,
    PROFILE = 5,
    HELP = 6,
    ABOUT = 7,
    EXIT = 8,
};

inline constexpr int kMenuButtonCount = 9;

constexpr int toIndex(MenuAction action)
{
    return static_cast<int>(action);
}

struct MenuButton
{
    int id = 0;
    SDL_FRect rect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string label;
    bool secondary = true;
};

// Canvas and output size, and the canvas scale; rectangles are in output pixels / scale.
struct MenuLayoutInput
{
    int canvasWidth = kCanvasWidth;
    int canvasHeight = kCanvasHeight;
    int outputWidth = kCanvasWidth;
    int outputHeight = kCanvasHeight;
    float scale = 1.0f;
};

struct MenuMouseResult
{
    int hovered = -1;
    std::optional<int> activated;
};

// One layout for drawing and clicking: index = MenuAction.
std::array<SDL_FRect, kMenuButtonCount> computeMenuButtonRects(const MenuLayoutInput& input);

// The first button whose rectangle holds the point, edges included; -1 for none.
int hitTestMenuButton(const MenuLayoutInput& input, float x, float y);

std::array<MenuButton, kMenuButtonCount> buildMenuButtons(const MenuLayoutInput& input, int startLevel);

// Only PLAY pulses (by `pulse` added to its alpha), and only while it has the focus.
void drawMenuButtons(SDL_Renderer* renderer, Font* font, const std::array<MenuButton, kMenuButtonCount>& buttons,
                     int hovered, int selected, double alpha, double pulse);

// Motion updates the hovered button; a left press on a button also activates it.
MenuMouseResult handleMenuMouse(const MenuLayoutInput& input, const SDL_Event& event, float x, float y,
                                int currentHovered);
