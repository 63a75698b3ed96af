#include "shell/ManagerSoundSink.h"

#include "media/SoundEffectManager.h"

bool ManagerSoundSink::canPlay() const
{
    const SoundEffectManager& manager = SoundEffectManager::instance();
    return manager.isEnabled() && manager.isInitialized();
}

void ManagerSoundSink::play(const std::string& id, float volume)
{
    SoundEffectManager::instance().playSound(id, volume);
}
