#pragma once

#include "app/GameEventSounds.h"
#include "shell/LoadingDriver.h"
#include "shell/ManagerSoundSink.h"

struct StateContext;

// The shell's sound and music: the music flag, the playlist bookkeeping with the menu track
// thread, and the models' event sounds with the two flags that hold back the next ones.
struct ShellAudio
{
    ShellAudio() = default;
    ShellAudio(const ShellAudio&) = delete;
    ShellAudio& operator=(const ShellAudio&) = delete;

    bool musicEnabled = true;
    MusicLoading music;
    bool skipNextClearVoice = false;
    bool skipLevelUpSound = false;
    ManagerSoundSink sink;
    GameEventSounds eventSounds{sink, skipNextClearVoice, skipLevelUpSound};

    // Points the context's music and level-up sound flags at these.
    void shareWith(StateContext& context);
};
