#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The one audio output of the program: music (a decoded playlist plus a looping menu track) and
// one-shot sounds, mixed into a single signed 16-bit stereo device stream at 44,100 Hz.
// The order of the operations is fixed; keep it.
class IAudioSystem
{
public:
    virtual ~IAudioSystem() = default;

    virtual void update() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void setMasterVolume(float volume) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void setSfxVolume(float volume) = 0;
    virtual bool isPlaying() const = 0;
    virtual bool init() = 0;
    virtual void shutdown() = 0;
    virtual void addTrack(const std::string& path) = 0;
    virtual void queueTrack(const std::string& path) = 0;
    virtual void startBackgroundLoading() = 0;
    virtual bool isLoadingComplete() const = 0;
    virtual int getLoadedTrackCount() const = 0;
    virtual void play() = 0;
    virtual void skipToNextTrack() = 0;
    virtual void shuffle() = 0;
    virtual bool toggleMute() = 0;
    virtual bool isMuted() const = 0;
    virtual void setMenuTrack(const std::string& path) = 0;
    virtual void playMenuMusic() = 0;
    virtual void playGameMusic() = 0;
    // Starts a one-shot sound: interleaved signed 16-bit samples of any channel count and rate,
    // scaled by volume and converted to the device format on the caller's thread.
    virtual void playSound(const std::vector<int16_t>& pcm, uint8_t channels, int sampleRate, float volume) = 0;
};

// The process-wide audio system (Audio::instance); never null.
IAudioSystem* getAudio();
