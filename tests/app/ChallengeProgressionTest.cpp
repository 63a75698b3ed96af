/*
 * Tests the step from a cleared challenge level to the next: how long the dissolve lasts, the
 * order its cells go in, the transition itself and the fade of the mission text. The transition
 * tests run a real Game with its callbacks wired to GameEventSounds, so sounds from the model and
 * from the transition land in one recorded list. checkChallengeAdvance starts the animation, and
 * repeated advance calls carry it to the next level's briefing.
 */
#include "app/ChallengeProgression.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameEventSounds.h"
#include "app/MissionLog.h"
#include "app/SoundSink.h"
#include "game/Game.h"
#include "game/GameMode.h"

namespace {

class RecordingSink final : public SoundSink
{
public:
    std::vector<std::pair<std::string, float>> played;
    bool canPlay() const override { return true; }
    void play(const std::string& id, float volume) override { played.emplace_back(id, volume); }
    int count(const std::string& id) const
    {
        return static_cast<int>(
            std::count_if(played.begin(), played.end(), [&](const auto& p) { return p.first == id; }));
    }
};

Game challengeGame(int level)
{
    Game game;
    game.setMode(GameMode::Challenge);
    game.startChallenge(level);
    return game;
}

// Indices come out ascending, so a sorted clear order can be compared with them directly. Blocks
// and asteroids both count as occupied.
std::vector<int> occupiedCells(const Game& game)
{
    std::vector<int> cells;
    for (int i = 0; i < Game::cellCount; ++i) {
        if (game.board[static_cast<std::size_t>(i)] != 0 || game.asteroids[static_cast<std::size_t>(i)].present) {
            cells.push_back(i);
        }
    }
    return cells;
}

TEST(ChallengeClearDuration, GrowsWithTheCellsWithinItsBounds)
{
    struct Case
    {
        std::size_t cells;
        double ms;
    };
    // The rows fit 800 + 8 ms per cell, held within 900 and 2600: 13 cells give 904, while 300
    // would give 3200 and are cut to 2600.
    const Case cases[] = {{0, 900.0}, {10, 900.0}, {13, 904.0}, {150, 2000.0}, {200, 2400.0}, {300, 2600.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        EXPECT_DOUBLE_EQ(challengeClearDuration(c.cells), c.ms);
    }
}

TEST(ChallengeClearOrder, IsAShuffleOfTheOccupiedCells)
{
    Game game = challengeGame(7);
    game.board[static_cast<std::size_t>(Game::cellIndex(0, 0))] = 3;
    game.board[static_cast<std::size_t>(Game::cellIndex(9, 10))] = 5;
    const std::vector<int> occupied = occupiedCells(game);
    // Two cells were placed by hand, so at least seven more must come from the started level.
    ASSERT_GE(occupied.size(), 9u);

    std::mt19937 engine(game.challengeSeedBase + 8);
    std::vector<int> order = challengeClearOrder(&game, engine);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, occupied);

    // A fresh engine is needed because the first shuffle has already advanced the other one.
    std::mt19937 same(game.challengeSeedBase + 8);
    EXPECT_EQ(challengeClearOrder(&game, same), order) << "the same seed deals the same order";
    std::mt19937 next(game.challengeSeedBase + 9);
    EXPECT_NE(challengeClearOrder(&game, next), order) << "the next level's seed deals another";
}

TEST(ChallengeClearOrder, AnEmptyBoardDissolvesEveryCell)
{
    Game game = challengeGame(1);
    // Both arrays must be emptied, since either one can make a cell occupied.
    game.board.fill(0);
    game.asteroids.fill(AsteroidCell{});
    std::mt19937 engine(1);
    const std::vector<int> order = challengeClearOrder(&game, engine);
    ASSERT_EQ(order.size(), 200u);
    EXPECT_DOUBLE_EQ(challengeClearDuration(order.size()), 2400.0);
    // Without a game the order also covers the full 200 cells.
    std::mt19937 none(1);
    EXPECT_EQ(challengeClearOrder(nullptr, none).size(), 200u);
}

class ChallengeTransitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the model's events wired in, a level-up it reports would sound a second time unless
        // the skip flag holds it back.
        game.onLevelUp = [this](int level) { eventSounds.onLevelUp(level); };
        game.onLinesCleared = [this](int rows) { eventSounds.onLinesCleared(rows); };
    }
    ChallengeProgressionHost host()
    {
        // The initialisers go by position and must keep the order the host expects.
        return {&game,
                fade,
                countdown,
                sink,
                skipLevelUpSound,
                engine,
                [this](int level) { missionLevels.push_back(level); }};
    }

    Game game = challengeGame(3);
    StateFade fade;
    Countdown countdown;
    RecordingSink sink;
    bool skipNextClearVoice = false;
    bool skipLevelUpSound = false;
    std::mt19937 engine{5};
    // Members initialise in declaration order, so this one stays below the sink, flags and engine
    // it is given.
    GameEventSounds eventSounds{sink, skipNextClearVoice, skipLevelUpSound, &engine};
    std::vector<int> missionLevels;
    ChallengeClearTransition transition;
};

TEST_F(ChallengeTransitionTest, AClearedLevelAnimatesThenBriefsTheNextLevel)
{
    // Set by hand in place of playing level 3 to its end.
    game.challengeAdvancePending = true;
    game.nextChallengeLevel = 4;
    fade.countdownActive = false;
    ASSERT_TRUE(checkChallengeAdvance(transition, host()));
    EXPECT_TRUE(transition.active);
    EXPECT_EQ(transition.nextLevel, 4);
    EXPECT_TRUE(game.paused);
    EXPECT_DOUBLE_EQ(transition.duration, challengeClearDuration(transition.order.size()));
    ASSERT_EQ(sink.played.size(), 1u);
    EXPECT_EQ(sink.played[0].first, "challenge_clear");
    EXPECT_FLOAT_EQ(sink.played[0].second, 0.8f);
    EXPECT_FALSE(checkChallengeAdvance(transition, host())) << "one transition at a time";

    const double duration = transition.duration;
    double elapsed = 0.0;
    // The 10 s limit makes a transition that never finishes fail the test instead of hanging it.
    while (transition.active && elapsed < 10000.0) {
        advanceChallengeClearTransition(transition, 16.0, host());
        elapsed += 16.0;
        if (transition.active) {
            EXPECT_EQ(game.challengeLevel, 3) << "the model waits for the animation";
        }
    }
    // The end falls on the first 16 ms step at or past the duration: 900 ms would finish at 912,
    // on step 57.
    EXPECT_GE(elapsed, duration);
    EXPECT_LT(elapsed, duration + 16.0);
    EXPECT_EQ(game.challengeLevel, 4);
    EXPECT_TRUE(game.paused);
    EXPECT_EQ(transition.nextLevel, 0);
    EXPECT_TRUE(fade.countdownActive);
    EXPECT_EQ(countdown.kind, CountdownKind::ChallengeBriefing);
    EXPECT_TRUE(countdown.waitingForSpace);
    EXPECT_EQ(countdown.levelShown, 4);
    EXPECT_EQ(countdown.asteroidCountShown, 4);
    EXPECT_EQ(missionLevels, std::vector<int>{4});
    EXPECT_EQ(sink.count("new_level"), 1) << "the new level is announced once, not by the model's level-up too";
    EXPECT_EQ(sink.count("lets_go"), 0);
    EXPECT_FALSE(skipLevelUpSound) << "the next level-up plays its sounds again";
}

TEST_F(ChallengeTransitionTest, NoAdvanceIsTakenDuringACountdownOrOutsideChallenge)
{
    game.challengeAdvancePending = true;
    game.nextChallengeLevel = 4;
    fade.countdownActive = true;
    EXPECT_FALSE(checkChallengeAdvance(transition, host()));
    fade.countdownActive = false;
    // The advance is still pending and no countdown runs, so the mode alone must block it here.
    game.setMode(GameMode::Classic);
    EXPECT_FALSE(checkChallengeAdvance(transition, host()));
    EXPECT_TRUE(game.challengeAdvancePending) << "the advance stays due";
}

TEST_F(ChallengeTransitionTest, CancellingDropsTheTransitionAndItsAdvance)
{
    startChallengeClearTransition(transition, 4, host());
    cancelChallengeClearTransition(transition);
    EXPECT_FALSE(transition.active);
    EXPECT_EQ(transition.nextLevel, 0);
    EXPECT_DOUBLE_EQ(transition.duration, 0.0);
    EXPECT_TRUE(transition.order.empty());
    // 5000 ms exceeds the longest clear duration of 2600, so a transition still alive would finish
    // in this call.
    advanceChallengeClearTransition(transition, 5000.0, host());
    EXPECT_EQ(game.challengeLevel, 3);
    EXPECT_EQ(sink.count("new_level"), 0);
}

TEST(MissionLogFade, FadesInHoldsFadesOutAndClears)
{
    struct Case
    {
        double atMs;
        float alpha;
        bool cleared;
    };
    // The rows trace a rise over 320 ms, a hold until 3520 and a fall over 900 ms to 4420. At 3970
    // half the fall is left, 450 / 900 = 0.5; at 4419 about 0.001 remains, within the tolerance,
    // and the text is not yet cleared.
    const Case cases[] = {{160, 0.5f, false},  {320, 1.0f, false},  {2000, 1.0f, false}, {3520, 1.0f, false},
                          {3970, 0.5f, false}, {4419, 0.0f, false}, {4420, 0.0f, true},  {6000, 0.0f, true}};
    StateFade fade;
    Countdown countdown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atMs);
        // Each row starts a new log and reaches its time in a single call.
        MissionLog log;
        log.set(5, "text");
        advanceMissionLog(log, true, fade, countdown, c.atMs);
        EXPECT_EQ(log.text.empty(), c.cleared);
        EXPECT_NEAR(log.alpha, c.alpha, 0.002f);
    }
}

TEST(MissionLogFade, StandsFullyVisibleWhileTheBriefingWaits)
{
    StateFade fade;
    fade.countdownActive = true;
    Countdown countdown;
    countdown.kind = CountdownKind::ChallengeBriefing;
    countdown.waitingForSpace = true;
    MissionLog log;
    log.set(5, "text");
    // 16 s in total, well past the 4.42 s after which a running fade would have cleared the text.
    for (int i = 0; i < 1000; ++i) {
        advanceMissionLog(log, true, fade, countdown, 16.0);
    }
    EXPECT_FLOAT_EQ(log.alpha, 1.0f);
    EXPECT_DOUBLE_EQ(log.timer, 0.0);
    countdown.waitingForSpace = false; // SPACE: the fade starts from 0
    advanceMissionLog(log, true, fade, countdown, 160.0);
    EXPECT_NEAR(log.alpha, 0.5f, 1e-6f);
}

TEST(MissionLogFade, ClearedOutsideAChallengeGame)
{
    StateFade fade;
    Countdown countdown;
    MissionLog log;
    // Level 0 is stored as 1, which keeps it distinct from the 0 of a cleared log.
    log.set(0, "text");
    EXPECT_EQ(log.level, 1);
    advanceMissionLog(log, false, fade, countdown, 16.0);
    EXPECT_TRUE(log.text.empty());
    EXPECT_EQ(log.level, 0);
}

} // namespace
