/*
 * Draws one frame and presents it: the background in window pixels, the state's content under the
 * render scale, then the overlays in window pixels again. Viewport, scale and clip belong to the
 * renderer and are shared by these steps, so their order is fixed and a step that changes them
 * restores them or relies on the next one setting them anew. Motion is kept apart in
 * advanceBackgrounds. For a window nobody sees, drawUnseen runs the content step alone, because
 * the screens do some of their per-frame work while drawing.
 */
#include "shell/DrawPass.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/CanvasLayout.h"
#include "app/CountdownOverlay.h"
#include "app/GameOverPanel.h"
#include "app/LoadingScreen.h"
#include "app/LoadingSequence.h"
#include "app/StateContext.h"
#include "app/StateFade.h"
#include "app/TraceLog.h"
#include "game/Game.h"
#include "graphics/AssetLoaderRef.h"
#include "graphics/TextureLoader.h"
#include "shell/GameOverScene.h"
#include "shell/LoadingDriver.h"
#include "shell/PlayRecords.h"
#include "shell/ScreenFlags.h"
#include "shell/ShellEffects.h"
#include "states/HelpOverlay.h"
#include "states/MenuState.h"
#include "states/PlayingState.h"
#include "states/State.h"
#include "view/BoardLayout.h"
#include "view/LevelBackground.h"
#include "view/SpaceWarp.h"
#include "view/Starfield.h"
#include "view/Starfield3D.h"

DrawPass::DrawPass(DrawTargets targets) : t_(std::move(targets)) {}

void DrawPass::draw(AppState state, const SDL_Rect& viewport, float scale)
{
    SDL_Renderer* r = t_.renderer;
    SDL_RenderSetViewport(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    drawBackground(state, viewport.w, viewport.h, scale);

    SDL_RenderSetViewport(r, &viewport);
    // The menu's screens keep to the canvas: what slides out of it (the score table and the title
    // while a panel opens) is not left standing in the bands beside it. Set at scale 1, in pixels.
    const bool clipToCanvas = state == AppState::Menu || state == AppState::Options || state == AppState::Profile ||
                              state == AppState::LevelSelector;
    if (clipToCanvas) {
        const SDL_Rect canvas = canvasPixelRect(viewport.w, viewport.h);
        SDL_RenderSetClipRect(r, &canvas);
    }
    // Must come after the clip: SDL multiplies a clip rectangle by the scale in force when it is
    // set, so at scale 1.5 a canvas 1200 pixels wide would be clipped at 1800.
    SDL_RenderSetScale(r, scale, scale);
    drawContent(state, viewport, scale);
    // The overlays fade the whole window, bands included, so the clip must be gone before they are
    // drawn.
    if (clipToCanvas) {
        SDL_RenderSetClipRect(r, nullptr);
    }
    drawOverlays(state, viewport);
    // Zero makes the first unseen frame after this one draw its content at once instead of waiting
    // out the interval.
    unseenDrawnAt_ = 0;
    const Uint64 beforePresent = SDL_GetPerformanceCounter();
    SDL_RenderPresent(r);
    lastPresentMs_ = static_cast<double>(SDL_GetPerformanceCounter() - beforePresent) * 1000.0 /
                     static_cast<double>(SDL_GetPerformanceFrequency());
    // The next frame draws its background before it sets a scale, so this frame has to end at 1.
    SDL_RenderSetScale(r, 1.0f, 1.0f);
}

void DrawPass::drawUnseen(AppState state, const SDL_Rect& viewport, float scale)
{
    // Nothing is presented here; without this the time of the last visible frame would be reported
    // again.
    lastPresentMs_ = 0.0;
    SDL_Renderer* r = t_.renderer;
    // The menu returns before the throttle below, so it gets its render on every unseen frame.
    if (state == AppState::Menu) {
        // Without a renderer the menu only services its network set-up.
        t_.menuState->render(nullptr, scale, viewport);
        return;
    }
    // A paused game has nothing for its view to start, and its pause look draws into a texture of
    // its own, which the clip does not reach.
    if (state == AppState::Playing && t_.context->game && t_.context->game->isPaused()) {
        return;
    }
    // Every draw call costs the GL driver time even when it fills nothing: the screens' other work
    // runs ten times a second (a play view's line-clear start waits at most that long).
    const Uint64 now = SDL_GetTicks64();
    // With a last draw at tick 5000, a call at 5016 returns here and one at 5100 draws, since 100
    // is not less than the interval.
    if (unseenDrawnAt_ != 0 && now - unseenDrawnAt_ < kUnseenDrawIntervalMs) {
        return;
    }
    unseenDrawnAt_ = now;
    // The clip goes on at scale 1, so that it stays one whole pixel.
    SDL_RenderSetScale(r, 1.0f, 1.0f);
    // SDL scales a viewport rectangle as it does a clip, so this too is set while the scale is 1.
    SDL_RenderSetViewport(r, &viewport);
    const SDL_Rect onePixel{0, 0, 1, 1};
    SDL_RenderSetClipRect(r, &onePixel);
    SDL_RenderSetScale(r, scale, scale);
    drawContent(state, viewport, scale);
    SDL_RenderSetScale(r, 1.0f, 1.0f);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    // The queued draws run now: nothing presents them.
    SDL_RenderFlush(r);
}

// The background of the frame, in window pixels.
void DrawPass::advanceBackgrounds(AppState state, double dt, int w, int h)
{
    // The star fields and the warp take seconds: a frame of 16 ms arrives as 0.016.
    const float dtSeconds = static_cast<float>(dt / 1000.0);
    if (state == AppState::Loading) {
        t_.context->starfield3D->update(dtSeconds);
        t_.context->starfield3D->resize(w, h);
    } else {
        // Runs in every state but Loading, so the flat field keeps moving even where
        // drawBackground shows something else, as in Menu.
        t_.context->starfield->update(dtSeconds, w, h);
    }
    if (state == AppState::Menu) {
        t_.effects->spaceWarp.resize(w, h);
        t_.effects->spaceWarp.update(dtSeconds);
    }
    // Gets dt in milliseconds, unlike the calls above.
    t_.effects->levelBackground->update(static_cast<float>(dt));
}

void DrawPass::drawBackground(AppState state, int w, int h, float scale)
{
    SDL_Renderer* r = t_.renderer;
    switch (state) {
    case AppState::Playing: {
        // The level is clamped because play can go past the last picture: anything above kMaxLevel
        // keeps showing that one. Without a game, level 0 is shown.
        t_.effects->levelBackground->setLevel(
            r, t_.context->game ? std::clamp(t_.context->game->level, 0, LevelBackground::kMaxLevel) : 0);
        // Under the well the picture would be painted over at once.
        const SDL_Rect well =
            wellCoverPixels(computeBoardLayout(static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight),
                                               scale, static_cast<float>(w), static_cast<float>(h)),
                            scale);
        // The hole is left out of the picture only when the view will paint the well opaquely and
        // the rectangle holds pixels. Otherwise null is passed and the whole picture is drawn, or
        // the well would show black.
        const bool covered = t_.playing && t_.playing->drawsOpaqueWell() && !SDL_RectEmpty(&well);
        t_.effects->levelBackground->render(r, w, h, static_cast<float>(t_.effects->elapsedTotal),
                                            covered ? &well : nullptr);
        break;
    }
    case AppState::Loading:
        t_.context->starfield3D->draw(r, 0.0f, 0.0f, 1.0f, false);
        break;
    case AppState::Menu:
        t_.effects->spaceWarp.draw(r, 1.0f);
        break;
    // Nothing is drawn for these two: the black of the clear in draw stays behind their screens.
    case AppState::Options:
    case AppState::LevelSelector:
        break;
    default:
        t_.context->starfield->draw(r);
        break;
    }
}

// Expects viewport and scale to be set already, as draw and drawUnseen both do. In the second case
// everything here runs under the one-pixel clip.
void DrawPass::drawContent(AppState state, const SDL_Rect& viewport, float scale)
{
    switch (state) {
    case AppState::Loading:
        drawLoading(viewport);
        break;
    case AppState::Menu:
        drawMenu(viewport, scale);
        break;
    case AppState::GameOver:
        drawGameOver(viewport, scale);
        break;
    default:
        // Video, the menu's screens and Playing (which picks the single-board or co-op view).
        if (State* screen = t_.screenFor(state)) {
            screen->render(t_.renderer, scale, viewport);
        }
        break;
    }
}

void DrawPass::drawLoading(const SDL_Rect& viewport)
{
    const CanvasLayout layout = computeCanvasLayout(viewport.w, viewport.h);
    const LoadingScreenModel model = t_.loading->screenModel(t_.debugEnabled());
    // The title is made from the whole list, the trace line from its last entry; back() needs the
    // list to be non-empty.
    if (!model.errors.empty()) {
        SDL_SetWindowTitle(t_.window, missingAssetsTitle(model.errors).c_str());
        appendTraceLine(kQuadrixTraceFile, "Loading error: %s\n", model.errors.back().c_str());
    }
    drawLoadingScreen(t_.renderer, t_.context->pixelFont, model, layout.originX, layout.originY);
}

void DrawPass::drawMenu(const SDL_Rect& viewport, float scale)
{
    TextureSlots& slots = *t_.slots;
    if (!slots.mainScreen && !*t_.mainScreenRetried) {
        *t_.mainScreenRetried = true;
        // A texture found here comes without its size, which drawMenuImage then asks of the
        // texture itself. The retry mark is set before the attempt, so a failed load is not
        // repeated every frame.
        slots.mainScreen = t_.assetLoaderRef->getTexture(kMainScreenImage);
        if (!slots.mainScreen) {
            slots.mainScreen =
                t_.textureLoader->loadFromImage(t_.renderer, kMainScreenImage, &slots.mainScreenW, &slots.mainScreenH);
            t_.assetLoaderRef->adoptTexture(kMainScreenImage, slots.mainScreen);
        }
    }
    // Has to be set before render: the buttons are drawn separately below, after the image, so
    // that they lie on top of it.
    t_.menuState->drawOwnButtonBar = false;
    t_.menuState->render(t_.renderer, scale, viewport);
    drawMenuImage(viewport, scale);
    t_.menuState->renderMainButtons(t_.renderer, scale, viewport);
}

void DrawPass::drawMenuImage(const SDL_Rect& viewport, float scale)
{
    SDL_Texture* image = t_.slots->mainScreen;
    if (!image) {
        return;
    }
    int iw = t_.slots->mainScreenW;
    int ih = t_.slots->mainScreenH;
    if (iw <= 0 || ih <= 0) {
        SDL_QueryTexture(image, nullptr, nullptr, &iw, &ih);
    }
    // Still no size, for instance after a failed query: the divisions below would be by zero.
    if (iw <= 0 || ih <= 0) {
        return;
    }
    SDL_Renderer* r = t_.renderer;
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetScale(r, 1.0f, 1.0f);
    SDL_SetTextureBlendMode(image, SDL_BLENDMODE_BLEND);
    // The frame fits the canvas, keeping its own shape, centred on it (sized to the window's
    // height it lost its corners in a tall window).
    const SDL_Rect canvas = canvasPixelRect(viewport.w, viewport.h);
    // The smaller ratio wins, so neither side overflows. An image of 1600 x 1000 on a canvas of
    // 1200 x 1000 gives min(0.75, 1) = 0.75, hence 1200 x 750 with 125 pixels left free above and
    // below.
    const float fit = std::min(static_cast<float>(canvas.w) / static_cast<float>(iw),
                               static_cast<float>(canvas.h) / static_cast<float>(ih));
    const float w = static_cast<float>(iw) * fit;
    const float h = static_cast<float>(ih) * fit;
    const SDL_FRect dst{static_cast<float>(canvas.x) + (static_cast<float>(canvas.w) - w) / 2.0f,
                        static_cast<float>(canvas.y) + (static_cast<float>(canvas.h) - h) / 2.0f, w, h};
    // The visible parts are worked out once per texture and kept; another texture in the slot has
    // them found again.
    if (menuImageParts_.texture() != image) {
        menuImageParts_ = VisibleRegions::of(r, image);
    }
    menuImageParts_.draw(r, dst);
    // renderMainButtons follows and draws on the scaled canvas. The viewport goes first, while the
    // scale is still 1.
    SDL_RenderSetViewport(r, &viewport);
    SDL_RenderSetScale(r, scale, scale);
}

void DrawPass::drawGameOver(const SDL_Rect& viewport, float scale)
{
    drawGameOverScene(t_.renderer, *t_.context, *t_.slots, *t_.singleBoardView, *t_.coopView, viewport, scale);
    const CanvasLayout layout = computeCanvasLayout(viewport.w, viewport.h);
    drawGameOverPanel(t_.renderer, t_.context->pixelFont, layout.originX, layout.originY, t_.gameOverPanel());
}

void DrawPass::drawOverlays(AppState state, const SDL_Rect& viewport)
{
    SDL_Renderer* r = t_.renderer;
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetScale(r, 1.0f, 1.0f);
    // Blending must be on for the alpha to count; without it even a faint fade would fill the
    // window with solid black.
    const auto fillBlack = [r](int alpha) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 0, 0, 0, static_cast<Uint8>(alpha));
        SDL_RenderFillRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    };
    // Later layers cover earlier ones: the countdown and the help stay readable over the state
    // fade, while the fade from black covers them all.
    const StateFade& fade = t_.records->stateFade;
    if (fade.alpha > 0.0f) {
        fillBlack(fadeAlphaByte(fade.alpha));
    }
    if (fade.countdownActive && state == AppState::Playing) {
        // Laid out for a window of exactly the canvas's size at scale 1, so the width comes out in
        // canvas units whatever the real window measures.
        const float wellWidth =
            computeBoardLayout(static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight), 1.0f,
                               static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight))
                .boardW;
        drawCountdownOverlay(r, t_.context->pixelFont, viewport.w, viewport.h, t_.records->countdown,
                             *t_.context->missionText, *t_.context->missionAlpha, wellWidth);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    }
    if (*t_.context->showHelpOverlay) {
        drawHelpOverlayOnCanvas(r, t_.context->pixelFont, true, viewport.w, viewport.h);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    }
    const FadeFromBlack& fromBlack = t_.flags->fadeFromBlack;
    if (fromBlack.active && fromBlack.alpha > 0.0f) {
        // Alpha runs from 0 to 1: 0.5 gives 127.5, rounded to 128, and a value such as 1.2 is held
        // at 255 instead of wrapping in the byte.
        fillBlack(std::clamp(static_cast<int>(std::lround(fromBlack.alpha * 255.0f)), 0, 255));
    }
}
