#pragma once

// An audio system that plays nothing, is ready at once and never muted: the base of the tests'
// audio seams, which override only what they record.

#include <cstdint>
#include <string>
#include <vector>

#include "media/IAudioSystem.h"

class SilentAudio : public IAudioSystem
{
public:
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
    void playSound(const std::vector<int16_t>&, uint8_t, int, float) override {}
};
