#pragma once

// A click box of the main menu's top-right corner, in canvas units, edges included.
struct MenuCornerBox
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr float right() const { return x + w; }
    constexpr float bottom() const { return y + h; }
    constexpr bool contains(float px, float py) const { return px >= x && px <= right() && py >= y && py <= bottom(); }
};

// A press here shows the settings pop-up.
inline constexpr MenuCornerBox kMenuSettingsBox{1140.0f, 10.0f, 50.0f, 30.0f};
// A press here signs in or out; the menu's sign-in line ends at its left edge, level with its top. It
// overlaps the settings box, which takes a press in both (the settings mark is drawn there).
inline constexpr MenuCornerBox kMenuSignInBox{1080.0f, 10.0f, 150.0f, 26.0f};
