#pragma once

#include <atomic>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <SDL_audio.h>

#include "media/AudioMixer.h"
#include "media/IAudioSystem.h"
#include "media/MediaHandles.h"

// The audio system: one SDL playback device (signed 16-bit, stereo, 44,100 Hz) whose callback
// mixes the music and every one-shot sound. The game uses the single instance(); tests may
// make their own objects.
//
// Locks: tracksMutex (tracks, currentTrack, menuTrack, track positions), soundsMutex
// (activeSounds) and queueMutex (decodeQueue). No two are ever held at once, and none is held
// across an SDL audio call: SDL holds the device lock around the callback, which takes them.
class Audio final : public IAudioSystem
{
public:
    static Audio& instance();

    Audio();
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    void update() override;
    void start() override;
    void stop() override;
    void setMasterVolume(float volume) override;
    void setMusicVolume(float volume) override;
    void setSfxVolume(float volume) override;
    bool isPlaying() const override;
    bool init() override;
    void shutdown() override;
    void addTrack(const std::string& path) override;
    void queueTrack(const std::string& path) override;
    void startBackgroundLoading() override;
    bool isLoadingComplete() const override;
    int getLoadedTrackCount() const override;
    void play() override;
    void skipToNextTrack() override;
    void shuffle() override;
    bool toggleMute() override;
    bool isMuted() const override;
    void setMenuTrack(const std::string& path) override;
    void playMenuMusic() override;
    void playGameMusic() override;
    void playSound(const std::vector<int16_t>& pcm, uint8_t channels, int sampleRate, float volume) override;

    // The callback's work: fills byteCount bytes of the caller's buffer with the mix.
    void mixAudio(Uint8* stream, int byteCount);

    // Appends a decoded track to the playlist / installs the menu track (under tracksMutex).
    void appendTrack(MusicTrack track);
    void installMenuTrack(MusicTrack track);
    // Queues samples already in the device format for the next callback (under soundsMutex).
    void queueSound(std::vector<int16_t> samples);

    // Read-outs of the mixing state, each under its lock.
    int getCurrentTrack();
    size_t getTrackPosition(int index);
    std::vector<std::string> getTrackPaths();
    std::vector<bool> getTrackLoaded();
    size_t getMenuTrackPosition();
    size_t getActiveSoundCount();
    std::vector<ActiveSound> getActiveSounds();
    bool isMenuMode() const { return menuMode; }
    bool isDeviceOpen() const { return static_cast<bool>(deviceStream); }
    SDL_AudioDeviceID getDevice() const { return deviceStream.get(); }
    float getMasterVolume() const { return masterVolume; }
    float getMusicVolume() const { return musicVolume; }
    float getSfxVolume() const { return sfxVolume; }

private:
    static void audioStreamCallback(void* userData, Uint8* stream, int byteCount);
    bool ensureDeviceStream();
    void decodeThreadMain();
    void resumeDevice();

    std::vector<MusicTrack> tracks;
    MusicTrack menuTrack;
    std::atomic<bool> menuMode{false};
    int currentTrack = -1;
    std::atomic<bool> playing{false};
    std::atomic<bool> muted{false};
    std::mt19937 rng;
    AudioDeviceHandle deviceStream;
    SDL_AudioSpec deviceSpec{};
    int desiredChannels = 2;
    int desiredSampleRate = 44100;
    bool mfStarted = false; // init started the decoder
    std::vector<std::string> decodeQueue;
    std::thread decodeThread;
    std::mutex tracksMutex;
    std::mutex queueMutex;
    std::atomic<bool> loadingComplete{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<int> loadedTrackCount{0};
    std::vector<ActiveSound> activeSounds;
    std::mutex soundsMutex;
    float masterVolume = 1.0f;
    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;
};
