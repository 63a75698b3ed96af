/*
 * Draws the pause screen and the exit confirmation over the finished frame. Each has a render
 * function, which does nothing without a renderer, switches to output pixels for the length of the
 * call and builds the painters, and a draw function, which holds the actual drawing and works in
 * whatever coordinates are current. Both begin by dimming the whole output, so they must come
 * after everything they are meant to cover.
 */
#include "view/PauseOverlay.h"

#include <algorithm>

#include <SDL.h>

#include "graphics/RenderTargetScope.h"
#include "graphics/Renderer.h"
#include "graphics/SDLRendererImpl.h"
#include "view/DrawPrimitives.h"
#include "view/ExitDialogLayout.h"
#include "view/TextPainter.h"

namespace {

using viewdraw::fill;
using viewdraw::outline;

// The sum is made as an int and capped before it is narrowed, so 250 + 35 gives 255 instead of
// wrapping to 29. There is no lower bound, so d must not take v below 0.
Uint8 plus(Uint8 v, int d)
{
    return static_cast<Uint8>(std::min(255, v + d));
}

// Output-pixel drawing over whatever viewport and scale the caller has: blending on, the whole
// output at scale 1; the caller's blend mode, viewport and scale come back on destruction.
class OutputPixels
{
public:
    explicit OutputPixels(SDL_Renderer* renderer) : renderer_(renderer), view_(renderer)
    {
        // The caller's blend mode has to be read before it is replaced below, since the destructor
        // puts back this value.
        SDL_GetRenderDrawBlendMode(renderer_, &blend_);
        view_.useWholeOutput();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    // The body runs before the members are destroyed, so the blend mode is restored first and
    // view_ ends after it.
    ~OutputPixels() { SDL_SetRenderDrawBlendMode(renderer_, blend_); }
    // A copy would restore the caller's state a second time, possibly in the middle of other
    // drawing.
    OutputPixels(const OutputPixels&) = delete;
    OutputPixels& operator=(const OutputPixels&) = delete;

private:
    SDL_Renderer* renderer_;
    RenderTargetScope view_;
    SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
};

} // namespace

namespace GameRenderer {

void drawPauseOverlay(renderer::Renderer& draw, TextPainter& text, float outW, float outH, float uiScale,
                      bool showResumeHint)
{
    const float u = uiScale;
    // Dimming comes before the scale check, so the output is darkened even when no text can be
    // sized.
    fill(draw, 0, 0, outW, outH, {0, 0, 0, 180});
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    if (!(u > 0.0f)) {
        return;
    }
    int w1 = 0, h1 = 0;
    text.measure("PAUSED", 2 * u, &w1, &h1);
    // Title and hint share the base (outH - h1) / 2. With outH 1080, h1 60 and u 1 the base is
    // 510, the title starts at 490 and the hint at 550.
    text.draw((outW - w1) / 2, (outH - h1) / 2 - 20 * u, "PAUSED", 2 * u, {255, 255, 255, 255});
    if (showResumeHint) {
        int w2 = 0;
        text.measure("Press P to resume", 0.8f * u, &w2, nullptr);
        // Placed from the title's height, like the title.
        text.draw((outW - w2) / 2, (outH - h1) / 2 + 40 * u, "Press P to resume", 0.8f * u, {200, 200, 220, 255});
    }
}

void drawExitConfirm(renderer::Renderer& draw, TextPainter& text, float outW, float outH, float uiScale, int selection)
{
    // Offsets below are multiplied by the layout's own s and not by uiScale, so the decoration
    // keeps its proportion to the layout's rectangles.
    const ExitDialogLayout l = computeExitDialogLayout(outW, outH, uiScale);
    const float s = l.s;
    const SDL_FRect p{l.x, l.y, l.w, l.h};
    const SDL_FRect yes{l.yesX, l.buttonY, l.buttonW, l.buttonH};
    const SDL_FRect no{l.noX, l.buttonY, l.buttonW, l.buttonH};

    fill(draw, 0, 0, outW, outH, {2, 4, 12, 210});
    // Drawn before the body, which then hides all but a strip 18 * s wide at the right and one 20
    // * s high at the bottom.
    fill(draw, p.x + 14 * s, p.y + 16 * s, p.w + 4 * s, p.h + 4 * s, {0, 0, 0, 140});
    const SDL_Color body[] = {{7, 10, 22, 255}, {12, 22, 40, 255}, {18, 32, 56, 255}};
    // Insets and body colours pair up by index, and the loop count must match both. Each later
    // fill is smaller than the one before, which leaves a border of 6 * s of the earlier colour.
    const float insets[] = {0.0f, 6 * s, 12 * s};
    for (int i = 0; i < 3; ++i) {
        const float d = insets[i];
        fill(draw, p.x + d, p.y + d, p.w - 2 * d, p.h - 2 * d, body[i]);
    }
    outline(draw, p.x, p.y, p.w, p.h, {60, 90, 150, 255});
    outline(draw, p.x + 10 * s, p.y + 10 * s, p.w - 20 * s, p.h - 20 * s, {24, 45, 84, 255});

    const float cx = p.x + l.pad;
    const float cw = p.w - 2 * l.pad;
    // Title, rule and message flow downwards from here by measured text heights. The hint and the
    // buttons hang from l.buttonY instead, so a taller font narrows the gap between the two
    // groups.
    const float titleY = p.y + 0.6f * l.pad;
    int titleH = 0;
    text.measure("EXIT GAME?", 2 * s, nullptr, &titleH);
    text.draw(cx, titleY, "EXIT GAME?", 2 * s, {255, 224, 130, 255});

    const float ruleY = titleY + titleH + 18 * s;
    fill(draw, cx, ruleY, cw, 2 * s, {32, 64, 110, 210});

    const SDL_Color message{210, 226, 245, 255};
    const float y1 = ruleY + 26 * s;
    int line1H = 0;
    text.measure("Are you sure you want to quit?", 1.05f * s, nullptr, &line1H);
    text.draw(cx, y1, "Are you sure you want to quit?", 1.05f * s, message);
    text.draw(cx, y1 + 10 * s + line1H, "Current progress will be lost.", 1.05f * s, message);

    // The space after the last escape is needed: a hex escape swallows any hex digits that follow,
    // and the E of Esc is one.
    const char* hint = "Enter confirms \xE2\x80\xA2 Esc returns";
    int hintW = 0, hintH = 0;
    text.measure(hint, 0.9f * s, &hintW, &hintH);
    text.draw(p.x + (p.w - hintW) / 2, l.buttonY - hintH - 14 * s, hint, 0.9f * s, {150, 170, 205, 255});

    // The order inside is shadow, face, top strip, border, glow and label, as later parts overlap
    // earlier ones.
    auto drawDialogButton = [&](int index, const SDL_FRect& rect, SDL_Color accent, const char* label) {
        const bool selected = selection == index;
        // A selected YES has its red raised from 190 to 225, and the strip on its top edge goes to
        // 245.
        const int lift = selected ? 35 : 0;
        const SDL_Color fillColour{plus(accent.r, lift), plus(accent.g, lift), plus(accent.b, lift), accent.a};
        const SDL_Color top{plus(fillColour.r, 20), plus(fillColour.g, 20), plus(fillColour.b, 20), 255};
        const SDL_Color border = selected ? SDL_Color{255, 225, 150, 255} : SDL_Color{90, 120, 170, 255};

        fill(draw, rect.x + 6 * s, rect.y + 8 * s, rect.w, rect.h, {0, 0, 0, 110});
        fill(draw, rect.x, rect.y, rect.w, rect.h, fillColour);
        fill(draw, rect.x, rect.y, rect.w, 6 * s, top);
        outline(draw, rect.x, rect.y, rect.w, rect.h, border);
        if (selected) {
            outline(draw, rect.x - 6 * s, rect.y - 6 * s, rect.w + 12 * s, rect.h + 12 * s, {255, 230, 160, 90});
        }
        int w = 0, h = 0;
        text.measure(label, 1.35f * s, &w, &h);
        text.draw(rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, label, 1.35f * s,
                  selected ? SDL_Color{255, 255, 255, 255} : SDL_Color{235, 238, 250, 255});
    };
    // The indices are the values selection is compared with, so they must agree with whoever sets
    // it.
    drawDialogButton(0, yes, {190, 70, 70, 255}, "YES");
    drawDialogButton(1, no, {70, 115, 190, 255}, "NO");
}

void renderPauseOverlay(SDL_Renderer* renderer, Font* font, float outW, float outH, float uiScale, bool showResumeHint)
{
    if (!renderer) {
        return;
    }
    // Declared first and therefore destroyed last: the caller's state returns only after both
    // painters are gone.
    OutputPixels frame(renderer);
    renderer::SDLRendererImpl draw(renderer);
    FontTextPainter text(font, renderer);
    drawPauseOverlay(draw, text, outW, outH, uiScale, showResumeHint);
}

void renderExitConfirm(SDL_Renderer* renderer, Font* font, float outW, float outH, float uiScale, int selection)
{
    if (!renderer) {
        return;
    }
    // Must precede the drawing, since the outW and outH used for it are in output pixels.
    OutputPixels frame(renderer);
    renderer::SDLRendererImpl draw(renderer);
    FontTextPainter text(font, renderer);
    drawExitConfirm(draw, text, outW, outH, uiScale, selection);
}

} // namespace GameRenderer
