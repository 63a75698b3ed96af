/*
 * Tests the level grid that opens from main button 3. The arrows move a cursor, ENTER copies it to
 * the start level, and ESC closes the grid without choosing; both set the cursor to -1.
 */
#include "states/MenuStateFixture.h"

namespace {

TEST_F(MenuStateTest, LevelGridMovesWithoutWrapAndEnterSetsTheStartLevel)
{
    fields(menu).selectedButton = 3;
    press(SDL_SCANCODE_RETURN);
    settle();
    struct Row
    {
        int from;
        SDL_Scancode key;
        int to;
    };
    // Rows hold four levels, so DOWN adds 4 (5 to 9) and RIGHT adds 1. A move off an edge is
    // dropped: 3 does not go on to 4, nor 4 back to 3.
    const Row rows[] = {{3, SDL_SCANCODE_RIGHT, 3}, {17, SDL_SCANCODE_DOWN, 17}, {4, SDL_SCANCODE_LEFT, 4},
                        {1, SDL_SCANCODE_UP, 1},    {5, SDL_SCANCODE_RIGHT, 6},  {5, SDL_SCANCODE_DOWN, 9},
                        {9, SDL_SCANCODE_UP, 5},    {6, SDL_SCANCODE_LEFT, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        fields(menu).levelCursor = row.from;
        press(row.key);
        EXPECT_EQ(fields(menu).levelCursor, row.to);
    }
    fields(menu).levelCursor = 12;
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(startLevel, 12);
    EXPECT_EQ(fields(menu).levelCursor, -1);
    EXPECT_EQ(fields(menu).selectedButton, 3);
}

TEST_F(MenuStateTest, EscapeInTheLevelGridKeepsTheStartLevel)
{
    startLevel = 7;
    fields(menu).levelChosen = 7;
    fields(menu).selectedButton = 3;
    press(SDL_SCANCODE_RETURN);
    settle();
    ASSERT_TRUE(fields(menu).levelPanel.idle());
    EXPECT_EQ(fields(menu).levelCursor, 7) << "the grid opens on the chosen level";
    press(SDL_SCANCODE_LEFT);
    press(SDL_SCANCODE_DOWN);
    // From 7, LEFT gives 6 and DOWN gives 10.
    EXPECT_EQ(fields(menu).levelCursor, 10);
    EXPECT_EQ(startLevel, 7) << "moving the cursor chooses nothing";
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(startLevel, 7);
    EXPECT_EQ(fields(menu).levelChosen, 7);
    EXPECT_EQ(fields(menu).levelCursor, -1);
    EXPECT_EQ(fields(menu).levelPanel.direction, -1);
    EXPECT_FALSE(exitPopup) << "ESC closes the grid, not the menu";
}

} // namespace
