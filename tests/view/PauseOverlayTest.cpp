/*
 * Checks the exit dialog and the pause overlay in two ways. The draw functions run against
 * RecordingRenderer and FakeTextPainter, so rectangles, colours, texts and their order can be
 * compared with the layout that also serves clicks. The render functions then run on a real
 * software renderer with a real font, to show that the caller's renderer state comes back and that
 * the dimming covers the whole output.
 */
#include "view/PauseOverlay.h"

#include <memory>

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/SoftwareTarget.h"
#include "support/RendererViewState.h"
#include "view/ExitDialogLayout.h"
#include "view/FakeTextPainter.h"
#include "view/RecordingRenderer.h"

namespace {

using Kind = RecordingRenderer::Kind;

// Compares floats exactly, so a drawn rectangle matches only if drawing and layout arrive at the
// very same values.
bool sameRect(const SDL_FRect& r, float x, float y, float w, float h)
{
    return r.x == x && r.y == y && r.w == w && r.h == h;
}

bool sameColor(SDL_Color a, SDL_Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The drawn dialog where its clicks are laid out.
TEST(ExitConfirmDrawTest, DrawnWhereTheClickLayoutIs)
{
    struct Row
    {
        float outW, outH, scale;
        SDL_FRect panel;
    };
    // The panel is 740 by 380 times the scale, centred: (1920 - 740) / 2 = 590 and (1080 - 380) /
    // 2 = 350. At 0.8 it is 592 by 304, which puts it at 344, 208 in a 1280 by 720 output.
    const Row rows[] = {
        {1920, 1080, 1.0f, {590, 350, 740, 380}},
        // Below 0.8 the dialog is that of 0.8.
        {1280, 720, 0.5f, {344, 208, 592, 304}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scale);
        RecordingRenderer draw;
        FakeTextPainter text;
        GameRenderer::drawExitConfirm(draw, text, r.outW, r.outH, r.scale, 1);
        const ExitDialogLayout l = computeExitDialogLayout(r.outW, r.outH, r.scale);
        // The dialog makes other fills too, so each flag asks only whether some fill matches,
        // wherever it comes in the log.
        bool body = false, yes = false, no = false;
        for (const auto& op : draw.ops) {
            if (op.kind != Kind::Fill) {
                continue;
            }
            // The body must match in colour as well as in place; for the buttons the place is
            // enough here, as their colours depend on the selection.
            body = body || (sameRect(op.rect, r.panel.x, r.panel.y, r.panel.w, r.panel.h) &&
                            sameColor(op.color, {7, 10, 22, 255}));
            yes = yes || sameRect(op.rect, l.yesX, l.buttonY, l.buttonW, l.buttonH);
            no = no || sameRect(op.rect, l.noX, l.buttonY, l.buttonW, l.buttonH);
        }
        EXPECT_TRUE(body);
        EXPECT_TRUE(yes);
        EXPECT_TRUE(no);
    }
}

// The button fills of a dialog: YES first, then NO, each body fill at the button's rectangle.
struct ButtonLook
{
    SDL_Color fill{};
    SDL_Color border{};
    bool ring = false;
    SDL_Color label{};
};

// Gathers a button's look from the log by matching rectangles. A later op at the same rectangle
// replaces an earlier one, as it would on screen. What is not found keeps its zero colour, which
// equals none of the opaque colours the test expects.
ButtonLook lookOf(const RecordingRenderer& draw, const FakeTextPainter& text, const SDL_FRect& button,
                  const char* label)
{
    ButtonLook look;
    for (const auto& op : draw.ops) {
        if (op.kind == Kind::Fill && sameRect(op.rect, button.x, button.y, button.w, button.h)) {
            look.fill = op.color;
        }
        if (op.kind == Kind::Outline && sameRect(op.rect, button.x, button.y, button.w, button.h)) {
            look.border = op.color;
        }
        // The selection ring lies 6 units outside the button on each side, hence 12 more in width
        // and height.
        if (op.kind == Kind::Outline && sameRect(op.rect, button.x - 6, button.y - 6, button.w + 12, button.h + 12)) {
            look.ring = true;
        }
    }
    if (const auto* t = text.find(label)) {
        look.label = t->color;
    }
    return look;
}

TEST(ExitConfirmDrawTest, SelectionHighlightsOneButton)
{
    const SDL_Color gold{255, 225, 150, 255};
    const SDL_Color plain{90, 120, 170, 255};
    struct Row
    {
        const char* name;
        int selection;
        SDL_Color yesFill, noFill;
        bool yesSelected, noSelected;
    };
    // Selection 0 is YES and 1 is NO. 7 matches neither button, and then both must keep their
    // unselected look.
    const Row rows[] = {
        {"NO preselected", 1, {190, 70, 70, 255}, {105, 150, 225, 255}, false, true},
        {"YES", 0, {225, 105, 105, 255}, {70, 115, 190, 255}, true, false},
        {"neither", 7, {190, 70, 70, 255}, {70, 115, 190, 255}, false, false},
    };
    const ExitDialogLayout l = computeExitDialogLayout(1920, 1080, 1.0f);
    const SDL_FRect yesRect{l.yesX, l.buttonY, l.buttonW, l.buttonH};
    const SDL_FRect noRect{l.noX, l.buttonY, l.buttonW, l.buttonH};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RecordingRenderer draw;
        FakeTextPainter text;
        GameRenderer::drawExitConfirm(draw, text, 1920, 1080, 1.0f, r.selection);
        const ButtonLook yes = lookOf(draw, text, yesRect, "YES");
        const ButtonLook no = lookOf(draw, text, noRect, "NO");
        EXPECT_TRUE(sameColor(yes.fill, r.yesFill));
        EXPECT_TRUE(sameColor(no.fill, r.noFill));
        // Both buttons share the gold and plain borders, whereas each has its own pair of fill
        // colours, listed in the rows.
        EXPECT_TRUE(sameColor(yes.border, r.yesSelected ? gold : plain));
        EXPECT_TRUE(sameColor(no.border, r.noSelected ? gold : plain));
        EXPECT_EQ(yes.ring, r.yesSelected);
        EXPECT_EQ(no.ring, r.noSelected);
        EXPECT_TRUE(sameColor(no.label, r.noSelected ? SDL_Color{255, 255, 255, 255} : SDL_Color{235, 238, 250, 255}));
    }
}

TEST(ExitConfirmDrawTest, TextsAndRule)
{
    RecordingRenderer draw;
    FakeTextPainter text;
    GameRenderer::drawExitConfirm(draw, text, 1920, 1080, 1.0f, 1);
    // The list is in drawing order, and the hint is picked out below as the fourth entry, so a
    // text added before it shifts that index.
    const std::vector<std::string> expected{"EXIT GAME?",
                                            "Are you sure you want to quit?",
                                            "Current progress will be lost.",
                                            "Enter confirms \xE2\x80\xA2 Esc returns",
                                            "YES",
                                            "NO"};
    EXPECT_EQ(text.texts(), expected);
    const auto* title = text.find("EXIT GAME?");
    // 44 units in from the panel's left edge at 590, and 0.6 of that, 26.4, down from its top at
    // 350.
    EXPECT_FLOAT_EQ(title->x, 634);
    EXPECT_FLOAT_EQ(title->y, 350 + 0.6f * 44);
    // The hint sits centred just above the buttons.
    const auto& hint = text.drawn[3];
    const int hintW = FakeTextPainter::widthOf(hint.text.c_str(), 0.9f);
    EXPECT_FLOAT_EQ(hint.x, 590 + (740 - hintW) / 2.0f);
    EXPECT_FLOAT_EQ(hint.y, 608 - FakeTextPainter::heightOf(0.9f) - 14);
    // First op dims the whole output.
    ASSERT_FALSE(draw.ops.empty());
    // Drawn any later, the dimming would darken the panel as well.
    EXPECT_TRUE(sameRect(draw.ops[0].rect, 0, 0, 1920, 1080));
    EXPECT_TRUE(sameColor(draw.ops[0].color, {2, 4, 12, 210}));
}

TEST(PauseOverlayDrawTest, HintOnlyWhereItApplies)
{
    struct Row
    {
        const char* name;
        float scale;
        bool hint;
        std::size_t texts;
    };
    const Row rows[] = {
        {"single board", 1.0f, true, 2},
        {"network co-op", 1.0f, false, 1},
        // A scale of 0 or less draws only the dimming fill.
        {"zero scale", 0.0f, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RecordingRenderer draw;
        FakeTextPainter text;
        GameRenderer::drawPauseOverlay(draw, text, 1600, 900, r.scale, r.hint);
        // One op only: the pause overlay has no panel behind its text.
        ASSERT_EQ(draw.ops.size(), 1u);
        EXPECT_TRUE(sameRect(draw.ops[0].rect, 0, 0, 1600, 900));
        EXPECT_TRUE(sameColor(draw.ops[0].color, {0, 0, 0, 180}));
        ASSERT_EQ(text.drawn.size(), r.texts);
        if (r.texts > 0) {
            // By the fake font, PAUSED is 120 wide and 40 high at scale 2, so it sits at x 740 and
            // y 430 - 20 = 410.
            const int w1 = FakeTextPainter::widthOf("PAUSED", 2.0f);
            const int h1 = FakeTextPainter::heightOf(2.0f);
            EXPECT_FLOAT_EQ(text.drawn[0].x, (1600 - w1) / 2.0f);
            EXPECT_FLOAT_EQ(text.drawn[0].y, (900 - h1) / 2.0f - 20);
        }
        if (r.texts > 1) {
            EXPECT_EQ(text.drawn[1].text, "Press P to resume");
            // Measured from the height of PAUSED, not of the hint: 430 + 40 = 470, which leaves 20
            // units below the title's end at 450.
            EXPECT_FLOAT_EQ(text.drawn[1].y, (900 - FakeTextPainter::heightOf(2.0f)) / 2.0f + 40);
        }
    }
}

// The overlays on a real software renderer: the caller's viewport, scale and blend mode survive.
class OverlayRenderTest : public testing::Test
{
protected:
    // SDL video and SDL_ttf have to be up before the renderer and the font that rely on them. A
    // failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        target = std::make_unique<graphics_test::SoftwareTarget>(800, 600, SDL_PIXELFORMAT_RGBA8888);
        ASSERT_NE(target->get(), nullptr);
        font_.init("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 22);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the font closes while SDL_ttf is still running, and the renderer
        // goes before the video subsystem.
        font_.close();
        target.reset();
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Leaves the renderer at scale 1 with no viewport, so a test must compare the caller's state
    // before its first call.
    Uint32 pixel(int x, int y)
    {
        // Read back at scale 1 with no viewport so the coordinates are output pixels.
        SDL_RenderSetScale(target->get(), 1, 1);
        SDL_RenderSetViewport(target->get(), nullptr);
        return target->pixel(x, y);
    }

    std::unique_ptr<graphics_test::SoftwareTarget> target;
    Font font_;
};

TEST_F(OverlayRenderTest, StateIsRestoredAndTheWholeOutputIsCovered)
{
    struct Row
    {
        const char* name;
        bool dialog;
    };
    SDL_Renderer* sdl = target->get();
    for (const Row& r : {Row{"pause overlay", false}, Row{"exit dialog", true}}) {
        SCOPED_TRACE(r.name);
        // A white start makes any darkening visible. Scale and viewport are reset because the row
        // before leaves its own behind.
        SDL_SetRenderDrawColor(sdl, 255, 255, 255, 255);
        SDL_RenderSetScale(sdl, 1, 1);
        SDL_RenderSetViewport(sdl, nullptr);
        SDL_RenderClear(sdl);

        // A letterboxed canvas: viewport set at scale 1, then the canvas scale.
        const SDL_Rect viewport{40, 30, 720, 540};
        // SDL takes a viewport in units of the current scale; set after the 0.6 it would shrink to
        // 24, 18, 432 by 324 output pixels.
        SDL_RenderSetViewport(sdl, &viewport);
        SDL_RenderSetScale(sdl, 0.6f, 0.6f);
        // MOD is not SDL's default draw mode, so an overlay that merely reset the mode instead of
        // restoring it would be noticed.
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_MOD);
        const RendererViewState before = RendererViewState::of(sdl);

        if (r.dialog) {
            GameRenderer::renderExitConfirm(sdl, &font_, 800, 600, 0.6f, 1);
        } else {
            GameRenderer::renderPauseOverlay(sdl, &font_, 800, 600, 0.6f);
        }

        EXPECT_TRUE(sameViewState(before, RendererViewState::of(sdl)));
        SDL_RenderSetScale(sdl, 1, 1);
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(sdl, &blend);
        EXPECT_EQ(blend, SDL_BLENDMODE_MOD);

        // The dimming reaches the output's corner, outside the caller's viewport, and is blended.
        const Uint32 corner = pixel(2, 2);
        EXPECT_NE(corner, 0xFFFFFFFFu);
        // Alpha is the lowest byte in this format, so the shift leaves red, green and blue. Black
        // written without blending would give 0 for the pause overlay; blended at alpha 180 over
        // white it leaves a grey.
        EXPECT_NE(corner >> 8, 0u);
    }
}

} // namespace
