/*
 * Runs the play screen for the single board, local co-op and network co-op, picking the path by
 * isCoop and isNetworkGame on the shared context. handleEvent filters a key through the spawn
 * transition, the quit dialog and the pause before a game action sees it. update advances the
 * single board and finishes line clears, and leaves a flag when a new piece appears; drawScene
 * uses that flag to start the transition, which then holds back keys and game time. render draws
 * the scene plainly or through the blur texture, depending on pauseLookWanted.
 */
#include "states/PlayingState.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include <SDL.h>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "data/Settings.h"
#include "game/CoopGame.h"
#include "game/Game.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/RenderTargetScope.h"
#include "media/SoundEffectManager.h"
#include "net/NetInput.h"
#include "net/NetSession.h"
#include "view/GameRenderer.h"
#include "view/LineClearEffect.h"
#include "view/PauseOverlay.h"

namespace {

// The canvas size as floats, the form in which the renderer calls below take it.
constexpr float kCanvasW = static_cast<float>(kCanvasWidth);
constexpr float kCanvasH = static_cast<float>(kCanvasHeight);

// The blur: the scene at alpha 40 once in place and at four diagonal offsets for each ring.
constexpr int kBlurRings = 8;
// Ring 1 is offset by 3 and ring 8 by 24, so the smear reaches 24 units along both axes.
constexpr int kBlurRingStep = 3;
constexpr Uint8 kBlurAlpha = 40;

constexpr float kSpawnTransitionSeconds = 0.4f;

void playSound(const char* id, float volume)
{
    SoundEffectManager::instance().playSound(id, volume);
}

} // namespace

// Needs the co-op model as well as the mode: without the model, the single-board paths are taken.
bool PlayingState::isCoop() const
{
    return ctx->game && ctx->game->getMode() == GameMode::Cooperate && ctx->coopGame;
}

// The mode, the active flag and a live session must all be there; once onExit has dropped the
// session, a co-op game counts as local.
bool PlayingState::isNetworkGame() const
{
    return isCoop() && ctx->netCoopActive && ctx->netSession;
}

bool PlayingState::countdownRunning() const
{
    // A countdown that is pending but has not started counts too, so the pause and quit keys stay
    // blocked in the gap before it begins.
    return (ctx->countdownActive && *ctx->countdownActive) || (ctx->countdownPending && *ctx->countdownPending);
}

bool PlayingState::pauseLookWanted() const
{
    const bool clearActive = ctx->challengeClearActive && *ctx->challengeClearActive;
    // exitDialogShown already leaves out the countdown and the dissolve, so during either of them
    // this is false even when the game is paused.
    return exitDialogShown(*ctx) || (ctx->game && ctx->game->isPaused() && !countdownRunning() && !clearActive);
}

bool PlayingState::drawsOpaqueWell() const
{
    return ctx->game && ctx->pixelFont && !isCoop() && !pauseLookWanted();
}

bool PlayingState::exitDialogShown(const StateContext& context)
{
    // Static, and working on the context passed in, so it repeats the countdown test instead of
    // calling the member.
    const bool countdown = (context.countdownActive && *context.countdownActive) ||
                           (context.countdownPending && *context.countdownPending);
    const bool dissolve = context.challengeClearActive && *context.challengeClearActive;
    return context.showExitPopup && *context.showExitPopup && !countdown && !dissolve;
}

void PlayingState::resetForMenu(Game& game, int startLevel)
{
    // The callback is moved out, leaving none for the reset to call, and put back afterwards for
    // the next game. The order matters: restored before the reset, it would hear of the starting
    // level.
    std::function<void(int)> levelUp = std::exchange(game.onLevelUp, nullptr);
    game.reset(startLevel);
    game.onLevelUp = std::move(levelUp);
}

bool PlayingState::upRotatesClockwise() const
{
    // Read from the settings at each press, so a flip with X counts from the next one.
    return Settings::instance().withValues([](const SettingsValues& settings) { return settings.upRotateClockwise; });
}

void PlayingState::onEnter()
{
    SDL_Log("[PLAYING] Entering Playing state");
    Game* game = ctx->game;
    if (!game) {
        return;
    }
    const GameMode mode = game->getMode();
    // Set only when the models are reset here. A network game or a challenge run leaves it false
    // and is unpaused below instead.
    bool fresh = false;
    if ((mode == GameMode::Classic || mode == GameMode::Cooperate) && ctx->startLevel) {
        SDL_Log("[PLAYING] Resetting game with level %d", *ctx->startLevel);
        // A network game's models were reset with the agreed seed when it started.
        if (!isNetworkGame()) {
            // In co-op both models restart at the same level: the single-board model still carries
            // the mode and the pause flag.
            game->reset(*ctx->startLevel);
            if (mode == GameMode::Cooperate && ctx->coopGame) {
                ctx->coopGame->reset(*ctx->startLevel);
                // A network game before this one left the model removing rows by ticks; here the
                // clear animation removes them.
                ctx->coopGame->lineClearDelayTicks = 0;
            }
            fresh = true;
        }
    }
    // A challenge run was set up when the mode was chosen.
    if (!fresh && game->isPaused()) {
        game->setPaused(false);
    }
    // Taken after the reset, so pieces counted up to here start no transition; the next change of
    // the counter does.
    lastPiecesSpawned = game->piecesSpawned;
    spawnTransitionPending = false;
    // A transition left running by an earlier game (one that ended within its 0.4 s) would show
    // that game's pieces and hold back this game's keys.
    views_.single.spawnTransition().spawnTransitionActive = false;
}

void PlayingState::releaseTextures()
{
    // With the sizes at zero, the next paused frame makes a new texture. Safe to call again, as
    // nothing is left to free.
    blurTexture.reset();
    blurWidth = 0;
    blurHeight = 0;
}

void PlayingState::onExit()
{
    // The network fields are cleared along with the session, so the next game starts as a local
    // one and presses still waiting for a tick don't carry over into it.
    releaseTextures();
    ctx->netSession.reset();
    ctx->netCoopActive = 0;
    ctx->netStalled = 0;
    ctx->netDesync = 0;
    ctx->netTick = 0;
    ctx->pendingNetInput = 0;
}

// Selection 0 is yes and 1 is no. The caller has checked that showExitPopup is set, so it is used
// here without a test.
void PlayingState::handleExitPopupKey(SDL_Scancode key)
{
    Game* game = ctx->game;
    switch (key) {
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_UP:
        if (ctx->exitPopupSelection) {
            *ctx->exitPopupSelection = 0;
        }
        break;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_DOWN:
        if (ctx->exitPopupSelection) {
            *ctx->exitPopupSelection = 1;
        }
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER: {
        *ctx->showExitPopup = false;
        // Without a selection to read, the answer is no and play goes on.
        const bool yes = ctx->exitPopupSelection && *ctx->exitPopupSelection == 0;
        if (yes) {
            // The model is reset and unpaused before the switch, so the menu does not find a
            // paused game. A missing start level counts as 0.
            resetForMenu(*game, ctx->startLevel ? *ctx->startLevel : 0);
            game->setPaused(false);
            if (ctx->stateManager) {
                ctx->stateManager->setState(AppState::Menu);
            }
        } else {
            game->setPaused(false);
        }
        break;
    }
    case SDL_SCANCODE_ESCAPE:
        *ctx->showExitPopup = false;
        // ESCAPE answers no, and puts the selection back on no for the next time.
        game->setPaused(false);
        if (ctx->exitPopupSelection) {
            *ctx->exitPopupSelection = 1;
        }
        break;
    default:
        break;
    }
}

void PlayingState::holdPiece()
{
    // The model's swap puts the held kind at its spawn place; one that overlaps the stack ends
    // the game instead of locking into filled cells.
    ctx->game->swapHold();
}

void PlayingState::handleSingleBoardKey(SDL_Scancode key)
{
    Game* game = ctx->game;
    switch (key) {
    case SDL_SCANCODE_H:
        holdPiece();
        break;
    case SDL_SCANCODE_UP:
        // 1 turns clockwise and -1 counter-clockwise.
        game->rotate(upRotatesClockwise() ? 1 : -1);
        break;
    case SDL_SCANCODE_X: {
        Settings& settings = Settings::instance();
        // The flip reads and writes the value inside one withValues call; save comes after it,
        // once the new value is in place.
        settings.withValues([&](SettingsValues& values) { values.upRotateClockwise = !values.upRotateClockwise; });
        settings.save();
        playSound("menu_toggle", 0.6f);
        break;
    }
    case SDL_SCANCODE_SPACE:
        playSound("hard_drop", 0.7f);
        game->hardDrop();
        break;
    default:
        break;
    }
}

void PlayingState::handleEvent(const SDL_Event& event)
{
    Game* game = ctx->game;
    // Held keys send repeats, which would rotate or drop again; movement by holding a key is not
    // handled here.
    if (!game || event.type != SDL_KEYDOWN || event.key.repeat) {
        return;
    }
    // While a new piece fades in, the single board takes no key at all.
    if (!isCoop() && views_.single.spawnTransitionActive()) {
        return;
    }
    const SDL_Scancode key = event.key.keysym.scancode;

    // No key reaches the game while the quit dialog is open, and the dialog itself takes them
    // only while it is drawn.
    if (ctx->showExitPopup && *ctx->showExitPopup) {
        if (exitDialogShown(*ctx)) {
            handleExitPopupKey(key);
        }
        return;
    }
    if (key == SDL_SCANCODE_ESCAPE) {
        // The countdown and the level-clear dissolve draw no dialog: one opened under them would
        // swallow keys unseen.
        const bool dissolve = ctx->challengeClearActive && *ctx->challengeClearActive;
        // Without a showExitPopup flag there is no dialog to open, so ESCAPE is dropped before the
        // game is paused.
        if (!ctx->showExitPopup || countdownRunning() || dissolve) {
            return;
        }
        // The game is paused together with opening the dialog, and no is preselected, so an ENTER
        // pressed by reflex resumes play.
        game->setPaused(true);
        *ctx->showExitPopup = true;
        if (ctx->exitPopupSelection) {
            *ctx->exitPopupSelection = 1;
        }
        return;
    }
    // Stands ahead of the pause test, so it works in a paused challenge too. Both countdown flags
    // are cleared and the game unpaused, so the next level starts without waiting.
    if (key == SDL_SCANCODE_B && game->getMode() == GameMode::Challenge) {
        game->advanceChallengeLevel();
        if (ctx->countdownActive) {
            *ctx->countdownActive = false;
        }
        if (ctx->countdownPending) {
            *ctx->countdownPending = false;
        }
        game->setPaused(false);
        return;
    }
    if (key == SDL_SCANCODE_P) {
        // Ignored in a network game and during the countdown; the key is used up either way.
        if (!isNetworkGame() && !countdownRunning()) {
            game->setPaused(!game->isPaused());
        }
        return;
    }
    // The keys above work during a pause; the game actions below do not.
    if (game->isPaused()) {
        return;
    }
    if (isNetworkGame()) {
        // Presses reach a network game only as the next tick's input byte.
        ctx->pendingNetInput |= netPressBit(key, ctx->localIsLeft != 0, upRotatesClockwise());
        return;
    }
    if (isCoop()) {
        handleLocalCoopKey(key);
        return;
    }
    handleSingleBoardKey(key);
}

// Index 0 is player 1 and index 1 is player 2. In a game against the computer, index 1 is the
// human side.
void PlayingState::handleLocalCoopKey(SDL_Scancode key)
{
    CoopGame* coop = ctx->coopGame;
    // Against the computer, player 1's keys are its own.
    const bool vsComputer = ctx->coopVsComputer && *ctx->coopVsComputer;
    switch (key) {
    case SDL_SCANCODE_W:
        if (!vsComputer) {
            coop->rotate(0, 1);
        }
        break;
    case SDL_SCANCODE_Q:
        if (!vsComputer) {
            coop->rotate(0, -1);
        }
        break;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_E:
        if (!vsComputer) {
            playSound("hard_drop", 0.7f);
            coop->hardDrop(0);
        }
        break;
    case SDL_SCANCODE_LCTRL:
        if (!vsComputer) {
            coop->hold(0);
        }
        break;
    case SDL_SCANCODE_UP:
        // UP follows the rotation setting, while right ALT turns counter-clockwise whatever the
        // setting is.
        coop->rotate(1, upRotatesClockwise() ? 1 : -1);
        break;
    case SDL_SCANCODE_RALT:
        coop->rotate(1, -1);
        break;
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_RSHIFT:
        playSound("hard_drop", 0.7f);
        coop->hardDrop(1);
        // Against the computer, one press drops both pieces, player 2's first, with a single
        // sound.
        if (vsComputer) {
            coop->hardDrop(0);
        }
        break;
    case SDL_SCANCODE_RCTRL:
        coop->hold(1);
        break;
    default:
        break;
    }
}

void PlayingState::update(double elapsedMs)
{
    Game* game = ctx->game;
    if (!game) {
        return;
    }
    if (isCoop()) {
        CoopGame* coop = ctx->coopGame;
        // Here co-op gets only its effects and line clears; the falling of its pieces is not
        // stepped in this method.
        coop->updateEffects(elapsedMs);
        LineClearEffect* effect = ctx->lineClearEffect;
        // With a removal delay (network lockstep) the model removes the rows itself.
        if (effect && effect->isActive() && effect->update(static_cast<float>(elapsedMs / 1000.0)) &&
            !coop->clearedRows.empty() && coop->lineClearDelayTicks == 0) {
            // Runs once the animation reports its end. The rows are removed first, then the list
            // is emptied so that they can't be removed twice, and the half-row flags are worked
            // out last, from the new stack.
            coop->applyLineClears();
            coop->clearedRows.clear();
            coop->updateRowHalfFlags();
        }
        return;
    }
    // The hard-drop effect runs down even while the game is paused. With 10 ms left and a 16 ms
    // frame, the time stops at 0 and the cells are cleared in the same call.
    if (elapsedMs > 0.0) {
        if (game->hardDropEffectMs > 0.0) {
            game->hardDropEffectMs = std::max(0.0, game->hardDropEffectMs - elapsedMs);
        }
        if (game->hardDropEffectMs <= 0.0) {
            game->hardDropCells.clear();
        }
    }
    // The game stands still while the spawn transition runs.
    if (!game->isPaused() && !views_.single.spawnTransitionActive()) {
        game->update(elapsedMs);
        // Compared by inequality, so several pieces in one long step still give one transition.
        if (game->piecesSpawned != lastPiecesSpawned) {
            spawnTransitionPending = true;
            lastPiecesSpawned = game->piecesSpawned;
        }
        LineClearEffect* effect = ctx->lineClearEffect;
        // The effect takes seconds, so 16 ms becomes 0.016. It advances only while the game does,
        // so a pause also freezes a line clear halfway.
        if (effect && effect->isActive() && effect->update(static_cast<float>(elapsedMs / 1000.0))) {
            game->applyLineClear();
        }
    }
}

void PlayingState::drawNetStatus(SDL_Renderer* renderer)
{
    // The badge needs a co-op game, the active flag, a font and one of the two troubles.
    if (!isCoop() || !ctx->netCoopActive || !ctx->pixelFont || !(ctx->netDesync || ctx->netStalled)) {
        return;
    }
    // When both flags are set, the desync is the one shown.
    const bool desync = ctx->netDesync != 0;
    const std::string text = desync ? "NET: DESYNC" : "NET: STALLED";
    int tw = 0;
    int th = 0;
    ctx->pixelFont->measureText(text, 0.75f, &tw, &th);
    SDL_BlendMode saved = SDL_BLENDMODE_NONE;
    // The blend mode is saved and put back at the end, so later drawing does not inherit it.
    SDL_GetRenderDrawBlendMode(renderer, &saved);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 160);
    // The 16 added to each side length is 8 of padding all round, which is why the text starts at
    // 18, 14 in a badge at 10, 6.
    const SDL_FRect badge{10.0f, 6.0f, static_cast<float>(tw + 16), static_cast<float>(th + 16)};
    SDL_RenderFillRectF(renderer, &badge);
    ctx->pixelFont->drawText(renderer, 18.0f, 14.0f, text, 0.75f,
                             desync ? SDL_Color{255, 230, 180, 255} : SDL_Color{255, 224, 130, 255});
    SDL_SetRenderDrawBlendMode(renderer, saved);
}

void PlayingState::drawScene(SDL_Renderer* renderer, float scale, int outW, int outH)
{
    Game* game = ctx->game;
    if (isCoop()) {
        GameRenderer::renderCoopGame(views_.coop, renderer, ctx->coopGame, ctx->pixelFont, ctx->lineClearEffect,
                                     ctx->blocksTex, ctx->scorePanelTex, ctx->nextPanelTex, game->isPaused(), kCanvasW,
                                     kCanvasH, scale, static_cast<float>(outW), static_cast<float>(outH));
        return;
    }
    // The transition starts here and not in update because it needs the scale and the output size.
    // The flag is cleared at once, so a piece starts it a single time.
    if (spawnTransitionPending) {
        views_.single.startSpawnTransition(game, kCanvasW, kCanvasH, scale, static_cast<float>(outW),
                                           static_cast<float>(outH), kSpawnTransitionSeconds);
        spawnTransitionPending = false;
    }
    const bool countdown = countdownRunning();
    const bool clearActive = ctx->challengeClearActive && *ctx->challengeClearActive;
    GameRenderer::SingleBoardFrame frame;
    frame.game = game;
    frame.font = ctx->pixelFont;
    frame.lineClear = ctx->lineClearEffect;
    frame.blocksTex = ctx->blocksTex;
    frame.asteroidsTex = ctx->asteroidsTex;
    frame.statisticsPanelTex = ctx->statisticsPanelTex;
    frame.scorePanelTex = ctx->scorePanelTex;
    frame.nextPanelTex = ctx->nextPanelTex;
    frame.holdPanelTex = ctx->holdPanelTex;
    frame.countdownActive = countdown;
    frame.canvasW = kCanvasW;
    frame.canvasH = kCanvasH;
    frame.scale = scale;
    frame.outW = static_cast<float>(outW);
    frame.outH = static_cast<float>(outH);
    frame.challengeClearActive = clearActive;
    frame.challengeClearOrder = ctx->challengeClearOrder;
    // A missing timer or duration counts as 0.
    frame.challengeClearTimer = ctx->challengeClearTimer ? *ctx->challengeClearTimer : 0.0;
    frame.challengeClearDuration = ctx->challengeClearDuration ? *ctx->challengeClearDuration : 0.0;
    // The mission text waits for the countdown to end; until then its text is null and its alpha
    // 0.
    frame.missionText = countdown ? nullptr : ctx->missionText;
    frame.missionAlpha = (countdown || !ctx->missionAlpha) ? 0.0f : *ctx->missionAlpha;
    GameRenderer::renderGame(views_.single, renderer, frame);
}

void PlayingState::render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport)
{
    Game* game = ctx->game;
    if (!game || !renderer) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);

    const bool dialog = exitDialogShown(*ctx);
    const bool wantPauseLook = pauseLookWanted();
    // Made on the first paused frame and kept while the output size stays the same; a resized
    // window gets a new one.
    if (wantPauseLook && (!blurTexture || w != blurWidth || h != blurHeight)) {
        blurTexture = makeBlurTexture(renderer, w, h);
        if (blurTexture) {
            // The layered copies in drawBlurredScene are see-through only if the texture blends;
            // otherwise its alpha setting would not mix them.
            SDL_SetTextureBlendMode(blurTexture.get(), SDL_BLENDMODE_BLEND);
            blurWidth = w;
            blurHeight = h;
            // A success re-arms the warning, so a later failure is logged again.
            blurFailureLogged = false;
        } else if (!blurFailureLogged) {
            // Retried every paused frame; said once.
            SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "[PLAYING] Blur texture %dx%d failed: %s", w, h, SDL_GetError());
            blurFailureLogged = true;
        }
    }
    if (!wantPauseLook) {
        drawScene(renderer, scale, w, h);
        drawNetStatus(renderer);
        return;
    }
    if (blurTexture) {
        drawBlurredScene(renderer, scale, viewport, w, h);
    } else {
        // Without the blur the overlay still shows: the quit dialog takes keys, so it is drawn.
        drawScene(renderer, scale, w, h);
    }
    // Drawn after the scene and outside the blur, so the network badge stays sharp behind the
    // overlay.
    drawNetStatus(renderer);

    const float outW = static_cast<float>(w);
    const float outH = static_cast<float>(h);
    // The dialog has priority over the pause overlay, because opening it also pauses the game.
    // Without a selection, no is highlighted.
    if (dialog) {
        GameRenderer::renderExitConfirm(renderer, ctx->pixelFont, outW, outH, scale,
                                        ctx->exitPopupSelection ? *ctx->exitPopupSelection : 1);
    } else {
        // P does nothing in a network game: no hint there.
        GameRenderer::renderPauseOverlay(renderer, ctx->pixelFont, outW, outH, scale, !isNetworkGame());
    }
}

TexturePtr PlayingState::makeBlurTexture(SDL_Renderer* renderer, int w, int h)
{
    // Target access is what lets the scene be drawn into it. A failed creation gives an empty
    // handle, which render handles by drawing without the blur.
    return TexturePtr(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h));
}

void PlayingState::drawBlurredScene(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport, int w, int h)
{
    {
        // The scene into the off-screen texture with the frame's viewport and scale, which a target
        // switch resets.
        RenderTargetScope scene(renderer);
        scene.drawInto(blurTexture.get());
        // Cleared to transparent, so places the scene leaves unpainted add nothing when the copies
        // are stacked.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        scene.setView(&viewport, scale, scale);
        drawScene(renderer, scale, w, h);
    }
    {
        // A second scope, opened after the first has closed: the texture must no longer be the
        // drawing target when it is copied from.
        RenderTargetScope output(renderer);
        output.useWholeOutput();
        // Each copy has an alpha of 40 out of 255, about 16 percent. With the centre one and four
        // in each of 8 rings, 33 copies are stacked.
        SDL_SetTextureAlphaMod(blurTexture.get(), kBlurAlpha);
        const SDL_FRect full{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
        SDL_RenderCopyF(renderer, blurTexture.get(), nullptr, &full);
        for (int ring = 1; ring <= kBlurRings; ++ring) {
            const float d = static_cast<float>(ring * kBlurRingStep);
            // The first pair names the type, which the plain braces after it need. Ring 2 puts its
            // copies at plus and minus 6 on both axes.
            for (const auto& [sx, sy] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}}) {
                const SDL_FRect dst{sx * d, sy * d, full.w, full.h};
                SDL_RenderCopyF(renderer, blurTexture.get(), nullptr, &dst);
            }
        }
        // Full alpha is restored, so the setting does not stay on the texture, which is kept for
        // the next frame.
        SDL_SetTextureAlphaMod(blurTexture.get(), 255);
    }
}
