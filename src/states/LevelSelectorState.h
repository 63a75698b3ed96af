#pragma once

#include <array>

#include "states/LevelGrid.h"
#include "states/State.h"

// The starting-level selector: a 4 x 5 grid of tiles for the levels 0..19, walked by the arrows
// and the mouse. A pick stores the context's start level and returns to the menu.
class LevelSelectorState : public State
{
public:
    using State::State;

    void onEnter() override;
    void onExit() override;
    void handleEvent(const SDL_Event& event) override;
    void render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport) override;

    void selectLevel(int level);
    void cancel();
    // The grid of the last render, which mouse positions are mapped with.
    LevelGridLayout lastLayout() const;

    int hoveredLevel = -1;
    float lastScale = 1.0f;
    SDL_Rect lastViewport{0, 0, 0, 0};

private:
    int startLevel() const;
    void backToMenu();
    int tileUnderMouse(int eventX, int eventY) const;
    void drawSelector(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport);
};

// The level numbers' own pixel digits: 3 wide, 5 high, row by row from the top (1 = filled).
extern const std::array<std::array<int, 15>, 10> kPixelDigits;
