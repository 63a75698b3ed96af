// The main menu's EXIT panel: quit or go back to the menu.

#include <algorithm>
#include <array>

#include "app/StateContext.h"
#include "graphics/ClipScope.h"
#include "graphics/Font.h"
#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"
#include "states/TextWrap.h"
#include "states/UiDraw.h"

namespace {

constexpr std::array<const char*, 4> kExitParagraphs{
    "Quit now to return to your desktop. Your current session will end.",
    "Press YES to quit immediately, or NO to return to the menu and continue playing.",
    "Adjust audio, controls and other settings anytime from the Options menu.",
    "Thanks for playing NEBULOCK \xE2\x80\x94 we hope to see you again!",
};
constexpr float kLineStep = 34.0f;
constexpr float kTextTop = 56.0f; // the first line, below the panel's top
// The scrolled text shows between the title and the buttons (YES and NO start at PY + 280): six
// whole lines before it scrolls.
constexpr float kViewTop = 50.0f;
// A line takes 34 units starting at 56, so the sixth spans 226 to 260 and still fits above 262. A
// seventh would end at 294, which lets the text scroll by up to 32.
constexpr float kViewBottom = 262.0f;

} // namespace

// Wraps each paragraph on its own, so a new paragraph starts on a new line. The breaks depend on
// the font given, which is why drawExitPanel asks again each frame instead of keeping the lines.
// The strings are moved out of wrapText's temporary result, which lives until the inner loop ends.
std::vector<std::string> exitPanelLines(Font* font)
{
    std::vector<std::string> lines;
    for (const char* paragraph : kExitParagraphs) {
        for (std::string& line : wrapText(font, paragraph, 1.0f, kExitTextWidth)) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// Returns true whatever the key, so handlePanelKey stops here and the main row stays still while
// this panel is idle.
bool MenuState::handleExitKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
        // 0 is YES and 1 is NO. The two arrows set the choice directly, so pressing LEFT twice
        // stays on YES rather than wrapping.
        exitSelection = key == SDL_SCANCODE_LEFT ? 0 : 1;
        if (ctx && ctx->exitPopupSelection) {
            *ctx->exitPopupSelection = exitSelection;
        }
        break;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_PAGEUP:
        exitScroll = std::max(0.0, exitScroll - 40.0);
        break;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_PAGEDOWN:
        exitScroll += 40.0;
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
        // YES asks the application to quit through its callback, or posts SDL_QUIT when there is
        // none; neither way closes the panel. NO falls through and does the same as ESC.
        if (exitSelection == 0) {
            if (ctx && ctx->requestQuit) {
                ctx->requestQuit();
            } else {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            break;
        }
        [[fallthrough]];
    case SDL_SCANCODE_ESCAPE:
        closePanel(MenuPanelId::Exit);
        break;
    default:
        break;
    }
    return true;
}

void MenuState::openExitPanel()
{
    openPanel(MenuPanelId::Exit);
}

void MenuState::exitOpening()
{
    // NO is preselected, so an ENTER pressed straight after opening goes back to the menu instead
    // of quitting.
    exitSelection = 1;
    exitScroll = 0.0; // every visit starts at the first line, as HELP does
    if (ctx && ctx->showExitPopup) {
        *ctx->showExitPopup = true;
    }
    if (ctx && ctx->exitPopupSelection) {
        *ctx->exitPopupSelection = 1;
    }
}

void MenuState::exitClosing()
{
    if (ctx && ctx->showExitPopup) {
        *ctx->showExitPopup = false;
    }
}

// Needs a non-null ctx, which render checks before it draws any panel.
void MenuState::drawExitPanel(SDL_Renderer* renderer, const MenuFrame& frame)
{
    const MenuPanel& exitPanel = panel(MenuPanelId::Exit);
    const float PX = frame.offsetX + 340.0f;
    const float PY = menuPanelTop(exitPanel, frame.offsetY, 220.0f);
    drawPanelTitle(renderer, exitPanel, true, "EXIT GAME?", frame.offsetX, PY, 12.0f, 6.0f, 1.6f,
                   SDL_Color{255, 200, 80, 255});
    if (Font* font = ScreenDraw::pickFont(ctx, false)) {
        const std::vector<std::string> lines = exitPanelLines(font);
        // DOWN scrolls without a bound; the text stops where its last line shows.
        const float content = kTextTop + kLineStep * static_cast<float>(lines.size()) - kViewBottom;
        exitScroll = std::clamp(exitScroll, 0.0, std::max(0.0, static_cast<double>(content)));
        // The clip lives only in this block, so it has ended before the buttons below the view are
        // drawn.
        const ClipScope clip(renderer, SDL_FRect{PX, PY + kViewTop, 520.0f, kViewBottom - kViewTop});
        for (std::size_t i = 0; i < lines.size(); ++i) {
            font->drawText(renderer, PX + 18.0f,
                           PY + kTextTop - static_cast<float>(exitScroll) + kLineStep * static_cast<float>(i), lines[i],
                           1.0f, SDL_Color{200, 220, 240, 255});
        }
    }
    // 174 and 346 lie 86 units either side of 260, the middle of the 520-wide panel.
    UiDraw::drawButton(renderer, ctx->pixelFont, PX + 174.0f, PY + 304.0f, 160.0f, 48.0f, "YES", false,
                       exitSelection == 0, SDL_Color{220, 80, 60, 200}, SDL_Color{160, 40, 40, 200}, true, nullptr);
    UiDraw::drawButton(renderer, ctx->pixelFont, PX + 346.0f, PY + 304.0f, 160.0f, 48.0f, "NO", false,
                       exitSelection == 1, SDL_Color{60, 140, 200, 200}, SDL_Color{30, 90, 160, 200}, true, nullptr);
    // Written every frame, so the shared selection follows exitSelection even when no key was
    // pressed.
    if (ctx->exitPopupSelection) {
        *ctx->exitPopupSelection = exitSelection;
    }
}
