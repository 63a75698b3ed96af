#pragma once

#include <string>

// Where the game's event sounds go: the shell plays them through the sound-effect manager;
// tests record them.
class SoundSink
{
public:
    virtual ~SoundSink() = default;
    // Sound effects are switched on and ready (a voice line is only chosen then).
    virtual bool canPlay() const = 0;
    virtual void play(const std::string& id, float volume) = 0;
};
