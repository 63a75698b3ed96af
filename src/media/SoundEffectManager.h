#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media/GameSoundFiles.h"
#include "media/SoundEffect.h"

class IAudioSystem;

// The process-wide registry of sound effects, played by id through the audio system.
// Main thread only; it has no lock.
class SoundEffectManager
{
public:
    static SoundEffectManager& instance();

    bool init();
    void shutdown();
    bool loadSound(const std::string& id, const std::string& path);
    void playSound(const std::string& id, float volume);
    void playRandomSound(const std::vector<std::string>& ids, float volume);
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    bool isInitialized() const { return initialized; }

    // Where sounds are played; null (the default) means getAudio().
    void setOutput(IAudioSystem* output) { audioOutput = output; }
    const SoundEffect* findSound(const std::string& id) const;
    size_t soundCount() const { return sounds.size(); }

private:
    std::vector<std::pair<std::string, std::unique_ptr<SoundEffect>>> sounds;
    bool enabled = true;
    bool initialized = false;
    IAudioSystem* audioOutput = nullptr;
};
