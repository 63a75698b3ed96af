#pragma once

#include <array>

#include <SDL_rect.h>

class Font;
struct SDL_Renderer;

// One line of the key list: the key and what it does.
struct HelpRow
{
    const char* key;
    const char* action;
};

inline constexpr std::array<HelpRow, 5> kHelpGeneralRows{{
    {"F1", "Toggle this help overlay"},
    {"ESC", "Back / cancel current popup"},
    {"F11 or ALT+ENTER", "Toggle fullscreen"},
    {"M", "Mute or unmute music"},
    {"K", "Toggle sound effects"},
}};

inline constexpr std::array<HelpRow, 2> kHelpMenuRows{{
    {"ARROW KEYS", "Navigate menu buttons"},
    {"ENTER / SPACE", "Activate highlighted action"},
}};

inline constexpr std::array<HelpRow, 8> kHelpGameplayRows{{
    {"LEFT / RIGHT", "Move active piece"},
    {"DOWN", "Soft drop (faster fall)"},
    {"SPACE", "Hard drop / instant lock"},
    {"UP", "Rotate clockwise"},
    {"H", "Hold / swap current piece"},
    {"X", "Toggle rotation direction used by UP"},
    {"P", "Pause or resume"},
    {"ESC", "Open exit confirmation"},
}};

// Where the help panel sits when centred in width x height at (originX, originY).
struct HelpOverlayLayout
{
    SDL_FRect panel{};
    SDL_FRect footer{}; // the bar holding the closing hint
    float leftColumnX = 0.0f;
    float rightColumnX = 0.0f;
    float columnsY = 0.0f;
    float columnWidth = 0.0f;
};

// The panel is 0.7 x width wide and at least 0.55 x height tall; it grows (centred, never past the
// area) until `contentHeight` of rows fits between the columns' top and the footer bar.
HelpOverlayLayout helpOverlayLayout(float width, float height, float originX, float originY,
                                    float contentHeight = 0.0f);

// The layout sized for the key list as `font` measures it.
HelpOverlayLayout helpOverlayLayout(Font& font, float width, float height, float originX, float originY);

// The key list panel centred in width x height at (originX, originY), in the renderer's current
// coordinates; leaves the draw blend mode at blend. Nothing without a renderer; only the frame
// without a font.
void drawHelpOverlay(SDL_Renderer* renderer, Font* font, float width, float height, float originX, float originY);

// The panel on the logical canvas of a windowW x windowH window when shown: render scale set to
// the canvas scale for the drawing and back to 1 afterwards.
void drawHelpOverlayOnCanvas(SDL_Renderer* renderer, Font* font, bool shown, int windowW, int windowH);
