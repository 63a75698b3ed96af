/*
 * Treats levels as a grid filled row by row, where level % 4 is the column and level / 4 the row;
 * the hit test goes through the same tile() rectangles that the selector draws, so clicks match
 * the picture.
 */
#include "states/LevelGrid.h"

#include "states/ScreenDraw.h"

int levelGridStep(int level, SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_LEFT:
        // The column test prevents wrapping: LEFT on level 4 stays at 4 and does not jump to 3 at
        // the end of the row above.
        return level % kLevelGridColumns != 0 ? level - 1 : level;
    case SDL_SCANCODE_RIGHT:
        return level % kLevelGridColumns != kLevelGridColumns - 1 ? level + 1 : level;
    case SDL_SCANCODE_UP:
        return level >= kLevelGridColumns ? level - kLevelGridColumns : level;
    case SDL_SCANCODE_DOWN:
        // DOWN takes level 15 to 19, while 16 to 19 are the last row and stay.
        return level < kLevelCount - kLevelGridColumns ? level + kLevelGridColumns : level;
    default:
        return level;
    }
}

SDL_FRect LevelGridLayout::tile(int level) const
{
    const SDL_FRect p = panel();
    const int column = level % kLevelGridColumns;
    const int row = level / kLevelGridColumns;
    // Level 6 is column 2, row 1, so its tile starts at p.x + 266 and p.y + 129.6.
    return SDL_FRect{p.x + 34.0f + static_cast<float>(column) * kPitchX,
                     p.y + 76.0f + static_cast<float>(row) * kPitchY, kTileWidth, kTileHeight};
}

LevelGridLayout levelSelectorLayout(float scale, const SDL_Rect& viewport)
{
    const SDL_FPoint o = ScreenDraw::canvasOrigin(scale, viewport);
    LevelGridLayout layout;
    layout.originX = o.x;
    layout.originY = o.y;
    return layout;
}

int levelAt(const LevelGridLayout& layout, int x, int y)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    for (int i = 0; i < kLevelCount; ++i) {
        const SDL_FRect t = layout.tile(i);
        if (t.x <= fx && fx < t.x + t.w && t.y <= fy && fy < t.y + t.h) {
            return i;
        }
    }
    return -1;
}
