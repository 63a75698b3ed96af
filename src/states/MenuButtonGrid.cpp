/*
 * Lays out, hit-tests, builds and draws the main menu's buttons, holding no state between calls.
 * Drawing and clicking both start from computeMenuButtonRects, so a button is hit where it is seen
 * as long as both get the same MenuLayoutInput. The caller keeps the hovered index, hands it to
 * handleMenuMouse and takes the new one from the result. Array position, button id and MenuAction
 * value are the same number throughout, so reordering one means reordering the labels, styles and
 * rectangles too.
 */
#include "states/MenuButtonGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/PixelLines.h"
#include "states/UiDraw.h"

namespace {

bool contains(const SDL_FRect& r, float x, float y)
{
    return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

Uint8 alphaOf(double a, double value)
{
    return static_cast<Uint8>(std::clamp(static_cast<int>(std::lround(a * value)), 0, 255));
}

} // namespace

// Three large buttons stand in a row above six small ones, both rows placed up from the canvas
// bottom.
std::array<SDL_FRect, kMenuButtonCount> computeMenuButtonRects(const MenuLayoutInput& input)
{
    const float W = static_cast<float>(input.canvasWidth);
    const float H = static_cast<float>(input.canvasHeight);
    const float scale = input.scale > 0.0f ? input.scale : 1.0f;
    // Half of the output left over beside the scaled canvas, turned back into layout units. An
    // output 2600 wide with a 1200 canvas at scale 2 leaves 200 pixels, so the offset is 100 / 2 =
    // 50.
    const float offsetX = (static_cast<float>(input.outputWidth) - scale * W) * 0.5f / scale;
    const float offsetY = (static_cast<float>(input.outputHeight) - scale * H) * 0.5f / scale;

    const float margin = std::max(W * 0.03f, 24.0f);
    const float A = std::max(W - 2.0f * margin, 120.0f);
    const float B = std::max(H * 0.03f, 26.0f);

    float sw = std::min(A * 0.22f, 210.0f);
    float lw = std::min(A * 0.25f, 220.0f);
    // The constants are the gaps at full size: five of 26 make 130, two of 28 make 56.
    const float smallRow = 6.0f * sw + 130.0f;
    const float largeRow = 3.0f * lw + 56.0f;
    float sh = 34.0f;
    float sg = 26.0f;
    float lg = 28.0f;
    float lh = 36.0f;
    if (smallRow > A || largeRow > A) {
        // One factor shrinks widths and gaps together, so the wider row fills A exactly. With W =
        // 1200, A is 1128 and the small row wants 1390, so k is about 0.81, sw about 170 and sg
        // about 21.
        const float k = A / std::max(1.0f, std::max(smallRow, largeRow));
        sw = k * sw;
        sh = k * 34.0f;
        sg = k * 26.0f;
        lg = k * 28.0f;
        // The large buttons' height shrinks by no more than a quarter, to 27 at the least, to stay
        // readable when the widths get small.
        lh = std::max(36.0f * std::max(k, 0.75f), 26.0f);
        lw = std::min(k * lw, A);
    }

    const float cx = W / 2.0f + offsetX;
    const float smallY = H + offsetY - B - sh;
    const float largeY = smallY - 34.0f - lh;

    std::array<SDL_FRect, kMenuButtonCount> rects{};
    for (int i = 0; i < 3; ++i) {
        rects[static_cast<std::size_t>(i)] =
            SDL_FRect{cx - (2.0f * lg + 3.0f * lw) / 2.0f + static_cast<float>(i) * (lw + lg), largeY, lw, lh};
    }
    const float R = 5.0f * sg + 6.0f * sw;
    // The row is centred, then kept inside the margins. If it cannot meet both, the left margin
    // wins.
    float x0 = std::max(offsetX + margin, cx - R / 2.0f);
    if (x0 + R > offsetX + W - margin) {
        x0 = std::max(offsetX + W - margin - R, offsetX + margin);
    }
    for (int j = 0; j < 6; ++j) {
        rects[static_cast<std::size_t>(3 + j)] = SDL_FRect{x0 + static_cast<float>(j) * (sw + sg), smallY, sw, sh};
    }
    return rects;
}

int hitTestMenuButton(const MenuLayoutInput& input, float x, float y)
{
    const auto rects = computeMenuButtonRects(input);
    for (int i = 0; i < kMenuButtonCount; ++i) {
        if (contains(rects[static_cast<std::size_t>(i)], x, y)) {
            return i;
        }
    }
    return -1;
}

std::array<MenuButton, kMenuButtonCount> buildMenuButtons(const MenuLayoutInput& input, int startLevel)
{
    // The LEVEL entry is empty because its text is made below from the start level, which is shown
    // as passed in.
    static constexpr const char* kLabels[kMenuButtonCount] = {"PLAY",    "COOPERATE", "CHALLENGE", "",    "OPTIONS",
                                                              "PROFILE", "HELP",      "ABOUT",     "EXIT"};
    const auto rects = computeMenuButtonRects(input);
    std::array<MenuButton, kMenuButtonCount> buttons{};
    for (int i = 0; i < kMenuButtonCount; ++i) {
        MenuButton& b = buttons[static_cast<std::size_t>(i)];
        b.id = i;
        b.rect = rects[static_cast<std::size_t>(i)];
        if (i == toIndex(MenuAction::LEVEL)) {
            char text[32];
            std::snprintf(text, sizeof text, "LEVEL %d", startLevel);
            b.label = text;
        } else {
            b.label = kLabels[i];
        }
        b.secondary = i >= toIndex(MenuAction::LEVEL);
    }
    return buttons;
}

void drawMenuButtons(SDL_Renderer* renderer, Font* font, const std::array<MenuButton, kMenuButtonCount>& buttons,
                     int hovered, int selected, double alpha, double pulse)
{
    if (!renderer || !font) {
        return;
    }
    struct Style
    {
        SDL_Color fill;
        double fillAlpha;
        SDL_Color glow;
        double glowAlpha;
    };
    // The first three buttons have a style each and the rest share the fourth. The colours carry
    // alpha 0 here because it is worked out for every draw.
    static constexpr Style kStyles[4] = {
        {{18, 22, 28, 0}, 180.0, {255, 200, 70, 0}, 220.0},
        {{22, 30, 40, 0}, 190.0, {160, 210, 255, 0}, 230.0},
        {{18, 36, 36, 0}, 190.0, {120, 255, 220, 0}, 230.0},
        {{20, 30, 42, 0}, 160.0, {120, 220, 255, 0}, 200.0},
    };
    const double base = std::clamp(alpha, 0.0, 1.0);
    // The mouse outranks the keyboard: while another button is hovered, a selected PLAY does not
    // pulse.
    const int focus = hovered != -1 ? hovered : selected;
    for (int i = 0; i < kMenuButtonCount; ++i) {
        const MenuButton& b = buttons[static_cast<std::size_t>(i)];
        const double a = std::clamp(base + (i == 0 && focus == 0 ? pulse : 0.0), 0.0, 1.0);
        const Style& s = kStyles[std::min(i, 3)];
        SDL_Color fill = s.fill;
        fill.a = alphaOf(a, s.fillAlpha);
        SDL_Color glow = s.glow;
        glow.a = alphaOf(a, s.glowAlpha);
        UiDraw::drawButton(renderer, font, b.rect.x + b.rect.w / 2.0f, b.rect.y + b.rect.h / 2.0f, b.rect.w, b.rect.h,
                           b.label, i == hovered, i == selected, fill, glow, b.secondary, nullptr);
    }

    // The blend mode is renderer state that outlives this call, so it is read first and put back
    // at the end.
    SDL_BlendMode previous = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &previous);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 120, 220, 255, alphaOf(base, 180.0));
    const SDL_FRect& first = buttons[static_cast<std::size_t>(toIndex(MenuAction::LEVEL))].rect;
    const float y = first.y + first.h / 2.0f;
    // A small cross goes in each gap between neighbouring small buttons. The loop stops before
    // EXIT because it reads button j + 1.
    for (int j = toIndex(MenuAction::LEVEL); j < toIndex(MenuAction::EXIT); ++j) {
        const SDL_FRect& left = buttons[static_cast<std::size_t>(j)].rect;
        const SDL_FRect& right = buttons[static_cast<std::size_t>(j + 1)].rect;
        const float x = (left.x + left.w + right.x) / 2.0f;
        PixelLines::horizontal(renderer, x - 4.0f, x + 4.0f, y);
        PixelLines::fillThin(renderer, SDL_FRect{x, y - 4.0f, 1.0f, 9.0f});
    }
    SDL_SetRenderDrawBlendMode(renderer, previous);
}

MenuMouseResult handleMenuMouse(const MenuLayoutInput& input, const SDL_Event& event, float x, float y,
                                int currentHovered)
{
    MenuMouseResult result;
    // Starting from the current index keeps the hover through other events and through a press
    // that misses. Motion off the buttons does clear it, to -1.
    result.hovered = currentHovered;
    if (event.type == SDL_MOUSEMOTION) {
        result.hovered = hitTestMenuButton(input, x, y);
    } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        const int hit = hitTestMenuButton(input, x, y);
        if (hit >= 0) {
            result.hovered = hit;
            result.activated = hit;
        }
    }
    return result;
}
