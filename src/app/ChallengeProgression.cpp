/*
 * Carries a challenge game from a cleared level to the next level's briefing.
 * checkChallengeAdvance takes the game's pending advance and starts a timed transition over a
 * shuffled list of cells, with the game paused. Ticks of advanceChallengeClearTransition run it
 * out, then raise the level and open a countdown that waits for space. The host lends the game,
 * fade, countdown and sounds that these steps share, and its game may be null.
 */
#include "app/ChallengeProgression.h"

#include <algorithm>
#include <numeric>

#include "app/MissionLog.h"
#include "app/SoundSink.h"
#include "game/Game.h"
#include "game/GameMode.h"

double challengeClearDuration(std::size_t cells)
{
    // Milliseconds: 10 cells give 880, raised to 900; 100 give 1600; from 225 cells on it stays at
    // 2600.
    return std::clamp(8.0 * static_cast<double>(cells) + 800.0, 900.0, 2600.0);
}

std::vector<int> challengeClearOrder(const Game* game, std::mt19937& engine)
{
    std::vector<int> order;
    if (game) {
        for (int i = 0; i < Game::cellCount; ++i) {
            if (game->board[static_cast<std::size_t>(i)] != 0 || game->asteroids[static_cast<std::size_t>(i)].present) {
                order.push_back(i);
            }
        }
    }
    // Without a game or an occupied cell the whole board is listed, so the effect still has cells
    // to run over.
    if (order.empty()) {
        order.resize(Game::cellCount);
        std::iota(order.begin(), order.end(), 0);
    }
    // Fisher-Yates shuffle built from the front: position i swaps with a random one in 0..i,
    // itself included, which keeps all orders equally likely.
    for (std::size_t i = 1; i < order.size(); ++i) {
        std::uniform_int_distribution<std::size_t> pick(0, i);
        const std::size_t j = pick(engine);
        if (j != i) {
            std::swap(order[i], order[j]);
        }
    }
    return order;
}

bool checkChallengeAdvance(ChallengeClearTransition& transition, const ChallengeProgressionHost& host)
{
    // Tested before the game is asked for its advance, so a countdown or a running transition
    // leaves that request untouched.
    if (!host.game || host.game->mode != GameMode::Challenge || host.fade.countdownActive ||
        host.fade.countdownPending || transition.active) {
        return false;
    }
    const int next = host.game->takeChallengeAdvance();
    if (next <= 0) {
        return false;
    }
    startChallengeClearTransition(transition, next, host);
    return true;
}

void startChallengeClearTransition(ChallengeClearTransition& transition, int nextLevel,
                                   const ChallengeProgressionHost& host)
{
    // Seeded from the game's base plus the level, so the same level of the same game shuffles
    // alike; without a game the seed is random.
    host.effectEngine.seed(host.game ? host.game->challengeSeedBase + static_cast<std::uint32_t>(nextLevel)
                                     : std::random_device{}());
    transition.order = challengeClearOrder(host.game, host.effectEngine);
    transition.timer = 0.0;
    transition.duration = challengeClearDuration(transition.order.size());
    transition.nextLevel = nextLevel;
    transition.active = true;
    cancelCountdown(host.fade, host.countdown);
    if (host.game && !host.game->paused) {
        host.game->setPaused(true);
    }
    host.sounds.play("challenge_clear", 0.8f);
}

void advanceChallengeClearTransition(ChallengeClearTransition& transition, double dt,
                                     const ChallengeProgressionHost& host)
{
    if (!transition.active) {
        return;
    }
    transition.timer += dt;
    if (transition.timer < transition.duration) {
        return;
    }
    transition.timer = transition.duration;
    // Cleared on the tick that reaches the duration, so the steps below run once per transition;
    // the order and duration stay until the next start or a cancel.
    transition.active = false;
    if (transition.nextLevel > 0) {
        host.skipLevelUpSound = true;
        if (host.game) {
            host.game->advanceChallengeLevel();
            host.game->setPaused(true);
        }
        host.countdown.kind = CountdownKind::ChallengeBriefing;
        host.countdown.levelShown = transition.nextLevel;
        host.countdown.asteroidCountShown = transition.nextLevel;
        host.setMissionLog(transition.nextLevel);
        host.countdown.waitingForSpace = true;
        host.fade.countdownActive = true;
        host.fade.countdownPending = false;
        host.countdown.timer = 0.0;
        host.countdown.labelIndex = 0;
        host.sounds.play("new_level", 1.0f);
    }
    transition.nextLevel = 0;
}

void cancelChallengeClearTransition(ChallengeClearTransition& transition)
{
    transition.active = false;
    transition.timer = 0.0;
    transition.duration = 0.0;
    transition.nextLevel = 0;
    transition.order.clear();
}

void advanceMissionLog(MissionLog& log, bool playingChallenge, const StateFade& fade, const Countdown& countdown,
                       double dt)
{
    if (!playingChallenge || log.text.empty()) {
        log.clear();
        return;
    }
    // The timer stands still while the briefing waits, so the text gets its full time once space
    // is pressed.
    if (fade.countdownActive && countdown.kind == CountdownKind::ChallengeBriefing && countdown.waitingForSpace) {
        log.alpha = 1.0f;
        return;
    }
    log.timer += dt;
    if (log.timer >= 4420.0) {
        log.clear();
        return;
    }
    // Fades in over 320 ms, holds until 3520 and fades out over 900, ending at 4420; at 3970 alpha
    // is 0.5.
    double alpha = 1.0;
    if (log.timer < 320.0) {
        alpha = log.timer / 320.0;
    } else if (log.timer > 3520.0) {
        alpha = std::max(0.0, 1.0 - (log.timer - 3520.0) / 900.0);
    }
    log.alpha = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
}

void clearChallengeAsteroids(Game& game)
{
    if (game.mode != GameMode::Challenge || game.challengeComplete) {
        return;
    }
    for (int i = 0; i < Game::cellCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (game.asteroids[index].present) {
            game.asteroids[index] = AsteroidCell{};
            // Both arrays are emptied, since challengeClearOrder counts a cell that is set in
            // either; ordinary blocks stay.
            game.board[index] = 0;
        }
    }
    game.asteroidsRemaining = 0;
    if (game.challengeLevel + 1 <= Game::challengeLevels) {
        game.challengeAdvancePending = true;
        game.nextChallengeLevel = game.challengeLevel + 1;
        game.setPaused(true);
    } else {
        game.challengeComplete = true;
    }
}
