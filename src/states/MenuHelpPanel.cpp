// The main menu's HELP panel: five tabs of key lists in two columns, scrolled by the arrows.

#include <algorithm>
#include <array>

#include "app/StateContext.h"
#include "graphics/Font.h"
#include "states/HelpOverlay.h"
#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"
#include "states/UiDraw.h"

namespace {

// The tab count bounds the names, the key wrap and the clamp in drawHelpPanel; a new tab also
// needs a case in tabSections, or it shows the OTHER list.
constexpr int kHelpTabs = 5;
constexpr std::array<const char*, kHelpTabs> kTabNames{"CLASSIC", "COOPERATE", "CHALLENGE", "MENU", "OTHER"};
constexpr float kTabGap = 28.0f;
// The height that counts as visible when scrolling is limited; it draws and clips nothing itself.
constexpr float kHelpView = 300.0f;

// A row with an empty key draws no key text, so its action reads as a continuation of the row
// above.
constexpr std::array<HelpRow, 4> kCoopRows{{
    {"PLAYER 1 (LEFT)", "Move: A / D    Soft drop: S    Hard drop: LSHIFT or E"},
    {"", "Rotate: W (CW) / Q (CCW)    Hold: LCTRL"},
    {"PLAYER 2 (RIGHT)", "Move: LEFT / RIGHT    Soft drop: DOWN    Hard drop: SPACE or RSHIFT"},
    {"", "Rotate: UP (CW) / RALT (CCW)    Hold: RCTRL"},
}};

constexpr std::array<HelpRow, 4> kChallengeRows{{
    {"SPACE", "Start challenge / confirm countdown"},
    {"P", "Pause or resume"},
    {"ESC", "Back / cancel"},
    {"NOTE", "Challenge levels and modifiers shown in Challenge menu"},
}};

// One titled (or untitled) list of rows in a column.
struct HelpSection
{
    const char* title; // null: rows only
    // Borrowed, not owned: the rows must outlive the section, as the constant arrays used here do.
    const HelpRow* rows;
    int count;
    int column; // 0 left, 1 right
};

// The sections of a tab, in drawing order. The CLASSIC tab is the gameplay rows without ESC:
// the first four on the left, the other three on the right.
std::vector<HelpSection> tabSections(int tab)
{
    const HelpRow* gameplay = kHelpGameplayRows.data();
    switch (tab) {
    case 0:
        // Splits by position, rows 0 to 3 and 4 to 6, so reordering or shortening
        // kHelpGameplayRows changes this tab. The MENU tab takes the whole array instead.
        return {{nullptr, gameplay, 4, 0}, {nullptr, gameplay + 4, 3, 1}};
    case 1:
        return {{"COOPERATE", kCoopRows.data(), static_cast<int>(kCoopRows.size()), 0}};
    case 2:
        return {{"CHALLENGE", kChallengeRows.data(), static_cast<int>(kChallengeRows.size()), 0}};
    case 3:
        return {{"GENERAL", kHelpGeneralRows.data(), static_cast<int>(kHelpGeneralRows.size()), 0},
                {"MENUS", kHelpMenuRows.data(), static_cast<int>(kHelpMenuRows.size()), 0},
                {"GAMEPLAY", gameplay, static_cast<int>(kHelpGameplayRows.size()), 1}};
    default:
        return {{"OTHER", kHelpGeneralRows.data(), static_cast<int>(kHelpGeneralRows.size()), 0}};
    }
}

// The width is measured only because the call reports both sizes; callers here need the height
// alone.
int textHeight(Font* font, const char* text, float scale)
{
    int w = 0;
    int h = 0;
    ScreenDraw::measure(font, text, scale, &w, &h);
    return h;
}

// Walks one section from y down, drawing it when a renderer is given; y ends below it.
void walkSection(SDL_Renderer* renderer, Font* font, float x, float& y, const HelpSection& section)
{
    // y moves by the same amounts with or without a renderer, so a measuring pass and a drawing
    // pass agree. With key text 20 high and action text 18 high, a row takes 20 + 12 + 18 + 16 =
    // 66, and a titled section of four rows takes 28 + 264 + 22 = 314.
    if (section.title) {
        if (renderer) {
            drawSpacedText(font, renderer, x, y, section.title, 0.95f, SDL_Color{180, 200, 255, 255}, 4.0f);
        }
        y += 28.0f;
    }
    for (int i = 0; i < section.count; ++i) {
        const HelpRow& row = section.rows[i];
        if (renderer && row.key[0] != '\0') {
            font->drawText(renderer, x, y, row.key, 0.7f, SDL_Color{245, 250, 255, 255});
        }
        y += static_cast<float>(textHeight(font, row.key, 0.7f)) + 12.0f;
        if (renderer) {
            font->drawText(renderer, x + 8.0f, y, row.action, 0.66f, SDL_Color{200, 210, 230, 235});
        }
        y += static_cast<float>(textHeight(font, row.action, 0.66f)) + 16.0f;
    }
    y += 22.0f;
}

// Both columns of a tab from top T; returns the content height (the taller column).
float walkTab(SDL_Renderer* renderer, Font* font, int tab, float px, float top)
{
    // Each column keeps its own y, so sections of the same column stack: on the MENU tab MENUS
    // starts where GENERAL ended, while GAMEPLAY starts at the top of the right column. A column
    // without sections stays at top and adds nothing to the height.
    std::array<float, 2> y{top, top};
    const std::array<float, 2> x{px + 16.0f, px + 269.0f};
    for (const HelpSection& section : tabSections(tab)) {
        const auto c = static_cast<std::size_t>(section.column);
        walkSection(renderer, font, x[c], y[c], section);
    }
    return std::max(y[0], y[1]) - top;
}

} // namespace

float helpTabContentHeight(Font* font, int tab)
{
    // The null renderer makes this a pure measuring pass. The origin can be 0 because walkTab
    // returns a difference, not a position. Without a font there is nothing to measure and the
    // height is 0.
    return font ? walkTab(nullptr, font, tab, 0.0f, 0.0f) : 0.0f;
}

double clampHelpScroll(double scroll, float contentHeight)
{
    // Content 460 high can scroll 160, which brings its end to the bottom of the 300-unit view.
    // Content that fits gives an upper limit of 0, since std::clamp needs a limit that is not
    // below the lower one.
    return std::clamp(scroll, 0.0, std::max(0.0, static_cast<double>(contentHeight) - kHelpView));
}

bool MenuState::handleHelpKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
        helpPanel.startClosing();
        break;
    case SDL_SCANCODE_LEFT:
        // Adding the tab count before subtracting keeps the remainder non-negative: from tab 0 it
        // gives 4 % 5, the last tab. The scroll restarts because each tab has its own height.
        helpTab = (helpTab + kHelpTabs - 1) % kHelpTabs;
        helpScroll = 0.0;
        break;
    case SDL_SCANCODE_RIGHT:
        helpTab = (helpTab + 1) % kHelpTabs;
        helpScroll = 0.0;
        break;
    case SDL_SCANCODE_UP:
        helpScroll = std::max(0.0, helpScroll - 26.0);
        break;
    case SDL_SCANCODE_DOWN:
        helpScroll += 26.0;
        break;
    case SDL_SCANCODE_PAGEUP:
        helpScroll = std::max(0.0, helpScroll - 160.0);
        break;
    case SDL_SCANCODE_PAGEDOWN:
        helpScroll += 160.0; // the next frame pulls it back to the end of the content
        break;
    default:
        break;
    }
    return true;
}

void MenuState::openHelpPanel(bool)
{
    // Ignored while the panel is shown or sliding, so a repeated call neither restarts the slide
    // nor loses the reader's place.
    if (!helpPanel.closedAndIdle()) {
        return;
    }
    // ABOUT slides out while HELP slides in. An ABOUT panel that is already moving is left to
    // finish.
    if (aboutPanel.idle()) {
        aboutPanel.startClosing();
    }
    helpPanel.startOpening();
    helpScroll = 0.0;
}

void MenuState::drawHelpPanel(SDL_Renderer* renderer, float offsetX, float offsetY)
{
    if (helpPanel.progress <= 0.0) {
        return;
    }
    const float PX = offsetX + 340.0f;
    const float PY = menuPanelTop(helpPanel, offsetY, 190.0f);
    drawPanelTitle(renderer, helpPanel, true, "HELP & SHORTCUTS", offsetX, PY, 12.0f, -45.0f, 1.25f,
                   SDL_Color{255, 220, 0, 255});
    Font* font = ScreenDraw::pickFont(ctx, true);
    if (!font) {
        return;
    }
    const float s = static_cast<float>(menuEase(helpPanel.progress));
    // The keys keep helpTab within 0 to 4; the clamp covers any other value before it selects a
    // tab.
    const int tab = std::clamp(helpTab, 0, kHelpTabs - 1);

    // All widths are measured before the first name is drawn, because the row's left edge depends
    // on their sum. Names totalling 320 plus five gaps of 28 make 460, so the row starts (520 -
    // 460) / 2 = 30 into the panel.
    std::array<int, kHelpTabs> widths{};
    float total = 0.0f;
    for (std::size_t i = 0; i < kTabNames.size(); ++i) {
        int h = 0;
        ScreenDraw::measure(font, kTabNames[i], 0.85f, &widths[i], &h);
        total += static_cast<float>(widths[i]) + kTabGap;
    }
    float tx = PX + (520.0f - total) / 2.0f;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (std::size_t i = 0; i < kTabNames.size(); ++i) {
        const bool current = static_cast<int>(i) == tab;
        font->drawText(renderer, tx, PY + 22.0f, kTabNames[i], 0.85f,
                       current ? SDL_Color{255, 220, 0, 255} : SDL_Color{180, 200, 255, 200});
        if (current) {
            // The underline fades in with the slide, reaching alpha 160 when the panel is fully
            // shown; the clamp keeps the value in range for the Uint8 cast.
            SDL_SetRenderDrawColor(renderer, 255, 220, 0, static_cast<Uint8>(std::clamp(s * 160.0f, 0.0f, 255.0f)));
            const SDL_FRect underline{tx, PY + 40.0f, static_cast<float>(widths[i]), 2.0f};
            SDL_RenderFillRectF(renderer, &underline);
        }
        tx += static_cast<float>(widths[i]) + kTabGap;
    }

    const float top = PY + 56.0f - static_cast<float>(helpScroll);
    const float height = walkTab(renderer, font, tab, PX, top);
    // The content height is known only after the walk, so the limited scroll applies from the next
    // draw on. This is also what bounds the DOWN and PAGEDOWN steps.
    helpScroll = clampHelpScroll(helpScroll, height);
}
