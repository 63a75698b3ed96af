/*
 * Mixes music and one-shot sounds by adding their samples into a buffer the caller provides, so
 * whatever is already there stays in the mix. Each source carries its own read position, which
 * moves on with every call and lets the next call resume where this one stopped. Playlist music
 * goes through advanceToNextLoadedTrack whenever a track runs out, and an index of -1 means that
 * nothing can play.
 */
#include "media/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace {

// Written so that the compiler can turn it into saturating vector adds.
void addSaturated(int16_t* __restrict destination, const int16_t* __restrict source, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // The sum is made in 32 bits so that it cannot wrap: 30000 + 10000 gives 40000, which is
        // held at 32767.
        int32_t sum = static_cast<int32_t>(destination[i]) + static_cast<int32_t>(source[i]);
        sum = sum > INT16_MAX ? INT16_MAX : sum;
        sum = sum < INT16_MIN ? INT16_MIN : sum;
        destination[i] = static_cast<int16_t>(sum);
    }
}

} // namespace

void advanceToNextLoadedTrack(std::vector<MusicTrack>& tracks, int& currentTrack)
{
    const int count = static_cast<int>(tracks.size());
    if (count == 0) {
        currentTrack = -1;
        return;
    }
    int index = currentTrack < 0 ? -1 : currentTrack;
    // With 3 tracks and current track 2, the order tried is 0, 1, 2. The current track comes last,
    // so a lone loaded track starts over.
    for (int tries = 0; tries < count; ++tries) {
        index = (index + 1) % count;
        if (tracks[index].loaded && !tracks[index].pcm.empty()) {
            tracks[index].position = 0;
            currentTrack = index;
            return;
        }
    }
    currentTrack = -1;
}

void mixMusic(int16_t* buffer, size_t count, std::vector<MusicTrack>& tracks, int& currentTrack, MusicTrack& menuTrack,
              bool menuMode)
{
    size_t written = 0;
    // A source that yields nothing (an empty menu track) must not spin forever.
    int idleSteps = 0;
    while (written < count && idleSteps <= static_cast<int>(tracks.size()) + 1) {
        MusicTrack* source = nullptr;
        if (menuMode) {
            if (!menuTrack.loaded) {
                return;
            }
            source = &menuTrack;
        } else {
            if (currentTrack < 0 || currentTrack >= static_cast<int>(tracks.size())) {
                return;
            }
            source = &tracks[currentTrack];
        }
        const size_t size = source->pcm.size();
        const size_t remaining = source->position < size ? size - source->position : 0;
        if (remaining == 0) {
            ++idleSteps;
            if (menuMode) {
                source->position = 0;
            } else {
                advanceToNextLoadedTrack(tracks, currentTrack);
                if (currentTrack < 0) {
                    return;
                }
            }
            continue;
        }
        idleSteps = 0;
        const size_t n = std::min(remaining, count - written);
        addSaturated(buffer + written, source->pcm.data() + source->position, n);
        source->position += n;
        written += n;
        // Moving on at once, even when the buffer is full, leaves the next call a rewound source
        // to start from.
        if (source->position >= size) {
            if (menuMode) {
                source->position = 0;
            } else {
                advanceToNextLoadedTrack(tracks, currentTrack);
            }
        }
    }
}

void mixSounds(int16_t* buffer, size_t count, std::vector<ActiveSound>& sounds)
{
    for (size_t i = 0; i < sounds.size();) {
        ActiveSound& sound = sounds[i];
        if (sound.position >= sound.samples.size()) {
            // The next sound slides into slot i, so i stays put.
            sounds.erase(sounds.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const size_t n = std::min(sound.samples.size() - sound.position, count);
        addSaturated(buffer, sound.samples.data() + sound.position, n);
        sound.position += n;
        ++i;
    }
}

std::vector<int16_t> scaleSamples(const std::vector<int16_t>& pcm, float volume)
{
    std::vector<int16_t> scaled(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        float value = static_cast<float>(pcm[i]) * volume;
        // Clamp in float: converting an out-of-range float to an integer is undefined.
        value = std::isnan(value) ? 0.0f : std::clamp(std::trunc(value), -32768.0f, 32767.0f);
        scaled[i] = static_cast<int16_t>(value);
    }
    return scaled;
}
