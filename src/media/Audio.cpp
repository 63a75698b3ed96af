/*
 * Plays music and one-shot sounds through a single SDL audio device, from samples decoded into
 * memory beforehand. Tracks are decoded on the caller's thread or by a background thread that
 * works through a queue of paths; SDL's callback then mixes the current music and the active
 * sounds into each buffer. tracksMutex guards the track list, the current index and the menu
 * track, soundsMutex the active sounds, and queueMutex the waiting paths. The device is opened on
 * first need by play(), skipToNextTrack() or playSound().
 */
#include "media/Audio.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include <SDL.h>

#include "media/AudioDecoder.h"

namespace {

// Sample frames asked for per callback: a larger buffer delays the moment a new sound is heard, a
// smaller one makes the callback run more often.
constexpr Uint16 kDeviceFrames = 1024;

} // namespace

Audio& Audio::instance()
{
    static Audio audio;
    return audio;
}

IAudioSystem* getAudio()
{
    static IAudioSystem* const audio = &Audio::instance();
    return audio;
}

Audio::Audio() : rng(std::random_device{}()) {}

Audio::~Audio()
{
    // shutdown may have been skipped: stop the decoder and the callback before the members go.
    stopRequested = true;
    {
        std::lock_guard lock(queueMutex);
        decodeQueue.clear();
    }
    // Destroying a std::thread that is still joinable would terminate the program.
    if (decodeThread.joinable()) {
        decodeThread.join();
    }
    deviceStream.reset();
}

void Audio::update() {}

void Audio::start()
{
    bool empty = false;
    {
        // Held only for the look at the list: play() takes tracksMutex itself.
        std::lock_guard lock(tracksMutex);
        empty = tracks.empty();
    }
    if (!empty && !playing) {
        play();
    }
}

void Audio::stop()
{
    // Holds back the music only. The device keeps running, so sounds are still heard, and the
    // track keeps its position for the next play().
    playing = false;
}

void Audio::setMasterVolume(float volume)
{
    masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

void Audio::setMusicVolume(float volume)
{
    musicVolume = std::clamp(volume, 0.0f, 1.0f);
}

void Audio::setSfxVolume(float volume)
{
    sfxVolume = std::clamp(volume, 0.0f, 1.0f);
}

bool Audio::isPlaying() const
{
    return playing;
}

bool Audio::init()
{
    // A zero frequency means the spec has not been filled in yet, so later calls change nothing. A
    // decoder that fails to start is logged but does not fail init(), since the device can be
    // opened without it.
    if (deviceSpec.freq == 0) {
        deviceSpec.format = AUDIO_S16LSB;
        deviceSpec.channels = static_cast<Uint8>(desiredChannels);
        deviceSpec.freq = desiredSampleRate;
        if (!mfStarted) {
            if (startAudioDecoder()) {
                mfStarted = true;
            } else {
                SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Audio] MFStartup failed");
            }
        }
    }
    return true;
}

// The order matters: the decode thread is joined before the tracks it appends to are cleared, and
// the decoder is stopped after the thread that uses it. The callback takes tracksMutex and
// soundsMutex, so closing the device while holding either could deadlock.
void Audio::shutdown()
{
    stopRequested = true;
    {
        std::lock_guard lock(queueMutex);
        decodeQueue.clear();
    }
    if (decodeThread.joinable()) {
        decodeThread.join();
    }
    loadingComplete = true;
    deviceStream.reset(); // waits for a running callback; no lock of ours is held here
    {
        std::lock_guard lock(tracksMutex);
        tracks.clear();
        currentTrack = -1;
    }
    {
        // Drops paths that were queued while the join above was waiting.
        std::lock_guard lock(queueMutex);
        decodeQueue.clear();
    }
    playing = false;
    if (mfStarted) {
        stopAudioDecoder();
        mfStarted = false;
    }
}

// Blocks the caller for the whole decode. A file that fails still gets its place in the list with
// `loaded` false, so getTrackPaths() and getTrackLoaded() report it.
void Audio::addTrack(const std::string& path)
{
    MusicTrack track;
    track.path = path;
    track.loaded = decodeAudioFile(path, track.pcm, &stopRequested);
    if (!track.loaded) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Audio] Failed to decode %s", path.c_str());
    }
    appendTrack(std::move(track));
}

// Only stores the path. The decode thread ends once it finds the queue empty, so a path added
// after that waits for the next startBackgroundLoading().
void Audio::queueTrack(const std::string& path)
{
    std::lock_guard lock(queueMutex);
    decodeQueue.push_back(path);
}

void Audio::startBackgroundLoading()
{
    // A thread that has finished its work is still joinable and must be joined before decodeThread
    // is assigned again, or the assignment terminates the program. While loading is under way the
    // call does nothing.
    if (decodeThread.joinable()) {
        if (!loadingComplete) {
            return;
        }
        decodeThread.join();
    }
    // Reset before the thread starts, because it reads stopRequested at once and would quit on a
    // leftover stop.
    stopRequested = false;
    loadingComplete = false;
    loadedTrackCount = 0;
    decodeThread = std::thread(&Audio::decodeThreadMain, this);
}

bool Audio::isLoadingComplete() const
{
    return loadingComplete;
}

int Audio::getLoadedTrackCount() const
{
    return loadedTrackCount;
}

void Audio::play()
{
    if (!ensureDeviceStream()) {
        return;
    }
    {
        std::lock_guard lock(tracksMutex);
        // A negative index means no track has been chosen yet; otherwise the current track goes on
        // from its position.
        if (currentTrack < 0) {
            advanceToNextLoadedTrack(tracks, currentTrack);
        }
    }
    resumeDevice();
    playing = true;
}

void Audio::skipToNextTrack()
{
    if (!ensureDeviceStream()) {
        return;
    }
    {
        std::lock_guard lock(tracksMutex);
        // In menu mode there is one track, so skipping rewinds it. The early returns leave
        // `playing` as it was.
        if (menuMode) {
            if (!menuTrack.loaded) {
                return;
            }
            menuTrack.position = 0;
        } else {
            if (tracks.empty()) {
                return;
            }
            advanceToNextLoadedTrack(tracks, currentTrack);
        }
    }
    playing = true;
    resumeDevice();
}

// Each track moves with its samples and position, but currentTrack stays the same number and so
// refers to whichever track lands there.
void Audio::shuffle()
{
    std::lock_guard lock(tracksMutex);
    std::shuffle(tracks.begin(), tracks.end(), rng);
}

bool Audio::toggleMute()
{
    // Only the main thread writes the flag, so the flip need not be a single atomic step.
    muted = !muted;
    return muted;
}

bool Audio::isMuted() const
{
    return muted;
}

void Audio::setMenuTrack(const std::string& path)
{
    // Decoded into a local without a lock, so the callback can go on mixing meanwhile. If decoding
    // fails, the menu track installed before stays in place.
    MusicTrack track;
    track.path = path;
    // Runs on the shell's menu-track thread: shutdown's stop request ends the decoding.
    if (!decodeAudioFile(path, track.pcm, &stopRequested)) {
        // A decode ended by a stop request is not reported as an error.
        if (!stopRequested) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Audio] Failed to decode menu track %s", path.c_str());
        }
        return;
    }
    installMenuTrack(std::move(track));
}

void Audio::playMenuMusic()
{
    menuMode = true;
    {
        std::lock_guard lock(tracksMutex);
        if (menuTrack.loaded) {
            // The menu music starts over each time, while the game track's position is left alone
            // for playGameMusic() to continue from.
            menuTrack.position = 0;
        }
    }
    play();
}

void Audio::playGameMusic()
{
    menuMode = false;
    {
        std::lock_guard lock(tracksMutex);
        // Chosen here even when the device cannot be opened; play() returns before its own
        // selection in that case.
        if (currentTrack < 0) {
            advanceToNextLoadedTrack(tracks, currentTrack);
        }
    }
    play();
}

void Audio::playSound(const std::vector<int16_t>& pcm, uint8_t channels, int sampleRate, float volume)
{
    if (pcm.empty() || !ensureDeviceStream()) {
        return;
    }
    // Scaled and converted here, on the caller's thread, so the callback only adds.
    const std::vector<int16_t> scaled = scaleSamples(pcm, volume);
    std::vector<int16_t> converted;
    // The conversion yields the decoder's format, so its result fits the device only when the
    // desired format is the same. The constants are compared first, and a mismatch drops the sound
    // without converting it.
    if (desiredChannels != kDecoderChannels || desiredSampleRate != kDecoderSampleRate ||
        !convertToDecoderFormat(scaled.data(), scaled.size(), channels, sampleRate, converted) || converted.empty()) {
        return;
    }
    queueSound(std::move(converted));
}

void Audio::mixAudio(Uint8* stream, int byteCount)
{
    if (stream == nullptr || byteCount <= 0) {
        return;
    }
    // The mixers add to what is in the buffer, so it must start as silence; it also stays silent
    // when nothing is mixed.
    std::memset(stream, 0, static_cast<size_t>(byteCount));
    // SDL's buffers are suitably aligned for the device's sample format.
    auto* buffer = reinterpret_cast<int16_t*>(stream);
    // Counts single 16-bit samples over all channels, not frames: with two channels, 1024 frames
    // are 4096 bytes and 2048 samples.
    const size_t count = static_cast<size_t>(byteCount) / 2;
    // Mute and stop apply to music alone. mixMusic() is not called meanwhile, so the track does
    // not run on unheard.
    if (!muted && playing) {
        std::lock_guard lock(tracksMutex);
        mixMusic(buffer, count, tracks, currentTrack, menuTrack, menuMode);
    }
    // The music lock has ended with its block, so the callback does not hold both mutexes at once
    // and sets no lock order for other code to follow.
    std::lock_guard lock(soundsMutex);
    mixSounds(buffer, count, activeSounds);
}

void Audio::appendTrack(MusicTrack track)
{
    std::lock_guard lock(tracksMutex);
    tracks.push_back(std::move(track));
}

void Audio::installMenuTrack(MusicTrack track)
{
    track.position = 0;
    // A decode that succeeded but gave no samples does not count as loaded. Both fields are set
    // before the lock, which then covers just the move.
    track.loaded = !track.pcm.empty();
    std::lock_guard lock(tracksMutex);
    menuTrack = std::move(track);
}

void Audio::queueSound(std::vector<int16_t> samples)
{
    std::lock_guard lock(soundsMutex);
    activeSounds.push_back(ActiveSound{std::move(samples), 0});
}

int Audio::getCurrentTrack()
{
    std::lock_guard lock(tracksMutex);
    return currentTrack;
}

size_t Audio::getTrackPosition(int index)
{
    std::lock_guard lock(tracksMutex);
    // An index outside the list gives 0, which looks the same as a track at its start; that
    // includes the -1 of getCurrentTrack() when none is chosen.
    return index >= 0 && index < static_cast<int>(tracks.size()) ? tracks[index].position : 0;
}

std::vector<std::string> Audio::getTrackPaths()
{
    std::lock_guard lock(tracksMutex);
    std::vector<std::string> paths;
    for (const MusicTrack& track : tracks) {
        paths.push_back(track.path);
    }
    return paths;
}

std::vector<bool> Audio::getTrackLoaded()
{
    std::lock_guard lock(tracksMutex);
    std::vector<bool> loaded;
    for (const MusicTrack& track : tracks) {
        loaded.push_back(track.loaded);
    }
    return loaded;
}

size_t Audio::getMenuTrackPosition()
{
    std::lock_guard lock(tracksMutex);
    return menuTrack.position;
}

size_t Audio::getActiveSoundCount()
{
    std::lock_guard lock(soundsMutex);
    return activeSounds.size();
}

// Copies the samples of each sound under the lock, and the callback waits for that time.
std::vector<ActiveSound> Audio::getActiveSounds()
{
    std::lock_guard lock(soundsMutex);
    return activeSounds;
}

// SDL takes a plain function pointer, so this static function gets the object back from the
// userdata set in ensureDeviceStream(). SDL calls it on its audio thread.
void Audio::audioStreamCallback(void* userData, Uint8* stream, int byteCount)
{
    static_cast<Audio*>(userData)->mixAudio(stream, byteCount);
}

// Does nothing once the device is open. After a failure the stream stays empty, so the next call
// tries again.
bool Audio::ensureDeviceStream()
{
    if (deviceStream) {
        return true;
    }
    if (!static_cast<IAudioSystem*>(this)->init()) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "[Audio] Failed to initialize audio spec before opening device stream");
        return false;
    }
    SDL_AudioSpec wanted = deviceSpec;
    wanted.samples = kDeviceFrames;
    wanted.callback = &Audio::audioStreamCallback;
    wanted.userdata = this;
    if (!deviceStream.open(wanted)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Audio] SDL_OpenAudioDeviceStream failed: %s", SDL_GetError());
        return false;
    }
    // SDL opens a device paused. It is started even when no music plays, because sounds need the
    // callback too.
    resumeDevice();
    return true;
}

void Audio::resumeDevice()
{
    if (deviceStream) {
        SDL_PauseAudioDevice(deviceStream.get(), 0);
    }
}

// Decodes the queued paths one by one, oldest first, until the queue is empty or a stop is
// requested. The decoder is started for this thread and stopped only if that start succeeded.
void Audio::decodeThreadMain()
{
    const bool started = startAudioDecoder();
    if (!started) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Audio] Failed to initialize MF on background thread");
    }
    while (!stopRequested) {
        std::string path;
        {
            // Held just to take one path, so queueTrack() does not wait for a decode.
            std::lock_guard lock(queueMutex);
            if (decodeQueue.empty()) {
                break;
            }
            path = std::move(decodeQueue.front());
            decodeQueue.erase(decodeQueue.begin());
            if (stopRequested) {
                break;
            }
        }
        MusicTrack track;
        track.path = path;
        // The stop flag also cuts a long decode short, so shutdown does not wait for it.
        track.loaded = decodeAudioFile(path, track.pcm, &stopRequested);
        // Tested before the result is used, so a track cut short is neither logged as a failure
        // nor added.
        if (stopRequested) {
            break;
        }
        if (!track.loaded) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Audio] Failed to decode %s", path.c_str());
        }
        appendTrack(std::move(track));
        // Counts the paths dealt with, including those that failed to decode.
        ++loadedTrackCount;
        if (stopRequested) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (started) {
        stopAudioDecoder();
    }
    // Set last: startBackgroundLoading() joins the thread only once this is true, so that join has
    // nothing left to wait for but the return.
    loadingComplete = true;
}
