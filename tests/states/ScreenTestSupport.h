#pragma once

// Shared helpers for the screen tests: the saved settings file, a fresh settings record, an
// audio system that only records its mute and the hooks of the settings toggles (the synthetic SDL events are in
// support/SdlEvents.h).

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/StateContext.h"
#include "data/Settings.h"
#include "media/SoundEffectManager.h"
#include "support/SdlEvents.h"
#include "support/SilentAudio.h"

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
    s.withValues([&](SettingsValues& values) {
        values.fullscreen = true;
        values.musicEnabled = true;
        values.soundEnabled = true;
        values.debugEnabled = false;
        values.smoothScroll = true;
        values.playerName = "Player";
        values.upRotateClockwise = true;
        values.accessToken.clear();
        values.refreshToken.clear();
        values.userId.clear();
        values.email.clear();
        values.expiresAt = 0;
    });
    SoundEffectManager::instance().setEnabled(true);
}

// An audio system that only keeps its mute state and counts menu-music starts.
class MuteOnlyAudio final : public SilentAudio
{
public:
    bool muted = false;
    int toggles = 0;
    int menuMusicPlays = 0;

    bool toggleMute() override
    {
        ++toggles;
        muted = !muted;
        return muted;
    }
    bool isMuted() const override { return muted; }
    void playMenuMusic() override { ++menuMusicPlays; }
};

// What the settings toggles of a screen reach besides the settings: the music and full-screen
// flags, the window modes asked for and the audio system's mute. The settings are at their
// defaults from construction and again afterwards. A base of the fixtures of those screens.
class OptionHooks
{
public:
    OptionHooks() { resetSettings(); }
    ~OptionHooks() { resetSettings(); }
    OptionHooks(const OptionHooks&) = delete;
    OptionHooks& operator=(const OptionHooks&) = delete;

    void hookInto(StateContext& ctx)
    {
        ctx.musicEnabled = &music;
        ctx.fullscreen = &fullscreenFlag;
        ctx.setFullscreen = [this](bool on) { windowModes.push_back(on); };
    }

    bool music = true;
    bool fullscreenFlag = true;
    std::vector<bool> windowModes;
    MuteOnlyAudio audio;
};

} // namespace screen_test
