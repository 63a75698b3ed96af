/*
 * Drives two fades and the start countdown as plain data advanced by elapsed milliseconds,
 * reaching the application only through FadeHost. beginStateFade arms a fade; advanceStateFade
 * then raises the black overlay, switches state at full black, lowers it again and, in Playing,
 * runs the countdown with the game paused. A challenge briefing holds the countdown until
 * startBriefingCountdown releases it. The fade from black is separate and shares no state with the
 * rest.
 */
#include "app/StateFade.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs twice for one faded entry into Playing: at full black, so the briefing is ready as the
// picture returns, and again when the countdown starts, so that it picks up the mode and level
// current then.
void prepareCountdown(StateFade& fade, Countdown& countdown, const FadeHost& host)
{
    countdown.kind = host.isChallengeMode() ? CountdownKind::ChallengeBriefing : CountdownKind::Plain;
    countdown.levelShown = host.challengeLevel();
    countdown.asteroidCountShown = countdown.levelShown;
    if (countdown.kind == CountdownKind::ChallengeBriefing) {
        host.setMissionLog(countdown.levelShown);
    } else {
        host.clearMissionLog();
    }
    countdown.waitingForSpace = countdown.kind == CountdownKind::ChallengeBriefing;
    countdown.labelIndex = 0;
    countdown.timer = 0.0;
    (void)fade;
}

} // namespace

bool beginStateFade(StateFade& fade, Countdown& countdown, AppState target, bool withCountdown, const FadeHost& host)
{
    // A refused call changes nothing, so a running fade keeps its target and timing.
    if (target == host.currentState() || fade.phase != FadePhase::Idle) {
        return false;
    }
    fade.phase = FadePhase::FadingOut;
    fade.timer = 0.0;
    fade.alpha = 0.0f;
    fade.target = target;
    fade.countdownPending = withCountdown;
    fade.countdownActive = false;
    countdown.labelIndex = 0;
    countdown.timer = 0.0;
    if (!withCountdown) {
        host.setGamePaused(false);
    }
    return true;
}

// Leaves the game's pause alone; a caller that wants play to go on must lift it, as
// advanceStateFade does.
void cancelCountdown(StateFade& fade, Countdown& countdown)
{
    fade.countdownPending = false;
    fade.countdownActive = false;
    countdown.timer = 0.0;
    countdown.labelIndex = 0;
    countdown.waitingForSpace = false;
}

void advanceStateFade(StateFade& fade, Countdown& countdown, double dt, const FadeHost& host)
{
    if (fade.phase == FadePhase::FadingOut) {
        fade.timer += dt;
        // With the default duration of 450, a timer of 225 gives alpha 0.5; min holds it at 1 when
        // a long frame overshoots.
        fade.alpha = static_cast<float>(std::min(fade.timer / fade.duration, 1.0));
        if (fade.timer >= fade.duration) {
            if (host.currentState() != fade.target) {
                host.switchState(fade.target);
            }
            if (fade.target == AppState::Playing) {
                prepareCountdown(fade, countdown, host);
                // A fade into Playing queues a countdown whatever withCountdown was; it stays
                // pending until the fade-in has finished.
                fade.countdownPending = true;
                fade.countdownActive = false;
                host.setGamePaused(true);
            } else {
                cancelCountdown(fade, countdown);
                host.setGamePaused(false);
            }
            fade.phase = FadePhase::FadingIn;
            // The fade-in counts the same timer back down from the full duration, starting with
            // the next call.
            fade.timer = fade.duration;
            fade.alpha = 1.0f;
        }
    } else if (fade.phase == FadePhase::FadingIn) {
        fade.timer -= dt;
        fade.alpha = static_cast<float>(std::max(fade.timer / fade.duration, 0.0));
        if (fade.timer <= 0.0) {
            fade.phase = FadePhase::Idle;
            fade.timer = 0.0;
            fade.alpha = 0.0f;
        }
    }

    bool startedNow = false;
    if (fade.phase == FadePhase::Idle && fade.countdownPending && !fade.countdownActive &&
        host.currentState() == AppState::Playing) {
        prepareCountdown(fade, countdown, host);
        fade.countdownPending = false;
        fade.countdownActive = true;
        host.setGamePaused(true);
        startedNow = true;
    }

    if (!fade.countdownActive) {
        return;
    }
    if (host.currentState() != AppState::Playing) {
        cancelCountdown(fade, countdown);
        host.setGamePaused(false);
        return;
    }
    // The frame that ends the fade-in shows the first label; its time does not count, so that
    // every label, START included, stays for its full step.
    if (startedNow || (countdown.kind == CountdownKind::ChallengeBriefing && countdown.waitingForSpace)) {
        return;
    }
    countdown.timer += dt;
    if (countdown.timer >= countdown.step) {
        // Keeps the excess: 390 + 16 = 406 leaves 6 ms counted towards the next label. One call
        // moves on by at most one label, however long dt is.
        countdown.timer -= countdown.step;
        countdown.labelIndex += 1;
        if (countdown.labelIndex >= static_cast<int>(countdown.labels.size())) {
            fade.countdownActive = false;
            countdown.timer = 0.0;
            countdown.labelIndex = 0;
            host.setGamePaused(false);
        }
    }
}

bool startBriefingCountdown(const StateFade& fade, Countdown& countdown)
{
    if (!fade.countdownActive || countdown.kind != CountdownKind::ChallengeBriefing || !countdown.waitingForSpace) {
        return false;
    }
    countdown.waitingForSpace = false;
    countdown.timer = 0.0;
    countdown.labelIndex = 0;
    return true;
}

void advanceFadeFromBlack(FadeFromBlack& fade, double dt)
{
    if (!fade.active) {
        return;
    }
    // Active with nothing remaining means a fresh start, so setting active is enough to begin.
    // With dt 65, remaining goes from 650 to 585 and alpha to 0.9 in this same call.
    if (fade.remaining <= 0.0) {
        fade.alpha = 1.0f;
        fade.remaining = FadeFromBlack::kDuration;
    }
    fade.remaining -= dt;
    if (fade.remaining > 0.0) {
        fade.alpha = static_cast<float>(std::clamp(fade.remaining / FadeFromBlack::kDuration, 0.0, 1.0));
    } else {
        fade.remaining = 0.0;
        fade.alpha = 0.0f;
        fade.active = false;
    }
}

int fadeAlphaByte(float alpha)
{
    // The cast truncates, so 0.5 gives 127, and only a full 1.0 gives 255.
    return static_cast<int>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
}
