/*
 * Takes events off SDL's queue and offers each to the current state, then to the global keys, then
 * to the mouse or game-over handling of the state in force by that time. The handlers share their
 * results through flags in the StateContext, such as the open popups, and through the pause of the
 * game; music, sound and fullscreen changes are also stored in Settings. While the help overlay is
 * up it keeps keys and mouse input from the states, yet global keys still work, so that it can be
 * closed.
 */
#include "shell/InputRouter.h"

#include <mutex>

#include "app/CanvasLayout.h"
#include "app/ChallengeProgression.h"
#include "app/GlobalKeys.h"
#include "app/NameEntry.h"
#include "app/StateContext.h"
#include "app/StateFade.h"
#include "app/StateManager.h"
#include "data/Settings.h"
#include "game/Game.h"
#include "game/GameMode.h"
#include "media/IAudioSystem.h"
#include "media/SoundEffectManager.h"
#include "shell/PlayRecords.h"
#include "shell/ScreenFlags.h"
#include "shell/ShellAudio.h"
#include "states/MenuButtonGrid.h"
#include "states/MenuCornerBox.h"
#include "states/MenuState.h"
#include "states/PlayingState.h"
#include "states/ProfileAccount.h"
#include "view/ExitDialogLayout.h"
#include "view/SpaceWarp.h"

namespace {

// The events the help overlay holds back from the state; others, such as window events, still get
// through to it.
bool isInputEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return true;
    default:
        return false;
    }
}

bool isQuitEvent(const SDL_Event& event)
{
    // A close request for the window counts as a quit at once.
    return event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

// The right and bottom edges are exclusive: in a viewport 800 wide, 799 is inside and 800 is not.
bool outside(float x, float y, const SDL_Rect& viewport)
{
    return x < 0 || y < 0 || x >= static_cast<float>(viewport.w) || y >= static_cast<float>(viewport.h);
}

} // namespace

InputRouter::InputRouter(InputTargets targets) : t_(std::move(targets)) {}

AppState InputRouter::state() const
{
    return t_.context->stateManager->getState();
}

void InputRouter::pollEvents(const SDL_Rect& viewport, float scale)
{
    // Bounded: a storm of window events would otherwise keep the frame here for good, each poll
    // pumping new ones. After a quit the rest is left: the game is leaving.
    SDL_Event event;
    // The limit is tested before the poll, so no event is taken off the queue and then dropped:
    // the rest wait for the next frame.
    for (int handled = 0; handled < kMaxEventsPerFrame && SDL_PollEvent(&event); ++handled) {
        route(event, viewport, scale);
        if (!*t_.running) {
            return;
        }
    }
}

void InputRouter::route(const SDL_Event& event, const SDL_Rect& viewport, float scale)
{
    if (isQuitEvent(event)) {
        *t_.running = false;
        return;
    }
    // Remembered before any handler runs. A key that hides the help would otherwise find the flag
    // cleared further down and, in GameOver, act on the panel as well.
    const bool helpWasShown = *t_.context->showHelpOverlay;
    if (!(helpWasShown && isInputEvent(event))) {
        t_.context->stateManager->handleEvent(event);
    }
    handleGlobalKey(event);
    if (!helpWasShown) {
        // The state is read anew here, since the two steps above may have changed it.
        switch (state()) {
        case AppState::Menu:
            handleMenuMouse(event, viewport, scale);
            break;
        case AppState::Playing:
            handleQuitDialogClick(event, viewport, scale);
            break;
        case AppState::GameOver:
            t_.gameOverEvent(event);
            break;
        default:
            break;
        }
    }
    // These two run in any state and check for themselves whether the event concerns them.
    handleBriefingKey(event);
    handleDebugKey(event);
}

void InputRouter::setMusicEnabled(bool on)
{
    *t_.context->musicEnabled = on;
    // The mute follows the flag, whatever state the audio system was left in.
    if (IAudioSystem* audio = getAudio(); audio && audio->isMuted() == on) {
        // Toggles only on a mismatch: music wanted while muted, or unwanted while audible. With on
        // = true and no mute nothing happens, so repeated calls do no harm.
        audio->toggleMute();
    }
    // Stored even when there is no audio system, so the choice is kept for later.
    Settings::instance().setMusicEnabled(on);
}

void InputRouter::toggleHelpOverlay()
{
    if (*t_.context->showHelpOverlay) {
        hideHelpOverlay();
        return;
    }
    *t_.context->showHelpOverlay = true;
    if (state() == AppState::Playing && t_.context->game) {
        // Must be read before the pause below. A game that was already paused gives false here,
        // and hiding the help then leaves it paused.
        t_.flags->pausedByHelp = !t_.context->game->isPaused();
        t_.context->game->setPaused(true);
    }
}

void InputRouter::hideHelpOverlay()
{
    *t_.context->showHelpOverlay = false;
    if (state() == AppState::Playing && t_.flags->pausedByHelp && t_.context->game) {
        t_.context->game->setPaused(false);
    }
    // Cleared whatever the state, so that an old mark cannot resume a game the player paused
    // later.
    t_.flags->pausedByHelp = false;
}

void InputRouter::handleGlobalKey(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN) {
        return;
    }
    const AppState current = state();
    // Typed letters must not work as shortcuts, so globalKeyFor is told when a text field or the
    // name entry on the game-over screen takes the keys.
    const bool typing =
        *t_.context->textFieldFocused || (current == AppState::GameOver && t_.records->nameEntry.active);
    // May be null; the code that uses it checks first.
    IAudioSystem* audio = getAudio();
    SoundEffectManager& sounds = SoundEffectManager::instance();
    switch (globalKeyFor(event.key, current, *t_.context->showHelpOverlay, typing)) {
    case GlobalKey::None:
        break;
    case GlobalKey::ToggleMusic:
        setMusicEnabled(!*t_.context->musicEnabled);
        break;
    case GlobalKey::NextTrack:
        if (audio) {
            audio->skipToNextTrack();
            // Skipping also starts music that has not started yet. With no track loaded the mark
            // stays false, so a later press can still do it.
            if (!t_.audio->music.started && audio->getLoadedTrackCount() > 0) {
                t_.audio->music.started = true;
                setMusicEnabled(true);
            }
        }
        break;
    case GlobalKey::ToggleSound:
        sounds.setEnabled(!sounds.isEnabled());
        // Asked again after the switch, so that the new value is the one stored.
        Settings::instance().setSoundEnabled(sounds.isEnabled());
        break;
    case GlobalKey::ToggleHelp:
        toggleHelpOverlay();
        break;
    case GlobalKey::HideHelp:
        hideHelpOverlay();
        break;
    case GlobalKey::ToggleFullscreen:
        *t_.context->fullscreen = !*t_.context->fullscreen;
        // The flag was flipped just above, so it names the mode to enter; 0 means windowed.
        SDL_SetWindowFullscreen(t_.window, *t_.context->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        Settings::instance().setFullscreen(*t_.context->fullscreen);
        break;
    // globalKeyFor decides whether a warp key counts now, handleWarpKey reads the scancode again
    // to tell which one. A changed key binding has to be changed in both.
    case GlobalKey::WarpForward:
    case GlobalKey::WarpBankLeft:
    case GlobalKey::WarpBankRight:
    case GlobalKey::WarpReverse:
    case GlobalKey::WarpAutopilot:
        handleWarpKey(event);
        break;
    }
}

// F5 to F9 fly the menu background: forward, bank left, bank right, reverse, autopilot.
void InputRouter::handleWarpKey(const SDL_Event& event)
{
    SpaceWarp& warp = *t_.spaceWarp;
    switch (event.key.keysym.scancode) {
    case SDL_SCANCODE_F5:
        warp.setMode(WarpMode::Forward);
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Space warp mode: forward");
        break;
    case SDL_SCANCODE_F6:
        warp.setMode(WarpMode::BankLeft);
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Space warp mode: bank left");
        break;
    case SDL_SCANCODE_F7:
        warp.setMode(WarpMode::BankRight);
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Space warp mode: bank right");
        break;
    case SDL_SCANCODE_F8:
        warp.setMode(WarpMode::Reverse);
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Space warp mode: reverse");
        break;
    case SDL_SCANCODE_F9:
        warp.engageAutopilot();
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Space warp autopilot engaged");
        break;
    default:
        break;
    }
}

void InputRouter::handleMenuMouse(const SDL_Event& event, const SDL_Rect& viewport, float scale)
{
    const bool motion = event.type == SDL_MOUSEMOTION;
    const bool press = event.type == SDL_MOUSEBUTTONDOWN;
    if (!motion && !press) {
        return;
    }
    // Motion and button events keep their position in different members of the SDL union, so the
    // one that fits the type must be read.
    const float px = static_cast<float>(motion ? event.motion.x : event.button.x);
    const float py = static_cast<float>(motion ? event.motion.y : event.button.y);
    if (outside(px, py, viewport)) {
        return;
    }
    // Under an open popup the hovered button stays as it was.
    if (motion && *t_.context->showSettingsPopup) {
        return;
    }
    // The press that closes the popup is used up by it and cannot also activate a button
    // underneath.
    if (press && *t_.context->showSettingsPopup) {
        *t_.context->showSettingsPopup = false;
        return;
    }
    const MenuLayoutInput layout{kCanvasWidth, kCanvasHeight, viewport.w, viewport.h, scale};
    // From window pixels to the units of the scaled drawing: 960 at scale 1.5 becomes 640.
    const float x = px / scale;
    const float y = py / scale;
    // The leading :: is needed: inside this class the plain name would find the member function
    // instead of the free one.
    const MenuMouseResult result = ::handleMenuMouse(layout, event, x, y, *t_.context->hoveredButton);
    *t_.context->hoveredButton = result.hovered;
    // Motion has done its part once the hovered button is updated; everything below acts on a
    // press.
    if (!press) {
        return;
    }
    if (result.activated) {
        Game* game = t_.context->game;
        // The activated button's number is read directly as a MenuAction, so the order of the
        // buttons and the values of the enum must agree.
        switch (static_cast<MenuAction>(*result.activated)) {
        case MenuAction::PLAY:
            if (game) {
                game->setMode(GameMode::Classic);
            }
            // Called after the mode is set, so the transition starts with the right kind of game.
            t_.context->startPlayTransition();
            break;
        case MenuAction::COOPERATE:
            t_.menuState->setCoopPanelOpen(true, true);
            break;
        case MenuAction::CHALLENGE:
            if (game) {
                game->setMode(GameMode::Challenge);
                *t_.context->skipLevelUpSound = true;
                // The flag above is raised first, so it already stands while the first challenge
                // level is being set up.
                game->startChallenge(1);
            }
            t_.context->startPlayTransition();
            break;
        case MenuAction::LEVEL:
            t_.context->requestStateChange(AppState::LevelSelector);
            break;
        case MenuAction::OPTIONS:
            t_.context->requestStateChange(AppState::Options);
            break;
        case MenuAction::PROFILE:
            t_.context->requestStateChange(AppState::Profile);
            break;
        case MenuAction::HELP:
            t_.menuState->openHelpPanel(true);
            break;
        case MenuAction::ABOUT:
            t_.menuState->openAboutPanel(true);
            break;
        // The keyboard's EXIT panel, so that the click shows something to confirm.
        case MenuAction::EXIT:
            t_.menuState->openExitPanel();
            break;
        }
    }
    // The two corner boxes lie on the canvas, where the settings mark and the sign-in line are drawn.
    const float cx = x - (static_cast<float>(viewport.w) / scale - static_cast<float>(kCanvasWidth)) / 2.0f;
    // Subtracts the margin beside the canvas, half of what the scaled window has over. Were the
    // canvas 1200 wide in a window of 1920 at scale 1, the margin would be 360 and x = 400 would
    // become cx = 40. A press that activated a button is tested against the boxes too.
    const float cy = y - (static_cast<float>(viewport.h) / scale - static_cast<float>(kCanvasHeight)) / 2.0f;
    if (kMenuSettingsBox.contains(cx, cy)) {
        *t_.context->showSettingsPopup = true;
    }
    // The sign-in box overlaps the settings box, where the settings mark is drawn: a press on the
    // mark opens the settings only, never signs the player in or out as well.
    if (kMenuSignInBox.contains(cx, cy) && !kMenuSettingsBox.contains(cx, cy) && t_.context->account) {
        if (t_.context->account->current().signedIn) {
            t_.context->account->signOut();
            // The account's name no longer applies after signing out, so the locally stored one
            // takes its place.
            if (t_.context->playerName) {
                *t_.context->playerName = Settings::instance().getPlayerName();
            }
        } else {
            t_.context->account->startSignIn();
        }
    }
}

void InputRouter::handleQuitDialogClick(const SDL_Event& event, const SDL_Rect& viewport, float scale)
{
    if (event.type != SDL_MOUSEBUTTONDOWN || !PlayingState::exitDialogShown(*t_.context)) {
        return;
    }
    // Not divided by the scale, unlike in handleMenuMouse, because the dialog's areas are in
    // window pixels.
    const float x = static_cast<float>(event.button.x);
    const float y = static_cast<float>(event.button.y);
    if (outside(x, y, viewport)) {
        return;
    }
    // The areas of the dialog as it is drawn, in window pixels.
    const ExitDialogLayout layout =
        computeExitDialogLayout(static_cast<float>(viewport.w), static_cast<float>(viewport.h), scale);
    switch (exitDialogClickAt(layout, x, y)) {
    // A click on the dialog beside its buttons leaves it open.
    case ExitDialogClick::Inside:
        break;
    case ExitDialogClick::Yes:
        *t_.context->showExitPopup = false;
        if (t_.context->game) {
            // Reset before the switch, so that the menu finds the game already back at its start
            // level.
            PlayingState::resetForMenu(*t_.context->game, *t_.context->startLevel);
        }
        t_.switchState(AppState::Menu);
        break;
    // A click beside the dialog counts as No: it closes and the game goes on.
    case ExitDialogClick::No:
    case ExitDialogClick::Outside:
        *t_.context->showExitPopup = false;
        if (t_.context->game) {
            t_.context->game->setPaused(false);
        }
        break;
    }
}

void InputRouter::handleBriefingKey(const SDL_Event& event)
{
    StateFade& fade = t_.records->stateFade;
    Countdown& countdown = t_.records->countdown;
    // Key repeats are ignored, so a Space still held from an earlier press cannot skip the
    // briefing.
    if (event.type != SDL_KEYDOWN || event.key.repeat || !fade.countdownActive ||
        countdown.kind != CountdownKind::ChallengeBriefing || !countdown.waitingForSpace) {
        return;
    }
    if (event.key.keysym.scancode == SDL_SCANCODE_SPACE) {
        startBriefingCountdown(fade, countdown);
    } else if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
        // The state had this same key before, in route, and may have opened the dialog already;
        // then its selection is left alone.
        if (!*t_.context->showExitPopup) {
            *t_.context->showExitPopup = true;
            *t_.context->exitPopupSelection = 1;
        }
        cancelCountdown(fade, countdown);
        if (t_.context->game) {
            // The game stays paused behind the dialog; answering No by mouse resumes it in
            // handleQuitDialogClick.
            t_.context->game->setPaused(true);
        }
    }
}

// F10 in a running challenge level, with debugging switched on in the settings: the level's
// asteroids are gone as if the last one had been cleared, so the level transition can be tried
// (and tested) without playing the level.
void InputRouter::handleDebugKey(const SDL_Event& event)
{
    // The conditions are tested from left to right, so the game is known to exist before its mode
    // and pause are read.
    if (event.type != SDL_KEYDOWN || event.key.repeat || event.key.keysym.scancode != SDL_SCANCODE_F10 ||
        state() != AppState::Playing || !t_.context->game || t_.context->game->mode != GameMode::Challenge ||
        t_.context->game->isPaused()) {
        return;
    }
    if (!Settings::instance().isDebugEnabled()) {
        return;
    }
    SDL_Log("[CHALLENGE] Debug: level %d cleared by key", t_.context->game->challengeLevel);
    clearChallengeAsteroids(*t_.context->game);
}
