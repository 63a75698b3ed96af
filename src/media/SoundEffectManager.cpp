/*
 * Keeps loaded sounds in a list of id and sound pairs and plays them by id. init has to run before
 * loading or playing, since both check its flag; shutdown drops the sounds but keeps the enabled
 * switch and the chosen output. playRandomSound only picks an id, and playSound does the lookup,
 * the volume and the hand-over to the audio system.
 */
#include "media/SoundEffectManager.h"

#include <algorithm>
#include <random>

#include <SDL.h>

#include "media/IAudioSystem.h"

SoundEffectManager& SoundEffectManager::instance()
{
    static SoundEffectManager manager;
    return manager;
}

bool SoundEffectManager::init()
{
    initialized = true;
    return true;
}

void SoundEffectManager::shutdown()
{
    sounds.clear();
    initialized = false;
}

bool SoundEffectManager::loadSound(const std::string& id, const std::string& path)
{
    if (!initialized) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SoundEffectManager] Not initialized");
        return false;
    }
    // Loaded before the list is touched, so a failed reload keeps the sound already registered
    // under this id.
    auto sound = std::make_unique<SoundEffect>();
    if (!sound->load(path)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[SoundEffectManager] Failed to load sound: %s", path.c_str());
        return false;
    }
    // Keeps ids unique. The old sound is destroyed here, so a pointer that findSound gave for it
    // must not be used afterwards.
    std::erase_if(sounds, [&id](const auto& entry) { return entry.first == id; });
    sounds.emplace_back(id, std::move(sound));
    return true;
}

const SoundEffect* SoundEffectManager::findSound(const std::string& id) const
{
    const auto it = std::find_if(sounds.begin(), sounds.end(), [&id](const auto& entry) { return entry.first == id; });
    return it == sounds.end() ? nullptr : it->second.get();
}

void SoundEffectManager::playSound(const std::string& id, float volume)
{
    if (!enabled || !initialized) {
        return;
    }
    const SoundEffect* sound = findSound(id);
    if (sound == nullptr) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SoundEffectManager] Sound not found: %s", id.c_str());
        return;
    }
    if (!sound->loaded || sound->pcmData.empty()) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SoundEffect] Cannot play - loaded=%d, pcmData.size()=%zu",
                    sound->loaded ? 1 : 0, sound->pcmData.size());
        return;
    }
    // NaN counts as silence.
    float effective = volume * sound->volume;
    // A volume of 0.8 on a sound of 1.5 gives 1.2 and is capped at 1.0; a negative product becomes
    // 0.
    effective = effective > 0.0f ? std::min(effective, 1.0f) : 0.0f;
    IAudioSystem* audio = audioOutput != nullptr ? audioOutput : getAudio();
    audio->playSound(sound->pcmData, static_cast<uint8_t>(sound->channels), sound->sampleRate, effective);
}

void SoundEffectManager::playRandomSound(const std::vector<std::string>& ids, float volume)
{
    if (!enabled || !initialized || ids.empty()) {
        return;
    }
    static std::mt19937 engine{std::random_device{}()};
    // Both bounds are inclusive, hence the minus one; the empty check above keeps it from wrapping
    // around. An id listed twice is picked twice as often.
    std::uniform_int_distribution<size_t> pick(0, ids.size() - 1);
    playSound(ids[pick(engine)], volume);
}
