/*
 * Lends the context pointers to the music and level-up flags, so both sides change one value.
 */
#include "shell/ShellAudio.h"

#include "app/StateContext.h"

void ShellAudio::shareWith(StateContext& context)
{
    context.musicEnabled = &musicEnabled;
    context.skipLevelUpSound = &skipLevelUpSound;
}
