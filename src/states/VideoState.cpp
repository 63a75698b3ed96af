#include "states/VideoState.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>
#include <utility>

#include "app/AppState.h"
#include "app/QuitSignal.h"
#include "app/StateContext.h"
#include "app/StateManager.h"
#include "graphics/RenderTargetScope.h"
#include "media/AudioDecoder.h"
#include "media/IAudioSystem.h"
#include "media/VideoPlayer.h"

namespace {

// Fade progress limited to 0..1; the phases end when it reaches 1 as a float.
float fadeProgress(double elapsedMs, double durationMs)
{
    return static_cast<float>(std::clamp(elapsedMs / durationMs, 0.0, 1.0));
}

// What the shell set before drawing this screen, put back afterwards; meanwhile the whole window
// at scale 1.
class RenderStateGuard
{
public:
    explicit RenderStateGuard(SDL_Renderer* renderer) : r(renderer), view(renderer)
    {
        SDL_GetRenderDrawBlendMode(r, &blend);
        SDL_GetRenderDrawColor(r, &red, &green, &blue, &alpha);
        view.useWholeOutput();
    }
    ~RenderStateGuard()
    {
        SDL_SetRenderDrawColor(r, red, green, blue, alpha);
        SDL_SetRenderDrawBlendMode(r, blend);
    }
    RenderStateGuard(const RenderStateGuard&) = delete;
    RenderStateGuard& operator=(const RenderStateGuard&) = delete;

private:
    SDL_Renderer* r;
    RenderTargetScope view;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 red = 0, green = 0, blue = 0, alpha = 255;
};

} // namespace

VideoState::VideoState(StateContext* context)
    : State(context),
      soundTrackDecoder([this](const std::string& path, std::vector<int16_t>& pcm, int& rate, int& channels) {
          return decodeAudioTrack(path, pcm, rate, channels, &audioStop);
      })
{
}

VideoState::~VideoState()
{
    stopAudioThread();
}

bool VideoState::begin(SDL_Renderer* renderer, const std::string& path)
{
    videoPath = path;
    if (!player) {
        player = std::make_unique<VideoPlayer>();
    }
    // The open runs on the main thread, which sees no quit event meanwhile: a quit signal ends it.
    if (!player->open(renderer, path, &QuitSignalWatch::flag())) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[VideoState] Failed to open intro video: %s", path.c_str());
        return false;
    }
    if (!player->hasFrame()) {
        player->rewind();
        // The first picture shows under the fade-in.
        if (!player->decodeNextFrame()) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[VideoState] Failed to decode first frame: %s", path.c_str());
        }
    }
    return true;
}

void VideoState::onEnter()
{
    // A previous sound track thread still writes the audio fields: join it before clearing them.
    stopAudioThread();
    phase = Phase::FadeIn;
    phaseElapsedMs = 0.0;
    overlayAlpha = 1.0f;
    audioReady.store(false);
    audioFailed.store(false);
    audioStarted = false;
    audioPcm.clear();
    audioSampleRate = 44100;
    audioChannels = 2;
    try {
        // The path by value: begin may store another one while this thread still runs.
        audioThread = std::make_unique<std::jthread>([this, path = videoPath] { audioThreadMain(path); });
    } catch (const std::system_error& e) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[VideoState] No sound track thread: %s", e.what());
        audioFailed.store(true);
        audioReady.store(true);
    }
}

void VideoState::audioThreadMain(const std::string& path)
{
    std::vector<int16_t> pcm;
    int rate = 44100;
    int channels = 2;
    bool ok = false;
    try {
        ok = soundTrackDecoder && soundTrackDecoder(path, pcm, rate, channels);
    } catch (const std::exception&) {
        ok = false; // out of memory: the picture plays without sound
    }
    if (ok) {
        audioSampleRate = rate;
        audioChannels = channels;
        audioPcm = std::move(pcm);
    } else {
        audioFailed.store(true, std::memory_order_release);
    }
    // Everything above is written before the main thread may look (acquire in startAudioIfReady).
    audioReady.store(true, std::memory_order_release);
}

void VideoState::stopAudioThread()
{
    audioStop.store(true);
    audioThread.reset();
    audioStop.store(false);
}

void VideoState::onExit()
{
    // Leaving (also a quit during the intro) stops the sound track's decoding where it is.
    stopAudioThread();
    player.reset();
}

void VideoState::handleEvent(const SDL_Event& /*event*/)
{
    // No key skips the intro.
}

void VideoState::startAudioIfReady()
{
    if (audioStarted || !audioReady.load(std::memory_order_acquire) || audioFailed.load(std::memory_order_acquire) ||
        audioPcm.empty()) {
        return;
    }
    IAudioSystem* output = audioOutput != nullptr ? audioOutput : getAudio();
    if (output != nullptr) {
        output->playSound(audioPcm, static_cast<uint8_t>(std::clamp(audioChannels, 1, 255)), audioSampleRate, 1.0f);
    }
    audioStarted = true;
}

void VideoState::advancePlayback(double elapsedMs)
{
    VideoPlayer& p = *player;
    if (p.isFinished() || !p.playing) {
        return;
    }
    p.frameAccumulatorMs += elapsedMs;
    // Late frames are caught up at most a few per update, never skipped; the rest waits.
    int decoded = 0;
    while (p.frameAccumulatorMs >= p.getFrameIntervalMs() && decoded < kMaxFramesPerUpdate) {
        p.frameAccumulatorMs -= p.getFrameIntervalMs();
        ++decoded;
        if (!p.decodeNextFrame()) {
            break;
        }
    }
}

void VideoState::finishIntro()
{
    if (ctx != nullptr && ctx->fadeFromBlackAlpha != nullptr && ctx->fadeFromBlackActive != nullptr) {
        *ctx->fadeFromBlackAlpha = 1.0f;
        *ctx->fadeFromBlackActive = true;
    }
    phase = Phase::Done;
    // Runs onExit, which releases the player: nothing of it is touched after this.
    if (ctx != nullptr && ctx->stateManager != nullptr) {
        ctx->stateManager->setState(AppState::Menu);
    }
}

void VideoState::update(double elapsedMs)
{
    switch (phase) {
    case Phase::FadeIn: {
        phaseElapsedMs += elapsedMs;
        const float t = fadeProgress(phaseElapsedMs, kFadeInMs);
        overlayAlpha = 1.0f - t;
        if (t >= 1.0f) {
            phase = Phase::Playing;
            phaseElapsedMs = 0.0;
            if (player) {
                player->playing = true;
            }
            startAudioIfReady();
        }
        break;
    }
    case Phase::Playing:
        startAudioIfReady();
        if (player && player->isOpen()) {
            advancePlayback(elapsedMs);
        }
        // Without an open player there is nothing to wait for.
        if (!player || !player->isOpen() || player->isFinished()) {
            phase = Phase::FadeOut;
            phaseElapsedMs = 0.0;
            overlayAlpha = 0.0f;
        }
        break;
    case Phase::FadeOut: {
        phaseElapsedMs += elapsedMs;
        const float t = fadeProgress(phaseElapsedMs, kFadeOutMs);
        overlayAlpha = t;
        if (t >= 1.0f) {
            finishIntro();
        }
        break;
    }
    case Phase::Done:
        break;
    }
}

void VideoState::render(SDL_Renderer* renderer, float /*scale*/, const SDL_Rect& /*viewport*/)
{
    if (renderer == nullptr) {
        return;
    }
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    // The picture and the fades cover the whole window, not the canvas.
    const RenderStateGuard restore(renderer);
    const SDL_FRect whole{0.0f, 0.0f, static_cast<float>(outW), static_cast<float>(outH)};

    SDL_Texture* texture = player && player->hasFrame() ? player->getTexture() : nullptr;
    if (texture != nullptr && player->getWidth() > 0 && player->getHeight() > 0 && outW > 0 && outH > 0) {
        // The picture keeps its shape, centred on black: stretched over a window of another
        // shape it was distorted.
        const float fit = std::min(static_cast<float>(outW) / static_cast<float>(player->getWidth()),
                                   static_cast<float>(outH) / static_cast<float>(player->getHeight()));
        const float w = static_cast<float>(player->getWidth()) * fit;
        const float h = static_cast<float>(player->getHeight()) * fit;
        const SDL_FRect picture{(whole.w - w) / 2.0f, (whole.h - h) / 2.0f, w, h};
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRectF(renderer, &whole);
        SDL_RenderCopyF(renderer, texture, nullptr, &picture);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRectF(renderer, &whole);
    }
    if (overlayAlpha > 0.0f) {
        const long alpha = std::clamp(std::lroundf(overlayAlpha * 255.0f), 0L, 255L);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, static_cast<Uint8>(alpha));
        SDL_RenderFillRectF(renderer, &whole);
    }
}

bool VideoState::decodeAudioTrack(const std::string& path, std::vector<int16_t>& pcm, int& sampleRate, int& channels,
                                  const std::atomic<bool>* cancel)
{
    // The platform decoder always gives stereo at 44,100 Hz.
    if (!decodeAudioFile(path, pcm, cancel)) {
        return false;
    }
    sampleRate = kDecoderSampleRate;
    channels = kDecoderChannels;
    return true;
}
