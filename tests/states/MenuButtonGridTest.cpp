/*
 * Checks the nine buttons of the main menu, indexed 0 to 8: three large ones in the upper row,
 * then six small ones below. One table test pins the rectangles with numbers, and the hit, mouse,
 * label and drawing tests take their points from those rectangles. The mouse handler is given the
 * current hover and returns the new one, with an index when a button was activated. The drawing
 * tests read pixels back from a target that starts out black.
 */
#include "states/MenuButtonGrid.h"

#include <cmath>

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/GraphicsTestSupport.h"

namespace {

// offsetX is the margin that centres the 1200 wide canvas on a wider output: (1920 / 1.08 - 1200)
// / 2 = 288.89. The y values need no such offset because 1080 / 1.08 is again 1000.
struct RectRow
{
    const char* name;
    MenuLayoutInput input;
    float offsetX;
};

// The row is centred: its last button ends at 711.99 + 178.53 = 890.52, which is 309.48 from the
// right side of the canvas, the same as on the left.
constexpr float kLargeX[3] = {309.48f, 510.73f, 711.99f};
// These end at 993.58 + 170.42 = 1164, so 36 stays free on both sides.
constexpr float kSmallX[6] = {36.00f, 227.52f, 419.03f, 610.55f, 802.07f, 993.58f};

TEST(MenuButtonGrid, RectanglesMatchTheLayoutTableAtBothOutputs)
{
    const RectRow rows[] = {
        {"1200x1000 scale 1", {1200, 1000, 1200, 1000, 1.0f}, 0.0f},
        {"1920x1080 scale 1.08", {1200, 1000, 1920, 1080, 1.08f}, 288.89f},
    };
    for (const RectRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto rects = computeMenuButtonRects(row.input);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(rects[i].x, kLargeX[i] + row.offsetX, 0.01f);
            EXPECT_NEAR(rects[i].y, 879.19f, 0.01f);
            EXPECT_NEAR(rects[i].w, 178.53f, 0.01f);
            EXPECT_NEAR(rects[i].h, 29.21f, 0.01f);
        }
        for (int j = 0; j < 6; ++j) {
            SCOPED_TRACE(3 + j);
            EXPECT_NEAR(rects[3 + j].x, kSmallX[j] + row.offsetX, 0.01f);
            EXPECT_NEAR(rects[3 + j].y, 942.41f, 0.01f);
            EXPECT_NEAR(rects[3 + j].w, 170.42f, 0.01f);
            EXPECT_NEAR(rects[3 + j].h, 27.59f, 0.01f);
        }
    }
}

// The right and bottom edges belong to a button. That cannot make two buttons claim one point,
// since neighbours are well apart: the first small one ends at 206.42 and the next starts at
// 227.52.
TEST(MenuButtonGrid, HitTestIncludesEveryEdgeAndNothingBeyond)
{
    const MenuLayoutInput input{};
    const auto rects = computeMenuButtonRects(input);
    for (int i = 0; i < kMenuButtonCount; ++i) {
        SCOPED_TRACE(i);
        const SDL_FRect& r = rects[i];
        struct Point
        {
            const char* where;
            float x;
            float y;
            int expected;
        };
        const Point points[] = {
            {"top-left", r.x, r.y, i},
            {"right edge", r.x + r.w, r.y + r.h / 2, i},
            {"bottom edge", r.x + r.w / 2, r.y + r.h, i},
            {"bottom-right", r.x + r.w, r.y + r.h, i},
            {"left of it", r.x - 0.01f, r.y + r.h / 2, -1},
            {"below it", r.x + r.w / 2, r.y + r.h + 0.01f, -1},
        };
        for (const Point& p : points) {
            SCOPED_TRACE(p.where);
            EXPECT_EQ(hitTestMenuButton(input, p.x, p.y), p.expected);
        }
    }
    EXPECT_EQ(hitTestMenuButton(input, 600.0f, 500.0f), -1);
}

// The event carries no position; handleMenuMouse gets x and y as separate arguments.
SDL_Event motion()
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    return e;
}

SDL_Event press(Uint8 button)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    return e;
}

TEST(MenuButtonGrid, MouseHoversOnMotionAndActivatesOnlyOnLeftPressOverAButton)
{
    const MenuLayoutInput input{};
    const auto rects = computeMenuButtonRects(input);
    const float optionsX = rects[4].x + 5;
    const float optionsY = rects[4].y + 5;
    struct Row
    {
        const char* name;
        SDL_Event event;
        float x;
        float y;
        // current is the hover before the event, hovered the one expected after it. Motion over
        // nothing clears it to -1, while a press that hits nothing, or a press of the right
        // button, leaves it as it was.
        int current;
        int hovered;
        std::optional<int> activated;
    };
    const Row rows[] = {
        {"motion over OPTIONS", motion(), optionsX, optionsY, -1, 4, std::nullopt},
        {"motion off every button", motion(), 600, 500, 4, -1, std::nullopt},
        {"left press on OPTIONS", press(SDL_BUTTON_LEFT), optionsX, optionsY, 2, 4, 4},
        {"left press outside", press(SDL_BUTTON_LEFT), 600, 500, 2, 2, std::nullopt},
        {"right press on OPTIONS", press(SDL_BUTTON_RIGHT), optionsX, optionsY, 2, 2, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MenuMouseResult result = handleMenuMouse(input, row.event, row.x, row.y, row.current);
        EXPECT_EQ(result.hovered, row.hovered);
        EXPECT_EQ(result.activated, row.activated);
    }
    // Other event types hand the hover back unchanged, even with the pointer over OPTIONS.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    const MenuMouseResult other = handleMenuMouse(input, key, optionsX, optionsY, 7);
    EXPECT_EQ(other.hovered, 7);
    EXPECT_FALSE(other.activated);
}

// The level label prints the stored number without adding one, so the first level reads LEVEL 0
// and the last LEVEL 19.
TEST(MenuButtonGrid, BuildsLabelsStylesAndTheStartLevelAsStored)
{
    const auto buttons = buildMenuButtons(MenuLayoutInput{}, 7);
    const char* labels[] = {"PLAY", "COOPERATE", "CHALLENGE", "LEVEL 7", "OPTIONS", "PROFILE", "HELP", "ABOUT", "EXIT"};
    const auto rects = computeMenuButtonRects(MenuLayoutInput{});
    for (int i = 0; i < kMenuButtonCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i].id, i);
        EXPECT_EQ(buttons[i].label, labels[i]);
        EXPECT_EQ(buttons[i].secondary, i >= 3);
        EXPECT_EQ(buttons[i].rect.x, rects[i].x);
    }
    EXPECT_EQ(buildMenuButtons(MenuLayoutInput{}, 0)[3].label, "LEVEL 0");
    EXPECT_EQ(buildMenuButtons(MenuLayoutInput{}, 19)[3].label, "LEVEL 19");
}

class MenuButtonDrawing : public graphics_test::FontCanvasTest
{
protected:
    MenuButtonDrawing() : FontCanvasTest(1200, 1000, 20) {}

    // Blue of PLAY's frame, left of its body (the selection halo below it has no blue).
    int playFrameBlue()
    {
        const SDL_FRect r = buttons[0].rect;
        const Uint32 p = target->pixel(static_cast<int>(r.x - 1.5f), static_cast<int>(r.y + r.h / 2));
        // Blue sits in bits 8 to 15 of the packed pixel, above the alpha byte.
        return static_cast<int>((p >> 8) & 0xFF);
    }

    std::array<MenuButton, kMenuButtonCount> buttons = buildMenuButtons(MenuLayoutInput{}, 0);
};

// PLAY's frame is dimmed while PLAY is selected and no button is hovered: 70 x 132 / 255 = 36.
// Hovering OPTIONS stops the pulse although PLAY stays selected, and the frame is back at 70 x 220
// / 255 = 60.
TEST_F(MenuButtonDrawing, OnlyAFocusedPlayPulses)
{
    struct Row
    {
        const char* name;
        int hovered;
        int selected;
        int blue; // 70 x glow alpha / 255 over black
    };
    const Row rows[] = {
        {"keyboard focus on PLAY", -1, 0, 36}, // alpha 0.6 x 220 = 132
        {"mouse over OPTIONS", 4, 0, 60},      // alpha 220
        {"keyboard focus elsewhere", -1, 5, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The frame is blended over what is already there, so without clearing, the row before
        // would brighten this one.
        target->clear(0, 0, 0);
        drawMenuButtons(target->get(), &font, buttons, row.hovered, row.selected, 1.0, -0.4);
        EXPECT_NEAR(playFrameBlue(), row.blue, 2);
    }
}

TEST_F(MenuButtonDrawing, NullFontOrRendererDrawsNothingAtAll)
{
    drawMenuButtons(target->get(), nullptr, buttons, -1, 0, 1.0, 0.0);
    drawMenuButtons(nullptr, &font, buttons, -1, 0, 1.0, 0.0);
    // ASSERT stops at the first coloured pixel; EXPECT could report up to 1200 x 1000 of them.
    for (Uint32 p : target->pixels()) {
        ASSERT_EQ(p, graphics_test::rgba(0, 0, 0));
    }
}

TEST_F(MenuButtonDrawing, SeparatorMarksSitBetweenTheSmallButtons)
{
    drawMenuButtons(target->get(), &font, buttons, -1, 0, 1.0, 0.0);
    const SDL_FRect a = buttons[3].rect;
    const SDL_FRect b = buttons[4].rect;
    // Halfway between 206.42 and 227.52 is x 216. The second probe at 224 is still in the gap, so
    // it shows that the mark is small and that the frame of OPTIONS does not reach that far.
    const int x = static_cast<int>((a.x + a.w + b.x) / 2);
    const int y = static_cast<int>(a.y + a.h / 2);
    EXPECT_NE(target->pixel(x, y), graphics_test::rgba(0, 0, 0));
    EXPECT_EQ(target->pixel(x + 8, y + 8), graphics_test::rgba(0, 0, 0));
}

} // namespace
