/*
 * Drives the menu's ABOUT panel through its keys, its exchange with the other panels, and the
 * loading, drawing and release of its logo. Opening or closing a panel sets its direction at once
 * (1 in, -1 out), while its progress moves only as time passes. So the tests read direction right
 * after an action and look at progress or pixels after settle or update. The logo tests also need
 * render, because that is where the image is loaded.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL_image.h>

#include "states/MenuStateFixture.h"

namespace {

TEST_F(MenuStateTest, ArrowInAboutClosesItAndMovesTheSelection)
{
    menu.openAboutPanel(false);
    settle();
    // Set after the opening, so the count starts from 7 whatever the opening does to the
    // selection.
    fields(menu).selectedButton = 7;
    press(SDL_SCANCODE_RIGHT);
    // One key press does both jobs: the panel starts to leave and the selection goes from 7 to 8.
    EXPECT_EQ(fields(menu).aboutPanel.direction, -1);
    EXPECT_EQ(fields(menu).selectedButton, 8);
}

TEST_F(MenuStateTest, AboutPanelKeys)
{
    struct Row
    {
        const char* name;
        SDL_Scancode key;
        bool closes;
        int selectedAfter; // from button 7
    };
    const Row rows[] = {
        {"ENTER closes", SDL_SCANCODE_RETURN, true, 7},
        {"ESC closes", SDL_SCANCODE_ESCAPE, true, 7},
        {"SPACE closes", SDL_SCANCODE_SPACE, true, 7},
        {"keypad ENTER closes", SDL_SCANCODE_KP_ENTER, true, 7},
        {"LEFT closes and moves the main row", SDL_SCANCODE_LEFT, true, 6},
        {"UP too", SDL_SCANCODE_UP, true, 6},
        {"DOWN too", SDL_SCANCODE_DOWN, true, 8},
        {"any other key is consumed", SDL_SCANCODE_A, false, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one menu. A new panel drops the direction and progress the previous row
        // left behind, such as a close that has only begun.
        fields(menu).aboutPanel = MenuPanel(360.0);
        menu.openAboutPanel(false);
        settle();
        fields(menu).selectedButton = 7;
        press(row.key);
        // Compares two booleans, so the row for A also proves that the panel is not closing.
        EXPECT_EQ(fields(menu).aboutPanel.direction == -1, row.closes);
        EXPECT_EQ(fields(menu).selectedButton, row.selectedAfter);
        // Matters most for ESC, which must close ABOUT without also raising the exit prompt.
        EXPECT_FALSE(exitPopup);
    }
}

TEST_F(MenuStateTest, MouseOpenersCloseTheOtherPanels)
{
    menu.openExitPanel();
    menu.openHelpPanel(false);
    settle();
    // EXIT was already sent away when HELP opened and has had time to slide out; HELP starts to
    // leave only with this call.
    menu.openAboutPanel(false);
    EXPECT_EQ(fields(menu).exitPanel.direction, -1);
    EXPECT_EQ(fields(menu).helpPanel.direction, -1);
    EXPECT_FALSE(exitPopup);
    settle();
    EXPECT_TRUE(fields(menu).aboutPanel.idle());
    menu.openHelpPanel(false);
    EXPECT_EQ(fields(menu).aboutPanel.direction, -1);
    EXPECT_EQ(fields(menu).helpPanel.direction, 1);
}

TEST_F(MenuStateTest, OnePanelShowsAtATimeWhateverOpensIt)
{
    using Opener = std::function<void(MenuState&)>;
    const Opener exitClick = [](MenuState& m) { m.openExitPanel(); };
    const Opener helpClick = [](MenuState& m) { m.openHelpPanel(true); };
    const Opener aboutClick = [](MenuState& m) { m.openAboutPanel(true); };
    const Opener coopClick = [](MenuState& m) { m.setCoopPanelOpen(true, true); };
    const Opener optionsKey = [](MenuState& m) { m.openPanel(MenuPanelId::Options); };
    struct Row
    {
        const char* name;
        Opener first;
        MenuPanelId firstId;
        bool firstSettles; // fully open, or still sliding in, when the second opens
        Opener second;
        MenuPanelId secondId;
    };
    const Row rows[] = {
        {"ABOUT open, EXIT clicked", aboutClick, MenuPanelId::About, true, exitClick, MenuPanelId::Exit},
        {"EXIT open, HELP clicked", exitClick, MenuPanelId::Exit, true, helpClick, MenuPanelId::Help},
        {"CO-OP open, HELP clicked", coopClick, MenuPanelId::Coop, true, helpClick, MenuPanelId::Help},
        {"HELP sliding in, ABOUT clicked", helpClick, MenuPanelId::Help, false, aboutClick, MenuPanelId::About},
        {"OPTIONS open, CO-OP clicked", optionsKey, MenuPanelId::Options, true, coopClick, MenuPanelId::Coop},
        {"EXIT sliding in, CO-OP clicked", exitClick, MenuPanelId::Exit, false, coopClick, MenuPanelId::Coop},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new menu per row keeps panel positions from carrying over. exitPopup lives outside the
        // menu and does carry over: the first row ends with it true, and the second must bring it
        // back to false.
        MenuState fresh(&ctx);
        row.first(fresh);
        // 1000 is enough to finish the slide, while 100 leaves the first panel part of the way in.
        fresh.update(row.firstSettles ? 1000.0 : 100.0);
        row.second(fresh);
        // Read before any further update, so the turn must come from the second opening itself.
        EXPECT_EQ(fresh.panel(row.firstId).direction, -1) << "the first one leaves";
        fresh.update(1000.0);
        // Checks all the panels, not just the pair in the row. A first panel caught halfway must
        // also get back to 0. The cast relies on the ids running from 0 without gaps.
        for (std::size_t i = 0; i < kMenuPanelCount; ++i) {
            const auto id = static_cast<MenuPanelId>(i);
            EXPECT_EQ(fresh.panel(id).progress > 0.0, id == row.secondId) << "panel " << i;
        }
        EXPECT_EQ(exitPopup, row.secondId == MenuPanelId::Exit);
    }
}

// Collects the warnings about the ABOUT logo.
class MenuAboutLogoTest : public MenuWarningsTest
{
protected:
    MenuAboutLogoTest() : MenuWarningsTest("ABOUT logo") {}
    void openAbout()
    {
        menu.openAboutPanel(false);
        settle();
    }
    void closeAbout()
    {
        // The key only starts the close; settle has to finish it before the render below can draw
        // a frame without the panel.
        press(SDL_SCANCODE_ESCAPE);
        settle();
        render(); // the hidden panel's frame
    }
};

TEST_F(MenuAboutLogoTest, AMissingLogoIsTriedOncePerOpening)
{
    openAbout();
    // Five frames must give one warning, so the failed load has to be remembered between frames
    // rather than repeated in each.
    for (int i = 0; i < 5; ++i) {
        render();
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("MenuState: ABOUT logo IMG_Load failed (assets/images/halvix_logo.png): "),
              std::string::npos)
        << warnings[0];
    EXPECT_FALSE(fields(menu).aboutLogoTex);
    closeAbout();
    openAbout();
    render();
    render();
    EXPECT_EQ(warnings.size(), 2u) << "the next opening tries again";
}

TEST_F(MenuAboutLogoTest, TheLogoIsDrawnAboveTheVersionLine)
{
    // The path is relative to the working directory and must match the one in the warning text
    // above. The file has to exist before the first render with the panel open.
    std::filesystem::create_directories("assets/images");
    // Twice the drawn size in both directions, so the test also covers scaling: 832 x 320 is kept
    // as the texture size but drawn as 416 x 160.
    SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, 832, 320, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(image);
    // With a single flat colour, scaling cannot change the pixels inside the logo, so exact
    // comparison works.
    SDL_FillRect(image.get(), nullptr, SDL_MapRGBA(image->format, 10, 200, 30, 255));
    ASSERT_EQ(IMG_SavePNG(image.get(), "assets/images/halvix_logo.png"), 0) << SDL_GetError();

    openAbout();
    render();
    EXPECT_TRUE(warnings.empty());
    ASSERT_TRUE(fields(menu).aboutLogoTex);
    EXPECT_EQ(fields(menu).aboutLogoW, 832);
    EXPECT_EQ(fields(menu).aboutLogoH, 320);
    // 416 wide, 160 high, centred on y = 240 + 160 = 400 of the open panel: x 392..808, y 320..480.
    const Uint32 green = graphics_test::rgba(10, 200, 30);
    // The first two probes lie just inside opposite corners. The other two lie 2 pixels left of x
    // 392 and 2 below y 480, so a logo drawn too large or shifted fails.
    EXPECT_EQ(target->pixel(393, 321), green);
    EXPECT_EQ(target->pixel(807, 479), green);
    EXPECT_NE(target->pixel(390, 400), green);
    EXPECT_NE(target->pixel(600, 482), green);
    // The version line starts 12 below the logo.
    EXPECT_GT(countPixels(graphics_test::rgba(215, 220, 240)), 20);

    // Leaving the menu drops the texture; the next draw loads it again.
    menu.onExit();
    EXPECT_FALSE(fields(menu).aboutLogoTex);
    // No new opening is needed here: the panel is still open after onExit, so drawing alone brings
    // the texture back.
    render();
    EXPECT_TRUE(fields(menu).aboutLogoTex);
}

} // namespace
