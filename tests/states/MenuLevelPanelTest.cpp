#include "states/MenuStateFixture.h"

namespace {

TEST_F(MenuStateTest, LevelGridMovesWithoutWrapAndEnterSetsTheStartLevel)
{
    menu.selectedButton = 3;
    press(SDL_SCANCODE_RETURN);
    settle();
    struct Row
    {
        int from;
        SDL_Scancode key;
        int to;
    };
    const Row rows[] = {{3, SDL_SCANCODE_RIGHT, 3}, {17, SDL_SCANCODE_DOWN, 17}, {4, SDL_SCANCODE_LEFT, 4},
                        {1, SDL_SCANCODE_UP, 1},    {5, SDL_SCANCODE_RIGHT, 6},  {5, SDL_SCANCODE_DOWN, 9},
                        {9, SDL_SCANCODE_UP, 5},    {6, SDL_SCANCODE_LEFT, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        menu.levelCursor = row.from;
        press(row.key);
        EXPECT_EQ(menu.levelCursor, row.to);
    }
    menu.levelCursor = 12;
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(startLevel, 12);
    EXPECT_EQ(menu.levelCursor, -1);
    EXPECT_EQ(menu.selectedButton, 3);
}

} // namespace
