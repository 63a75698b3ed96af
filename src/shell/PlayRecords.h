#pragma once

#include <array>
#include <random>

#include "app/ChallengeProgression.h"
#include "app/MissionLog.h"
#include "app/NameEntry.h"
#include "app/StateFade.h"
#include "game/CoopMoveState.h"
#include "game/CpuPartner.h"

struct StateContext;

// The shell's records of a game in play, beside the models: the start level, the computer
// partner, the held moves, the fade into play with its countdown, the challenge's mission log and
// clear transition, and the game-over name entry (whose player name is the profile name).
struct PlayRecords
{
    int startLevel = 0;
    bool coopVsComputer = false;
    CpuPartner cpuPartner;
    CoopMoveState singleMove; // the single player's held LEFT / RIGHT
    std::array<CoopMoveState, 2> coopMoves{};
    StateFade stateFade;
    Countdown countdown;
    MissionLog missionLog;
    ChallengeClearTransition challengeClear;
    NameEntry nameEntry;
    std::mt19937 effectRng{std::random_device{}()};

    // Points the context's play fields at these.
    void shareWith(StateContext& context);
};
