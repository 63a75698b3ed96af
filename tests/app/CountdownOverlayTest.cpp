/*
 * Draws the countdown overlay into software targets and checks where its texts land, using the
 * rectangles the font reports instead of reading pixels. The fixture's draw() empties the
 * recording, runs the overlay once and returns what was recorded. One test keeps the texts inside
 * the well at the canvas's own size; the other takes that size as the reference for differently
 * shaped windows.
 */
#include "app/CountdownOverlay.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CanvasLayout.h"
#include "app/StateFade.h"
#include "graphics/Font.h"
#include "graphics/GraphicsTestSupport.h"

namespace {

struct Drawn
{
    std::string text;
    SDL_FRect rect;
};

// In canvas units: centred on x = 600, the well spans 410 to 790.
constexpr float kWellWidth = 380.0f;
const std::string kLongMission = "Emergency corridor: comms unstable, proceed blind.";

// The countdown and the briefing drawn into windows of several shapes, with every text recorded
// in output pixels.
class CountdownOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        font.init(graphics_test::kDejaVuSans, 22);
        font.setDrawObserver([this](const std::string& text, const SDL_FRect& r) { drawn.push_back({text, r}); });
    }
    void TearDown() override
    {
        // The font has to be closed while SDL_ttf is still running, so the order is the reverse of
        // SetUp.
        font.close();
        TTF_Quit();
        SDL_Quit();
    }

    std::vector<Drawn> draw(int w, int h, const Countdown& countdown, const std::string& mission)
    {
        // The observer only appends, so texts of an earlier call would otherwise be counted again.
        drawn.clear();
        graphics_test::SoftwareTarget target(w, h);
        drawCountdownOverlay(target.get(), &font, w, h, countdown, mission, 1.0f, kWellWidth);
        float sx = 0.0f;
        float sy = 0.0f;
        SDL_RenderGetScale(target.get(), &sx, &sy);
        SDL_Rect view{};
        SDL_RenderGetViewport(target.get(), &view);
        // The overlay may change scale and viewport while drawing, but has to put both back for
        // whatever is drawn next.
        EXPECT_EQ(sx, 1.0f) << "scale 1 afterwards";
        EXPECT_EQ(view.w, w) << "the whole window afterwards";
        return drawn;
    }

    static Countdown briefing(bool waiting)
    {
        Countdown c;
        c.kind = CountdownKind::ChallengeBriefing;
        c.waitingForSpace = waiting;
        // Three-digit numbers make the level and asteroid lines wide, which puts the fit to the
        // test.
        c.levelShown = 100;
        c.asteroidCountShown = 100;
        return c;
    }

    Font font;
    std::vector<Drawn> drawn;
};

TEST_F(CountdownOverlayTest, EveryLineFitsTheWellAt1200x1000)
{
    Countdown plain;
    for (int index = 0; index < 4; ++index) {
        plain.labelIndex = index;
        for (const Drawn& d : draw(1200, 1000, plain, "")) {
            SCOPED_TRACE(d.text);
            EXPECT_GE(d.rect.x, 600.0f - kWellWidth / 2);
            EXPECT_LE(d.rect.x + d.rect.w, 600.0f + kWellWidth / 2);
        }
    }
    for (const bool waiting : {true, false}) {
        const std::vector<Drawn> texts = draw(1200, 1000, briefing(waiting), kLongMission);
        ASSERT_GE(texts.size(), 6u);
        int missionLines = 0;
        for (const Drawn& d : texts) {
            SCOPED_TRACE(d.text);
            // The briefing must also keep 10 units clear of either edge, so its texts stay within
            // 420 to 780.
            EXPECT_GE(d.rect.x, 600.0f - kWellWidth / 2 + 10);
            EXPECT_LE(d.rect.x + d.rect.w, 600.0f + kWellWidth / 2 - 10);
            // A text counts as a mission line if it is a piece of the mission; with line and
            // shadow recorded apart, four hits mean at least two lines.
            missionLines += kLongMission.find(d.text) != std::string::npos ? 1 : 0;
        }
        EXPECT_GE(missionLines, 4) << "the mission is wrapped (each line with its shadow)";
    }
}

TEST_F(CountdownOverlayTest, OtherWindowShapesShowTheCanvasPictureScaled)
{
    const Countdown shown = briefing(true);
    // At 1200 x 1000 the scale is 1 and the origin 0, so these rectangles are plain canvas
    // coordinates.
    const std::vector<Drawn> reference = draw(1200, 1000, shown, kLongMission);
    struct Shape
    {
        int w;
        int h;
    };
    for (const Shape shape : {Shape{1280, 720}, Shape{2560, 1440}, Shape{1080, 1920}, Shape{800, 600}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        const CanvasLayout canvas = computeCanvasLayout(shape.w, shape.h);
        const std::vector<Drawn> texts = draw(shape.w, shape.h, shown, kLongMission);
        // Texts are compared pairwise by index, so a differing count must stop the test here.
        ASSERT_EQ(texts.size(), reference.size());
        // Allows one output pixel, or one canvas unit where that is larger: 1.44 pixels at 2560 x
        // 1440.
        const float tolerance = std::max(1.0f, canvas.scale) + 0.01f;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i].text);
            EXPECT_EQ(texts[i].text, reference[i].text);
            // The canvas is placed in whole pixels, and the viewport reads back in whole units.
            EXPECT_NEAR(texts[i].rect.x, (canvas.originX + reference[i].rect.x) * canvas.scale, tolerance);
            EXPECT_NEAR(texts[i].rect.y, (canvas.originY + reference[i].rect.y) * canvas.scale, tolerance);
            // Sizes are only scaled and not shifted by the placement, so they must match almost
            // exactly.
            EXPECT_NEAR(texts[i].rect.w, reference[i].rect.w * canvas.scale, 0.01f);
            EXPECT_NEAR(texts[i].rect.h, reference[i].rect.h * canvas.scale, 0.01f);
            EXPECT_LE(texts[i].rect.y + texts[i].rect.h, static_cast<float>(shape.h)) << "inside the window";
        }
    }
}

} // namespace
