/*
 * Draws the menu through DrawPass into an off-screen window that is much taller than the canvas,
 * and checks what lands inside and outside the canvas. SetUp points the menu's context and the
 * pass's targets at the fixture's own fields, so a test can change a field or the menu and then
 * call draw. One test reads pixels back to place the frame picture, the other looks at the
 * renderer's clip at the moment each text is drawn.
 */
#include "shell/DrawPass.h"

#include <string>
#include <vector>

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "app/CanvasLayout.h"
#include "app/LoadingSequence.h"
#include "app/StateContext.h"
#include "app/StateManager.h"
#include "game/Game.h"
#include "graphics/Font.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/SoftwareTarget.h"
#include "shell/PlayRecords.h"
#include "shell/ScreenFlags.h"
#include "shell/ShellEffects.h"
#include "states/MenuButtonGrid.h"
#include "states/MenuState.h"
#include "states/MenuStateFixture.h"
#include "support/SdlEvents.h"

namespace {

using graphics_test::rgba;

// The menu frame drawn by the draw pass into a tall window: the frame picture (opaque magenta
// here) and the menu's own content.
class DrawPassMenuTest : public ::testing::Test
{
protected:
    // The width limits the scale: 1080 / 1200 = 0.9, which makes the canvas 900 high and leaves
    // bands of (1920 - 900) / 2 = 510 pixels above and below it.
    static constexpr int kW = 1080;
    static constexpr int kH = 1920;

    // The order matters: the fonts need TTF_Init, and the frame texture needs the target's
    // renderer to exist.
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        target = std::make_unique<graphics_test::SoftwareTarget>(kW, kH);
        pixelFont.init(graphics_test::kDejaVuSans, 22);
        font.init(graphics_test::kDejaVuSans, 20);
        menuCtx.font = &font;
        menuCtx.pixelFont = &pixelFont;
        menuCtx.game = &game;
        menuCtx.stateManager = &manager;
        menuCtx.hoveredButton = &hovered;
        menuCtx.showExitPopup = &exitPopup;
        menuCtx.showSettingsPopup = &settingsPopup;
        menuCtx.showHelpOverlay = &helpShown;
        menuCtx.startLevel = &startLevel;
        menuCtx.missionText = &missionText;
        menuCtx.missionAlpha = &missionAlpha;
        menu = std::make_unique<MenuState>(&menuCtx);

        SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, 1200, 1000, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_FillRect(picture.get(), nullptr, SDL_MapRGBA(picture->format, 255, 0, 255, 255));
        // The texture gets its own copy of the pixels, so the surface may go at the end of SetUp.
        frame.reset(SDL_CreateTextureFromSurface(target->get(), picture.get()));
        // A plain pointer; frame stays the owner and has to live as long as anything draws from
        // slots.
        slots.mainScreen = frame.get();
        slots.mainScreenW = 1200;
        slots.mainScreenH = 1000;

        DrawTargets t;
        t.context = &menuCtx;
        t.renderer = target->get();
        t.slots = &slots;
        t.menuState = menu.get();
        t.effects = &effects;
        t.records = &records;
        t.flags = &flags;
        t.mainScreenRetried = &retried;
        // There is no other screen to hand out in these tests, so whatever state is asked for gets
        // null.
        t.screenFor = [](AppState) { return nullptr; };
        t.debugEnabled = [] { return false; };
        pass = std::make_unique<DrawPass>(std::move(t));
    }
    // Takes things down in reverse. The pass goes first as it points at the rest, and textures go
    // before the target because destroying an SDL renderer also frees its textures. The fonts
    // close while SDL_ttf is still running.
    void TearDown() override
    {
        pass.reset();
        menu->releaseTextures();
        menu.reset();
        frame.reset();
        target.reset();
        font.close();
        pixelFont.close();
        TTF_Quit();
        SDL_Quit();
    }

    void draw() { pass->draw(AppState::Menu, SDL_Rect{0, 0, kW, kH}, computeCanvasScale(kW, kH)); }

    std::unique_ptr<graphics_test::SoftwareTarget> target;
    Font pixelFont;
    Font font;
    Game game;
    StateManager manager{AppState::Menu};
    StateContext menuCtx;
    int hovered = -1;
    bool exitPopup = false;
    bool settingsPopup = false;
    bool helpShown = false;
    int startLevel = 0;
    std::string missionText;
    float missionAlpha = 0.0f;
    std::unique_ptr<MenuState> menu;
    TexturePtr frame;
    TextureSlots slots;
    ShellEffects effects;
    PlayRecords records;
    ScreenFlags flags;
    bool retried = true;
    std::unique_ptr<DrawPass> pass;
};

TEST_F(DrawPassMenuTest, TheFramePictureFitsTheCanvasOfATallWindow)
{
    draw();
    const SDL_Rect canvas = canvasPixelRect(kW, kH); // 1080 x 900 from y 510
    const Uint32 magenta = rgba(255, 0, 255);
    // The points lie just inside the edges. On the far side the last pixel is x + w - 1, so w - 2
    // is one pixel in: 1078 for a width of 1080. A picture scaled to cover the window would have
    // its corners cut off and fail here.
    for (const SDL_Point corner :
         {SDL_Point{canvas.x + 1, canvas.y + 1}, SDL_Point{canvas.x + canvas.w - 2, canvas.y + 1},
          SDL_Point{canvas.x + 1, canvas.y + canvas.h - 2},
          SDL_Point{canvas.x + canvas.w - 2, canvas.y + canvas.h - 2}}) {
        SCOPED_TRACE(std::to_string(corner.x) + "," + std::to_string(corner.y));
        EXPECT_EQ(target->pixel(corner.x, corner.y), magenta) << "the frame's corners are on screen";
    }
    // Two points above the canvas, at y 507 and 100, and two below it, at 1412 and 1900; the near
    // ones catch a frame that spills over by a few pixels.
    for (const SDL_Point band : {SDL_Point{540, canvas.y - 3}, SDL_Point{540, 100},
                                 SDL_Point{540, canvas.y + canvas.h + 2}, SDL_Point{20, kH - 20}}) {
        SCOPED_TRACE(std::to_string(band.x) + "," + std::to_string(band.y));
        EXPECT_NE(target->pixel(band.x, band.y), magenta) << "no frame in the bands beside the canvas";
    }
}

TEST_F(DrawPassMenuTest, TheMenuIsClippedToTheCanvas)
{
    const SDL_Rect canvas = canvasPixelRect(kW, kH);
    std::vector<std::string> unclipped;
    // The fonts call this for each text they draw, so it sees the clip in force at that moment. It
    // refers to locals of this test, so nothing may draw with these fonts once the test body has
    // ended.
    const auto check = [&](const std::string& text, const SDL_FRect&) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(target->get(), &clip);
        float scale = 1.0f;
        // At scale 0.9 a clip from y 510 reads back as about 566, and 566 * 0.9 = 509.4, hence the
        // tolerance of one pixel. The x side is not compared, as the canvas fills the window's
        // width.
        SDL_RenderGetScale(target->get(), &scale, nullptr);
        // The clip reads back in units of the current scale.
        const bool canvasClip = SDL_RenderIsClipEnabled(target->get()) &&
                                std::abs(static_cast<float>(clip.y) * scale - static_cast<float>(canvas.y)) <= 1.0f &&
                                std::abs(static_cast<float>(clip.h) * scale - static_cast<float>(canvas.h)) <= 1.0f;
        if (!canvasClip) {
            unclipped.push_back(text);
        }
    };
    font.setDrawObserver(check);
    pixelFont.setDrawObserver(check);
    // A panel open: the title block and the score table slide up out of the canvas.
    fields(*menu).selectedButton = static_cast<int>(MenuAction::OPTIONS);
    // Return activates the button selected above, and the update then gives the slide time to move
    // before the single draw.
    menu->handleEvent(keyDown(SDL_SCANCODE_RETURN));
    menu->update(1000.0);
    draw();
    EXPECT_TRUE(unclipped.empty()) << unclipped.size() << " texts drawn without the canvas clip, e.g. "
                                   << (unclipped.empty() ? "" : unclipped.front());
    EXPECT_FALSE(SDL_RenderIsClipEnabled(target->get())) << "the overlays are not clipped";
}

} // namespace
