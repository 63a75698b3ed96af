/*
 * Drives the state fade and its countdown with simulated time: a test requests a change with
 * beginStateFade, then feeds milliseconds to advanceStateFade and inspects the results. The fade
 * reaches the application only through the FadeHost callbacks, which the fixture binds to its own
 * fields, so the state, the pause flag and the log show what was asked of the host. StateFade and
 * Countdown are plain data shared by the calls, and some tests set their fields directly to start
 * halfway through a sequence. Two smaller tests cover the separate fade from black and the
 * conversion of alpha to a byte.
 */
#include "app/StateFade.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A stand-in application: a current state, a pause flag and a record of what the fade did.
class StateFadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callbacks capture the fixture and read its fields when called, so a test can still
        // change state, challenge or challengeLevel after SetUp.
        host.currentState = [this] { return state; };
        host.switchState = [this](AppState s) {
            state = s;
            log.push_back(std::string("switch ") + getStateName(s));
        };
        host.isChallengeMode = [this] { return challenge; };
        host.challengeLevel = [this] { return challengeLevel; };
        host.setGamePaused = [this](bool p) { paused = p; };
        host.setMissionLog = [this](int level) { log.push_back("mission " + std::to_string(level)); };
        host.clearMissionLog = [this] { log.push_back("mission cleared"); };
    }

    // Runs frames of dt ms until `ms` have passed.
    void run(double ms, double dt = 10.0)
    {
        // The small tolerance keeps rounding in the sum from adding a frame. Time moves in whole
        // frames: run(450) makes 45 steps of 10 ms, while run(405) would make 41 and overshoot to
        // 410.
        for (double t = 0; t < ms - 1e-9; t += dt) {
            advanceStateFade(fade, countdown, dt, host);
        }
    }

    AppState state = AppState::Menu;
    bool challenge = false;
    int challengeLevel = 1;
    bool paused = false;
    std::vector<std::string> log;
    FadeHost host;
    StateFade fade;
    Countdown countdown;
};

TEST_F(StateFadeTest, PlayFromMenuFadesSwitchesFadesBackThenCountsDown)
{
    ASSERT_TRUE(beginStateFade(fade, countdown, AppState::Playing, true, host));
    run(200);
    EXPECT_EQ(fade.phase, FadePhase::FadingOut);
    // Alpha grows linearly over the 450 ms fade-out, so 200 ms gives about 0.444, and the state
    // must not change before the screen is fully covered.
    EXPECT_NEAR(fade.alpha, 200.0 / 450.0, 1e-6);
    EXPECT_EQ(state, AppState::Menu);

    run(250); // 450 ms: the switch, game paused, countdown pending
    EXPECT_EQ(state, AppState::Playing);
    EXPECT_EQ(fade.phase, FadePhase::FadingIn);
    EXPECT_FLOAT_EQ(fade.alpha, 1.0f);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(fade.countdownPending);
    EXPECT_FALSE(fade.countdownActive);

    run(450); // fade-in done: countdown starts in the same frame
    EXPECT_EQ(fade.phase, FadePhase::Idle);
    EXPECT_TRUE(fade.countdownActive);
    EXPECT_FALSE(fade.countdownPending);
    EXPECT_EQ(countdown.labelIndex, 0);

    // Each entry is a further 400 ms of running and the label index then expected. The game has to
    // stay paused through all of them.
    const std::vector<std::pair<double, int>> labels = {{400, 1}, {400, 2}, {400, 3}};
    for (const auto& [ms, index] : labels) {
        run(ms);
        EXPECT_EQ(countdown.labelIndex, index);
        EXPECT_TRUE(paused);
    }
    // START is shown for its whole 400 ms: the game runs 1.6 s after the fade-in ends.
    run(390);
    EXPECT_TRUE(fade.countdownActive) << "START is shown for its 400 ms";
    run(10);
    EXPECT_FALSE(fade.countdownActive);
    EXPECT_FALSE(paused) << "the game runs 1.6 s after the fade-in ends";
    EXPECT_EQ(log, (std::vector<std::string>{"switch Playing", "mission cleared", "mission cleared"}));
}

// Checks both sides of each boundary one frame apart, which catches a phase that starts a frame
// early or late. The fade-out ends at 450, the fade-in at 900, and the four labels change at 1300,
// 1700, 2100 and 2500. At 890 the fade-in has run 440 of its 450 ms, which leaves an alpha of
// 10/450.
TEST_F(StateFadeTest, PlayTimelineAtATenMillisecondStep)
{
    // At each time (ms since the request, after that frame's step): state, fade alpha, label or -1
    // for none, paused.
    struct Point
    {
        double t;
        AppState state;
        float alpha;
        int label;
        bool paused;
    };
    const Point timeline[] = {
        {10, AppState::Menu, 10.0f / 450, -1, false}, {440, AppState::Menu, 440.0f / 450, -1, false},
        {450, AppState::Playing, 1.0f, -1, true},     {890, AppState::Playing, 10.0f / 450, -1, true},
        {900, AppState::Playing, 0.0f, 0, true},      {1290, AppState::Playing, 0.0f, 0, true},
        {1300, AppState::Playing, 0.0f, 1, true},     {1700, AppState::Playing, 0.0f, 2, true},
        {2090, AppState::Playing, 0.0f, 2, true},     {2100, AppState::Playing, 0.0f, 3, true},
        {2490, AppState::Playing, 0.0f, 3, true},     {2500, AppState::Playing, 0.0f, -1, false},
    };
    ASSERT_TRUE(beginStateFade(fade, countdown, AppState::Playing, true, host));
    double now = 0.0;
    for (const Point& p : timeline) {
        SCOPED_TRACE(p.t);
        while (now < p.t - 1e-9) {
            advanceStateFade(fade, countdown, 10.0, host);
            now += 10.0;
            // Exact comparison works here because now is a sum of tens, which a double holds
            // without rounding. The refused request must leave the rest of the timeline unchanged.
            if (now == 200.0) {
                EXPECT_FALSE(beginStateFade(fade, countdown, AppState::Options, false, host))
                    << "a second request during the fade is ignored";
            }
        }
        EXPECT_EQ(state, p.state);
        EXPECT_NEAR(fade.alpha, p.alpha, 1e-5f);
        // The label index counts only while the countdown is active, so an inactive one is mapped
        // to -1.
        EXPECT_EQ(fade.countdownActive ? countdown.labelIndex : -1, p.label);
        EXPECT_EQ(paused, p.paused);
    }
}

TEST_F(StateFadeTest, RequestsDuringAFadeOrToTheCurrentStateAreIgnored)
{
    EXPECT_FALSE(beginStateFade(fade, countdown, AppState::Menu, false, host));
    ASSERT_TRUE(beginStateFade(fade, countdown, AppState::Options, false, host));
    run(100);
    EXPECT_FALSE(beginStateFade(fade, countdown, AppState::Profile, false, host));
    // 500 ms in total is past the switch at 450, and the state is that of the first request, so
    // the refused one was not queued for later.
    run(400);
    EXPECT_EQ(state, AppState::Options);
    run(500);
    EXPECT_EQ(fade.phase, FadePhase::Idle);
    EXPECT_FALSE(fade.countdownActive);
}

TEST_F(StateFadeTest, FadeWithoutCountdownResumesAPausedGame)
{
    paused = true;
    ASSERT_TRUE(beginStateFade(fade, countdown, AppState::Options, false, host));
    // No frame has been advanced yet: the request itself resumes the game.
    EXPECT_FALSE(paused);
}

TEST_F(StateFadeTest, ChallengeBriefingWaitsForSpace)
{
    challenge = true;
    challengeLevel = 7;
    ASSERT_TRUE(beginStateFade(fade, countdown, AppState::Playing, true, host));
    // 900 ms covers the whole fade-out and fade-in, after which the briefing opens.
    run(900);
    ASSERT_TRUE(fade.countdownActive);
    EXPECT_EQ(countdown.kind, CountdownKind::ChallengeBriefing);
    EXPECT_EQ(countdown.levelShown, 7);
    EXPECT_EQ(countdown.asteroidCountShown, 7);
    EXPECT_TRUE(countdown.waitingForSpace);
    run(5000);
    EXPECT_EQ(countdown.labelIndex, 0) << "no countdown while the briefing waits";
    EXPECT_TRUE(paused);

    EXPECT_TRUE(startBriefingCountdown(fade, countdown));
    EXPECT_FALSE(startBriefingCountdown(fade, countdown)) << "SPACE only counts while waiting";
    // Once released, the briefing runs through the same four labels of 400 ms, 1600 ms in all,
    // before the game resumes.
    run(1600);
    EXPECT_FALSE(fade.countdownActive);
    EXPECT_FALSE(paused);
    EXPECT_EQ(log.front(), "switch Playing");
    EXPECT_EQ(log[1], "mission 7");
}

TEST_F(StateFadeTest, LeavingPlayingCancelsTheCountdown)
{
    // The state is set directly, without a fade, as if something else had left Playing during the
    // countdown. One frame is enough to reset the countdown and lift the pause.
    state = AppState::Options;
    fade.countdownActive = true;
    countdown.labelIndex = 2;
    paused = true;
    run(10);
    EXPECT_FALSE(fade.countdownActive);
    EXPECT_FALSE(fade.countdownPending);
    EXPECT_EQ(countdown.labelIndex, 0);
    EXPECT_FALSE(paused);
}

TEST(FadeFromBlack, RunsFromOpaqueToClearIn650Ms)
{
    FadeFromBlack fade;
    fade.active = true;
    // A step of zero time must show the opaque starting value, so the first drawn frame is black.
    advanceFadeFromBlack(fade, 0.0);
    EXPECT_FLOAT_EQ(fade.alpha, 1.0f);
    advanceFadeFromBlack(fade, 325.0);
    EXPECT_NEAR(fade.alpha, 0.5f, 1e-6);
    advanceFadeFromBlack(fade, 325.0);
    EXPECT_FALSE(fade.active);
    EXPECT_FLOAT_EQ(fade.alpha, 0.0f);
    // Advancing a finished fade must not start it again.
    advanceFadeFromBlack(fade, 10.0);
    EXPECT_FALSE(fade.active);
}

TEST(FadeAlpha, ClampsAndTruncates)
{
    EXPECT_EQ(fadeAlphaByte(-1.0f), 0);
    // 0.5 * 255 is 127.5, which is cut to 127 and not rounded to 128. Values outside 0 to 1 are
    // clamped first.
    EXPECT_EQ(fadeAlphaByte(0.5f), 127);
    EXPECT_EQ(fadeAlphaByte(2.0f), 255);
}

} // namespace
