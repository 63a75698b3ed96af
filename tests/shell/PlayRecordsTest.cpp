/*
 * Checks that shareWith gives the context pointers into the live PlayRecords, so a write on either
 * side shows on the other without a second call. The first three values go in through the context,
 * the rest through the records.
 */
#include "shell/PlayRecords.h"

#include <gtest/gtest.h>

#include "app/StateContext.h"

namespace {

// The play screen and the menu read and set the shell's records through the context.
TEST(PlayRecords, TheContextReachesEachRecord)
{
    PlayRecords records;
    StateContext context;
    records.shareWith(context);
    *context.startLevel = 7;
    *context.coopVsComputer = true;
    *context.playerName = "Ace";
    EXPECT_EQ(records.startLevel, 7);
    EXPECT_TRUE(records.coopVsComputer);
    EXPECT_EQ(records.nameEntry.playerName, "Ace");

    records.stateFade.countdownActive = true;
    EXPECT_TRUE(*context.countdownActive);
    EXPECT_FALSE(*context.countdownPending);
    records.stateFade.countdownPending = true;
    EXPECT_TRUE(*context.countdownPending);

    records.missionLog.set(3, "three");
    EXPECT_EQ(*context.missionText, "three");
    EXPECT_EQ(*context.missionLevel, 3);
    records.missionLog.alpha = 0.5f;
    EXPECT_EQ(*context.missionAlpha, 0.5f);

    records.challengeClear.active = true;
    records.challengeClear.timer = 120.0;
    records.challengeClear.duration = 900.0;
    // The context points at the vector itself, not at its elements, so an assignment that
    // reallocates them leaves the pointer good.
    records.challengeClear.order = {4, 2};
    EXPECT_TRUE(*context.challengeClearActive);
    EXPECT_EQ(*context.challengeClearTimer, 120.0);
    EXPECT_EQ(*context.challengeClearDuration, 900.0);
    EXPECT_EQ(*context.challengeClearOrder, (std::vector<int>{4, 2}));
}

} // namespace
