#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "states/State.h"

class IAudioSystem;
class VideoPlayer;

// The intro video screen, shown once between loading and the menu: the first frame fades in from
// black, the picture plays at the video's frame rate with its sound track as a one-shot sound,
// then it fades to black and switches to the Menu, arming the application's fade from black.
// No key skips it.
class VideoState : public State
{
public:
    enum class Phase
    {
        FadeIn,
        Playing,
        FadeOut,
        Done
    };

    static constexpr double kFadeInMs = 900.0;
    static constexpr double kFadeOutMs = 450.0;
    static constexpr int kMaxFramesPerUpdate = 4;

    // Decodes a file's sound track to stereo 44,100 Hz; false when there is none.
    using SoundTrackDecoder =
        std::function<bool(const std::string& path, std::vector<int16_t>& pcm, int& sampleRate, int& channels)>;

    explicit VideoState(StateContext* context);
    ~VideoState() override;

    // Opens the intro and shows its first frame; false when it cannot be played (the shell then
    // goes straight to the menu). A missing first frame still plays the fades over black.
    bool begin(SDL_Renderer* renderer, const std::string& path);

    void onEnter() override;
    // Waits for the sound track thread and releases the player, whose texture must go before
    // the renderer (the intro plays once).
    void onExit() override;
    void handleEvent(const SDL_Event& event) override;
    void update(double elapsedMs) override;
    void render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport) override;

    // Decodes the sound track of the video file; a set `cancel` ends it early with false.
    static bool decodeAudioTrack(const std::string& path, std::vector<int16_t>& pcm, int& sampleRate, int& channels,
                                 const std::atomic<bool>* cancel = nullptr);

    // Seams: where the sound track plays (null: getAudio()) and how it is decoded.
    void setAudioOutput(IAudioSystem* output) { audioOutput = output; }
    void setSoundTrackDecoder(SoundTrackDecoder decoder) { soundTrackDecoder = std::move(decoder); }

    Phase getPhase() const { return phase; }
    float getOverlayAlpha() const { return overlayAlpha; }
    const VideoPlayer* getPlayer() const { return player.get(); }
    bool isAudioReady() const { return audioReady.load(std::memory_order_acquire); }
    bool isAudioStarted() const { return audioStarted; }

private:
    void audioThreadMain(const std::string& path);
    // Ends the sound track thread: its decoding stops where it is.
    void stopAudioThread();
    void startAudioIfReady();
    void advancePlayback(double elapsedMs);
    void finishIntro();

    std::unique_ptr<VideoPlayer> player;
    std::string videoPath;
    Phase phase = Phase::FadeIn;
    double phaseElapsedMs = 0.0;
    std::atomic<bool> audioReady{false};
    std::atomic<bool> audioFailed{false};
    std::vector<int16_t> audioPcm;
    int audioSampleRate = 44100;
    int audioChannels = 2;
    bool audioStarted = false;
    float overlayAlpha = 1.0f;
    IAudioSystem* audioOutput = nullptr;
    SoundTrackDecoder soundTrackDecoder;
    std::atomic<bool> audioStop{false}; // set while the sound track thread is being ended
    // Last: it is joined before the fields it writes go.
    std::unique_ptr<std::jthread> audioThread;
};
