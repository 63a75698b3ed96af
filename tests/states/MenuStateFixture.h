/*
 * Provides the fixtures that the menu tests share: a menu wired to a context, a version that draws
 * on a software canvas, and one that also collects log lines. Keys go straight into the menu's
 * event handler and time passes through its update, so tests need neither an event loop nor real
 * waiting. The context holds pointers to fixture members, through which tests set inputs and read
 * results. Drawing tests render one frame and then count pixels by colour or area.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "game/Game.h"
#include "graphics/Font.h"
#include "graphics/GraphicsTestSupport.h"
#include "states/MenuState.h"
#include "support/SdlEvents.h"
#include "support/TempWorkDir.h"

// The menu's private state as its tests set and read it (a friend of MenuState).
struct MenuStateFields
{
    // Binds references to the menu's own members and looks the panels up by id. Reading or writing
    // a field here therefore acts on the menu itself, and the object must not outlive that menu.
    explicit MenuStateFields(MenuState& m)
        : selectedButton(m.selectedButton), flash(m.flash), pulseValue(m.pulseValue), pulseTimeMs(m.pulseTimeMs),
          pulseEnabled(m.pulseEnabled), optionsSelection(m.optionsSelection), levelCursor(m.levelCursor),
          levelChosen(m.levelChosen), exitSelection(m.exitSelection), exitScroll(m.exitScroll),
          helpScroll(m.helpScroll), helpTab(m.helpTab), coopCard(m.coopCard), coopStep(m.coopStep), netRole(m.netRole),
          bindAddress(m.bindAddress), joinAddress(m.joinAddress), port(m.port), status(m.status),
          pendingSession(m.pendingSession), cardRects(m.cardRects), cardsDrawn(m.cardsDrawn),
          aboutLogoTex(m.aboutLogoTex), aboutLogoW(m.aboutLogoW), aboutLogoH(m.aboutLogoH), coopInfoTex(m.coopInfoTex),
          coopPanel(m.panelOf(MenuPanelId::Coop)), exitPanel(m.panelOf(MenuPanelId::Exit)),
          optionsPanel(m.panelOf(MenuPanelId::Options)), profilePanel(m.panelOf(MenuPanelId::Profile)),
          helpPanel(m.panelOf(MenuPanelId::Help)), aboutPanel(m.panelOf(MenuPanelId::About)),
          levelPanel(m.panelOf(MenuPanelId::Level))
    {
    }
    int& selectedButton;
    double& flash;
    double& pulseValue;
    double& pulseTimeMs;
    bool& pulseEnabled;
    int& optionsSelection;
    int& levelCursor;
    // The level that was picked; opening the level grid puts levelCursor on it.
    int& levelChosen;
    int& exitSelection;
    double& exitScroll;
    double& helpScroll;
    int& helpTab;
    int& coopCard;
    int& coopStep;
    int& netRole;
    std::string& bindAddress;
    std::string& joinAddress;
    std::uint16_t& port;
    std::string& status;
    std::unique_ptr<CoopConnection>& pendingSession;
    // A reference to the whole array keeps its length of three in the type and avoids copying the
    // rectangles.
    SDL_FRect (&cardRects)[3];
    bool& cardsDrawn;
    TexturePtr& aboutLogoTex;
    int& aboutLogoW;
    int& aboutLogoH;
    TexturePtr& coopInfoTex;
    MenuPanel& coopPanel;
    MenuPanel& exitPanel;
    MenuPanel& optionsPanel;
    MenuPanel& profilePanel;
    MenuPanel& helpPanel;
    MenuPanel& aboutPanel;
    MenuPanel& levelPanel;
};

// Returning by value is enough, because the copy still holds references:
// fields(menu).selectedButton = 5 changes the menu through a temporary.
inline MenuStateFields fields(MenuState& menu)
{
    return MenuStateFields(menu);
}
inline MenuStateFields fields(const MenuState& menu)
{
    // The cast lets checks that receive a const menu read its private state. The references it
    // yields are writable, so callers with a const menu should only read.
    return MenuStateFields(const_cast<MenuState&>(menu));
}

// A menu on a context with the flags it points at, counting play transitions and quits.
class MenuStateTest : public ::testing::Test
{
public:
    MenuStateTest()
    {
        // The menu was built before this body runs and keeps only the context's address, so
        // pointers filled in here or changed by a test later still reach it.
        ctx.stateManager = &manager;
        ctx.game = &game;
        ctx.hoveredButton = &hovered;
        ctx.showExitPopup = &exitPopup;
        ctx.exitPopupSelection = &exitSelection;
        ctx.showSettingsPopup = &settingsPopup;
        ctx.startLevel = &startLevel;
        ctx.skipLevelUpSound = &skipLevelUp;
        // Only counts, so the state manager stays in the Menu state unless a test removes this
        // callback.
        ctx.startPlayTransition = [this] { ++playTransitions; };
        ctx.requestQuit = [this] { ++quits; };
    }

    void press(SDL_Scancode key, bool repeat = false) { menu.handleEvent(keyDown(key, KMOD_NONE, repeat)); }
    // Lets every panel finish its slide.
    void settle() { menu.update(1000.0); }

    StateManager manager{AppState::Menu};
    Game game;
    StateContext ctx;
    // -1 means that the mouse is over no button.
    int hovered = -1;
    bool exitPopup = false;
    int exitSelection = 0;
    bool settingsPopup = false;
    int startLevel = 0;
    bool skipLevelUp = false;
    int playTransitions = 0;
    int quits = 0;
    // Declared last so that the context and everything it points to are built before the menu and
    // destroyed after it.
    MenuState menu{&ctx};
};

// The menu drawn with DejaVu in both font slots into a 1200 x 1000 software canvas.
class MenuRenderTest : public MenuStateTest
{
protected:
    void SetUp() override
    {
        // A failed assert leaves SetUp early; the test body is then skipped, but TearDown still
        // runs.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        font.init(graphics_test::kDejaVuSans, 20);
        pixelFont.init(graphics_test::kDejaVuSans, 22);
        ctx.font = &font;
        ctx.pixelFont = &pixelFont;
        // The pixel helpers below have 1200 and 1000 written in, so a new canvas size must be
        // changed there as well.
        target = std::make_unique<graphics_test::SoftwareTarget>(1200, 1000);
        target->clear(0, 0, 0);
    }
    void TearDown() override
    {
        // Order matters: the canvas goes before SDL shuts down, and the fonts are closed before
        // TTF_Quit ends the library they belong to.
        target.reset();
        font.close();
        pixelFont.close();
        TTF_Quit();
        SDL_Quit();
    }
    // Scale 1 and a viewport equal to the canvas make menu coordinates the same as canvas pixels.
    void render() { menu.render(target->get(), 1.0f, SDL_Rect{0, 0, 1200, 1000}); }
    // Count of gold pixels (the first score row) in the canvas.
    int goldPixels() const
    {
        int n = 0;
        for (Uint32 p : target->pixels()) {
            // Blended glyph edges do not match, so the result depends on the text but is no
            // measure of its full area.
            if (p == graphics_test::rgba(255, 215, 0)) {
                ++n;
            }
        }
        return n;
    }

    // Pixels of exactly that colour in the canvas.
    int countPixels(Uint32 colour) const
    {
        int n = 0;
        for (Uint32 p : target->pixels()) {
            n += p == colour ? 1 : 0;
        }
        return n;
    }

    // Pixels that are not black inside the area (canvas pixels; the target is cleared to black).
    int inkIn(const SDL_Rect& area) const
    {
        const std::vector<Uint32> px = target->pixels();
        int n = 0;
        // The area is cut to the canvas, so it may hang over an edge: y = -10 with h = 30 counts
        // rows 0 to 19.
        for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, 1000); ++y) {
            for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, 1200); ++x) {
                // Pixels are stored row by row: x = 340, y = 2 is index 2 * 1200 + 340 = 2740.
                n += px[static_cast<std::size_t>(y * 1200 + x)] != graphics_test::rgba(0, 0, 0) ? 1 : 0;
            }
        }
        return n;
    }
    // Pixels of exactly that colour outside the area.
    int colourOutside(Uint32 colour, const SDL_Rect& area) const
    {
        const std::vector<Uint32> px = target->pixels();
        int n = 0;
        for (std::size_t i = 0; i < px.size(); ++i) {
            // Turns the index back into a point: 2740 gives x = 340, y = 2. SDL counts the
            // rectangle's right and bottom borders as outside.
            const SDL_Point p{static_cast<int>(i % 1200), static_cast<int>(i / 1200)};
            n += px[i] == colour && !SDL_PointInRect(&p, &area) ? 1 : 0;
        }
        return n;
    }

    Font font;
    Font pixelFont;
    std::unique_ptr<graphics_test::SoftwareTarget> target;
};

// A render fixture that collects the log lines containing `filter`, in a working directory of its
// own (its tests write asset files).
class MenuWarningsTest : public MenuRenderTest
{
protected:
    explicit MenuWarningsTest(std::string filterText) : filter(std::move(filterText)) {}
    void SetUp() override
    {
        MenuRenderTest::SetUp();
        // The current logger is remembered here so TearDown can put it back.
        SDL_LogGetOutputFunction(&previousLog, &previousData);
        // SDL takes a plain function pointer, so the lambda captures nothing and gets the fixture
        // through the data argument. While it is installed, lines that do not match the filter are
        // dropped and nothing is passed on to the previous logger.
        SDL_LogSetOutputFunction(
            [](void* data, int, SDL_LogPriority, const char* message) {
                auto* self = static_cast<MenuWarningsTest*>(data);
                if (std::string(message).find(self->filter) != std::string::npos) {
                    self->warnings.push_back(message);
                }
            },
            this);
    }
    void TearDown() override
    {
        // Restored first, because the installed logger points at this fixture and must not be
        // called once it is gone.
        SDL_LogSetOutputFunction(previousLog, previousData);
        menu.releaseTextures(); // before the renderer
        MenuRenderTest::TearDown();
    }

    // As a member it exists before SetUp and lasts until after TearDown, so the files a test
    // writes stay in place for the whole test.
    TempWorkDir workDir;
    std::string filter;
    std::vector<std::string> warnings;
    SDL_LogOutputFunction previousLog = nullptr;
    void* previousData = nullptr;
};
