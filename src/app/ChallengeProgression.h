#pragma once

#include <cstddef>
#include <functional>
#include <random>
#include <vector>

#include "app/StateFade.h"

class Game;
class SoundSink;
struct MissionLog;

// The animation of a cleared challenge board before the next level: the occupied cells dissolve
// in a shuffled order, then the model advances and the next briefing waits for SPACE.
struct ChallengeClearTransition
{
    bool active = false;
    double timer = 0.0;    // ms
    double duration = 0.0; // ms
    int nextLevel = 0;
    std::vector<int> order; // board cell indices x + 10 * y
};

// clamp(8 x cells + 800, 900, 2600) ms.
double challengeClearDuration(std::size_t cells);

// The cells holding a block or an asteroid, in index order (all 200 when none does), shuffled
// front to back with the engine.
std::vector<int> challengeClearOrder(const Game* game, std::mt19937& engine);

// What a transition acts on; the game may be null.
struct ChallengeProgressionHost
{
    Game* game = nullptr;
    StateFade& fade;
    Countdown& countdown;
    SoundSink& sounds;
    bool& skipLevelUpSound;
    std::mt19937& effectEngine;
    std::function<void(int)> setMissionLog; // the briefing text of a level
};

// In Playing with a challenge game, no countdown and no transition: starts the transition when
// the model has a level due. Returns whether one started.
bool checkChallengeAdvance(ChallengeClearTransition& transition, const ChallengeProgressionHost& host);

void startChallengeClearTransition(ChallengeClearTransition& transition, int nextLevel,
                                   const ChallengeProgressionHost& host);

// Advances a running transition by dt ms; at its end the model advances and the briefing of the
// next level waits for SPACE.
void advanceChallengeClearTransition(ChallengeClearTransition& transition, double dt,
                                     const ChallengeProgressionHost& host);

// Leaving Playing drops a running transition.
void cancelChallengeClearTransition(ChallengeClearTransition& transition);

// The mission log's fade for one frame: in a challenge game in Playing it fades in over 320 ms,
// holds to 3520 ms, fades out over 900 ms and is cleared at 4420 ms, standing fully visible while
// the briefing waits for SPACE; in every other case it is cleared.
void advanceMissionLog(MissionLog& log, bool playingChallenge, const StateFade& fade, const Countdown& countdown,
                       double dt);

// Removes every asteroid of the running level as the last clear would, leaving the advance due
// (a debugging aid).
void clearChallengeAsteroids(Game& game);
