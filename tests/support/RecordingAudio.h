#pragma once

// An audio system that only records the one-shot sounds it is given, for the tests of the code
// that plays through IAudioSystem.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/SilentAudio.h"

// Records what reaches the audio system.
class RecordingAudio final : public SilentAudio
{
public:
    struct Call
    {
        size_t samples;
        int channels;
        int sampleRate;
        float volume;
    };
    std::vector<Call> calls;

    void playSound(const std::vector<int16_t>& pcm, uint8_t channels, int sampleRate, float volume) override
    {
        calls.push_back({pcm.size(), channels, sampleRate, volume});
    }
};
