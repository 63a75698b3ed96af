#pragma once

#include "media/SoundEffect.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IAudioSystem;

// The game's sounds: id and file name below "assets/music/" (found as ".wav", else ".mp3").
struct GameSoundFile
{
    const char* id;
    const char* fileName;
};

inline constexpr std::array<GameSoundFile, 18> gameSoundFiles{{
    {"clear_line", "clear_line"},
    {"nice_combo", "nice_combo"},
    {"you_fire", "you_fire"},
    {"well_played", "well_played"},
    {"keep_that_ryhtm", "keep_that_ryhtm"},
    {"great_move", "great_move"},
    {"smooth_clear", "smooth_clear"},
    {"impressive", "impressive"},
    {"triple_strike", "triple_strike"},
    {"amazing", "amazing"},
    {"you_re_unstoppable", "you_re_unstoppable"},
    {"boom_quadrix", "boom_quadrix"},
    {"wonderful", "wonderful"},
    {"lets_go", "lets_go"},
    {"hard_drop", "hard_drop_001"},
    {"new_level", "new_level"},
    {"asteroid_destroy", "asteroid-destroy"},
    {"challenge_clear", "GONG0"},
}};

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
    float masterVolume = 1.0f;
    bool enabled = true;
    bool initialized = false;
    IAudioSystem* audioOutput = nullptr;
};
