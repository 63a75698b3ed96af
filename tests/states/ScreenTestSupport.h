#pragma once

// Shared helpers for the screen tests: the saved settings file, a fresh settings record and an
// audio system that only records its mute (the synthetic SDL events are in support/SdlEvents.h).

#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>

#include "data/Settings.h"
#include "media/IAudioSystem.h"
#include "media/SoundEffectManager.h"
#include "support/SdlEvents.h"

namespace screen_test {

// "settings.ini" of the working directory (each test runs in its own).
inline std::string savedSettings()
{
    std::ifstream file("settings.ini");
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Whether the saved file holds the line exactly.
inline bool savedLine(const std::string& line)
{
    return ("\n" + savedSettings()).find("\n" + line + "\n") != std::string::npos;
}

// The process-wide settings back at their defaults, the file removed, sound effects on.
inline void resetSettings()
{
    std::remove("settings.ini");
    Settings& s = Settings::instance();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.fullscreen = true;
        s.musicEnabled = true;
        s.soundEnabled = true;
        s.debugEnabled = false;
        s.smoothScroll = true;
        s.playerName = "Player";
        s.upRotateClockwise = true;
        s.accessToken.clear();
        s.refreshToken.clear();
        s.userId.clear();
        s.email.clear();
        s.expiresAt = 0;
    }
    SoundEffectManager::instance().setEnabled(true);
}

// An audio system that only keeps its mute state and counts menu-music starts.
class MuteOnlyAudio final : public IAudioSystem
{
public:
    bool muted = false;
    int toggles = 0;
    int menuMusicPlays = 0;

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
    bool toggleMute() override
    {
        ++toggles;
        muted = !muted;
        return muted;
    }
    bool isMuted() const override { return muted; }
    void setMenuTrack(const std::string&) override {}
    void playMenuMusic() override { ++menuMusicPlays; }
    void playGameMusic() override {}
    void playSound(const std::vector<int16_t>&, uint8_t, int, float) override {}
};

} // namespace screen_test
