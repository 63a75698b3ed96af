#pragma once

#include <SDL.h>

// The 4 x 5 grid of start levels 0..19 that the level selector screen and the menu's LEVEL panel
// both show: its keyboard moves (one rule for both) and the selector's tile layout.
inline constexpr int kLevelGridColumns = 4;
inline constexpr int kLevelGridRows = 5;
inline constexpr int kLevelCount = kLevelGridColumns * kLevelGridRows;

// The level an arrow key moves to from level: one column or row over, staying put at the grid's
// edges (no wrap). Other keys leave the level as it is.
int levelGridStep(int level, SDL_Scancode key);

// The selector screen's grid in canvas units, placed from the canvas origin.
struct LevelGridLayout
{
    static constexpr float kTileWidth = 104.0f;
    static constexpr float kTileHeight = 41.6f;
    static constexpr float kPitchX = 116.0f; // tile plus a 12 gap
    static constexpr float kPitchY = 53.6f;

    float originX = 0.0f;
    float originY = 0.0f;

    SDL_FRect panel() const { return SDL_FRect{originX + 340.0f, originY + 280.0f, 520.0f, 360.0f}; }
    SDL_FRect tile(int level) const;
};

// The layout for a render at scale into viewport.
LevelGridLayout levelSelectorLayout(float scale, const SDL_Rect& viewport);

// The first tile containing (x, y), left and top edges in, right and bottom edges out; -1 when none.
int levelAt(const LevelGridLayout& layout, int x, int y);
