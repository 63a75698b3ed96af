/*
 * Loads one sound file into interleaved 16-bit samples, choosing the reader by the extension. load
 * turns away other extensions and non-regular files before a reader opens the path, then hands
 * over to loadWav or loadMp3, which fill in the samples, channel count and rate. The loaded flag
 * is set in load alone, after the reader has succeeded.
 */
#include "media/SoundEffect.h"

#include <cctype>
#include <cstring>

#include <SDL.h>

#include "data/RegularFile.h"
#include "media/AudioDecoder.h"
#include "media/MediaHandles.h"

namespace {

// Returns the text after the last dot in lower case: "fx/Shot.WAV" gives "wav". Without a dot the
// whole path comes back.
std::string lowerExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
    for (char& c : extension) {
        // A char of a non-ASCII path can be negative, and tolower is undefined for such values,
        // hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

} // namespace

bool SoundEffect::load(const std::string& path)
{
    const std::string extension = lowerExtension(path);
    if (extension != "wav" && extension != "mp3") {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[SoundEffect] Unsupported file format: %s", extension.c_str());
        return false;
    }
    // Opening a FIFO would block the loading screen; a device such as /dev/zero never ends.
    if (isNonRegularFile(path)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[SoundEffect] Not a regular file: %s", path.c_str());
        return false;
    }
    const bool ok = extension == "wav" ? loadWav(path) : loadMp3(path);
    if (ok) {
        loaded = true;
    }
    return ok;
}

bool SoundEffect::loadWav(const std::string& path)
{
    SDL_AudioSpec spec{};
    Uint8* rawBuffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &rawBuffer, &length) == nullptr) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[SoundEffect] Failed to load WAV file %s: %s", path.c_str(),
                     SDL_GetError());
        return false;
    }
    // Takes ownership at once, so SDL's buffer is freed on each way out below.
    const SDLWavPtr buffer(rawBuffer);
    channels = spec.channels;
    sampleRate = spec.freq;
    pcmData.clear();
    if (spec.format == AUDIO_S16SYS) {
        // The length is in bytes and a sample takes two: 1,001 bytes give 500 samples, and the odd
        // byte is not copied.
        pcmData.resize(length / 2);
        std::memcpy(pcmData.data(), buffer.get(), pcmData.size() * 2);
    } else {
        // Same channels and rate, so SDL's stream only changes the sample format here.
        const SDLAudioStreamPtr stream(
            SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq));
        // The flush tells the stream that no more input follows; without it, samples held back for
        // conversion might not be counted as available.
        if (stream && SDL_AudioStreamPut(stream.get(), buffer.get(), static_cast<int>(length)) == 0 &&
            SDL_AudioStreamFlush(stream.get()) == 0) {
            const int available = SDL_AudioStreamAvailable(stream.get());
            if (available > 0) {
                pcmData.resize(static_cast<size_t>(available) / 2);
                const int got = SDL_AudioStreamGet(stream.get(), pcmData.data(), available);
                // The stream reports bytes, or -1 on an error. The vector is cut to what really
                // arrived, and an error empties it, so the load fails.
                pcmData.resize(got > 0 ? static_cast<size_t>(got) / 2 : 0);
            }
        }
    }
    return !pcmData.empty();
}

bool SoundEffect::loadMp3(const std::string& path)
{
    // Cheap and repeatable; a failed start-up is tried again by the next call.
    if (!startAudioDecoder()) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[SoundEffect] MFStartup failed");
        return false;
    }
    // Decoding into a local vector leaves the previous samples, channels and rate untouched when
    // it fails.
    std::vector<int16_t> pcm;
    bool opened = false;
    if (!decodeAudioFile(path, pcm, nullptr, &opened)) {
        if (!opened) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[SoundEffect] Failed to create source reader for %s",
                         path.c_str());
            return false;
        }
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[SoundEffect] No audio data decoded from %s", path.c_str());
        return false;
    }
    pcmData = std::move(pcm);
    channels = kDecoderChannels;
    sampleRate = kDecoderSampleRate;
    return true;
}
