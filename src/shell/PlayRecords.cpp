#include "shell/PlayRecords.h"

#include "app/StateContext.h"

void PlayRecords::shareWith(StateContext& context)
{
    context.startLevel = &startLevel;
    context.coopVsComputer = &coopVsComputer;
    context.countdownActive = &stateFade.countdownActive;
    context.countdownPending = &stateFade.countdownPending;
    context.missionText = &missionLog.text;
    context.missionLevel = &missionLog.level;
    context.missionAlpha = &missionLog.alpha;
    context.challengeClearActive = &challengeClear.active;
    context.challengeClearTimer = &challengeClear.timer;
    context.challengeClearDuration = &challengeClear.duration;
    context.challengeClearOrder = &challengeClear.order;
    context.playerName = &nameEntry.playerName;
}
