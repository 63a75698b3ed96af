#pragma once

#include <array>
#include <functional>

#include "app/AppState.h"

enum class FadePhase : int
{
    Idle = 0,
    FadingOut = 1,
    FadingIn = 2
};
enum class CountdownKind : int
{
    Plain = 0,
    ChallengeBriefing = 1
};

// A state change dressed as a fade through black: out, switch, in.
struct StateFade
{
    FadePhase phase = FadePhase::Idle;
    double timer = 0.0;
    float alpha = 0.0f;
    double duration = 450.0;
    AppState target = AppState::Menu;
    bool countdownPending = false;
    bool countdownActive = false;
};

// The start countdown "3", "2", "1", "START", preceded in challenge mode by a briefing that
// waits for SPACE.
struct Countdown
{
    double step = 400.0;
    std::array<const char*, 4> labels{"3", "2", "1", "START"};
    int labelIndex = 0;
    double timer = 0.0;
    CountdownKind kind = CountdownKind::Plain;
    int levelShown = 1;
    int asteroidCountShown = 1;
    bool waitingForSpace = false;
};

// The fade in from black after the intro video.
struct FadeFromBlack
{
    bool active = false;
    float alpha = 0.0f;
    double remaining = 0.0;
    static constexpr double kDuration = 650.0;
};

// What the fades need of the application; every member must be set.
struct FadeHost
{
    std::function<AppState()> currentState;
    std::function<void(AppState)> switchState; // updates the shell's copy and runs setState
    std::function<bool()> isChallengeMode;
    std::function<int()> challengeLevel; // 1 without a game
    std::function<void(bool)> setGamePaused;
    std::function<void(int)> setMissionLog; // briefing text for a challenge level
    std::function<void()> clearMissionLog;
};

// Starts a fade unless one runs or the target is current. Without countdown a paused game resumes.
bool beginStateFade(StateFade& fade, Countdown& countdown, AppState target, bool withCountdown, const FadeHost& host);

// Advances the fade and the countdown by dt milliseconds (the main loop's step after the screens).
void advanceStateFade(StateFade& fade, Countdown& countdown, double dt, const FadeHost& host);

// Cancels a running or pending countdown.
void cancelCountdown(StateFade& fade, Countdown& countdown);

// SPACE during the briefing starts the countdown; returns whether the key was taken.
bool startBriefingCountdown(const StateFade& fade, Countdown& countdown);

// Advances the fade from black by dt milliseconds.
void advanceFadeFromBlack(FadeFromBlack& fade, double dt);

// Black overlay alpha byte for a fade alpha in 0..1.
int fadeAlphaByte(float alpha);
