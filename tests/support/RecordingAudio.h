#pragma once

// An audio system that only records the one-shot sounds it is given, for the tests of the code
// that plays through IAudioSystem.

#include <cstdint>
#include <string>
#include <vector>

#include "media/IAudioSystem.h"

// Records what reaches the audio system.
class RecordingAudio final : public IAudioSystem
{
public:
    struct Call
    {
        size_t samples;
        int channels;
        int sampleRate;
        float volume;
    };
    std::vector<Call> calls;

    void update() override {}
    void start() override {}
    void stop() override {}
    void setMasterVolume(float) override {}
    void setMusicVolume(float) override {}
    void setSfxVolume(float) override {}
    bool isPlaying() const override { return false; }
    bool init() override { return true; }
    void shutdown() override {}
    void addTrack(const std::string&) override {}
    void queueTrack(const std::string&) override {}
    void startBackgroundLoading() override {}
    bool isLoadingComplete() const override { return true; }
    int getLoadedTrackCount() const override { return 0; }
    void play() override {}
    void skipToNextTrack() override {}
    void shuffle() override {}
    bool toggleMute() override { return false; }
    bool isMuted() const override { return false; }
    void setMenuTrack(const std::string&) override {}
    void playMenuMusic() override {}
    void playGameMusic() override {}
    void playSound(const std::vector<int16_t>& pcm, uint8_t channels, int sampleRate, float volume) override
    {
        calls.push_back({pcm.size(), channels, sampleRate, volume});
    }
};
