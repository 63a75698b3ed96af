/*
 * Checks that shareWith points the context at ShellAudio's own music and level-up flags, and that
 * neither write touches skipNextClearVoice.
 */
#include "shell/ShellAudio.h"

#include <gtest/gtest.h>

#include "app/StateContext.h"

namespace {

TEST(ShellAudio, TheContextSetsTheMusicAndLevelUpFlags)
{
    ShellAudio audio;
    StateContext context;
    audio.shareWith(context);
    *context.musicEnabled = false;
    EXPECT_FALSE(audio.musicEnabled);
    *context.skipLevelUpSound = true;
    EXPECT_TRUE(audio.skipLevelUpSound);
    EXPECT_FALSE(audio.skipNextClearVoice) << "a flag of its own";
}

} // namespace
