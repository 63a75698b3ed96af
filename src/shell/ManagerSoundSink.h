#pragma once

#include <string>

#include "app/SoundSink.h"

// The game's event sounds through the process-wide sound-effect manager.
class ManagerSoundSink final : public SoundSink
{
public:
    bool canPlay() const override;
    void play(const std::string& id, float volume) override;
};
