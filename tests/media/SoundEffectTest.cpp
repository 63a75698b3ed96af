/*
 * Checks how SoundEffect loads files: the extension picks the reader, WAVs keep their channels and
 * rate as 16-bit samples, and MP3s come out as 44100 Hz stereo. A failed load is expected to leave
 * the defaults of a fresh object: 2 channels, 44100 Hz, no samples. The tests first write their
 * inputs to the working directory.
 */
#include "media/SoundEffect.h"

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "media/MediaTestFiles.h"

namespace {

using namespace media_test;

// Sample i is (i % 256) * 256 - 32768: 0 gives -32768, 128 gives 0, 255 gives 32512, then it
// starts over. Only the high byte varies, so swapped bytes would show.
std::vector<int16_t> ramp(size_t count)
{
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<int16_t>(static_cast<int>(i % 256) * 256 - 32768);
    }
    return samples;
}

struct LoadCase
{
    const char* name;
    const char* path;
    bool ok;
    int channels;
    int sampleRate;
    // Counts single values over all channels: 882 in stereo are 441 per channel.
    size_t samples;
};

TEST(SoundEffect, LoadsByExtension)
{
    const std::vector<int16_t> mono = ramp(2205);
    writeWav("mono22.wav", mono, 1, 22050);
    writeWav("STEREO.WAV", ramp(882), 2, 44100);
    writeWav("eight.wav", ramp(1000), 1, 11025, 8);
    // The content is a valid WAV, so only the extension can cause the refusal.
    writeWav("sound.ogg", ramp(10), 1, 44100);
    writeText("broken.wav", "RIFF but not really a wave file");

    const LoadCase cases[] = {
        {"mono 22.05 kHz WAV keeps its format", "mono22.wav", true, 1, 22050, 2205},
        {"WAV in capitals", "STEREO.WAV", true, 2, 44100, 882},
        {"8-bit WAV becomes 16-bit", "eight.wav", true, 1, 11025, 1000},
        {"damaged WAV", "broken.wav", false, 2, 44100, 0},
        {"missing WAV", "missing.wav", false, 2, 44100, 0},
        {"ogg is not supported", "sound.ogg", false, 2, 44100, 0},
        {"no extension", "Assets/Sound", false, 2, 44100, 0},
        {"missing MP3", "missing.mp3", false, 2, 44100, 0},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundEffect sound;
        EXPECT_EQ(sound.load(c.path), c.ok);
        EXPECT_EQ(sound.loaded, c.ok);
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.sampleRate, c.sampleRate);
        EXPECT_EQ(sound.pcmData.size(), c.samples);
        EXPECT_EQ(sound.volume, 1.0f);
    }

    // The table compares only counts; this compares every sample.
    SoundEffect exact;
    ASSERT_TRUE(exact.load("mono22.wav"));
    EXPECT_EQ(exact.pcmData, mono);
}

TEST(SoundEffect, RejectionsNameTheExtension)
{
    struct Row
    {
        const char* path;
        const char* logged;
    };
    // The extension is logged in lower case, and a path without a dot counts as extension as a
    // whole.
    const Row rows[] = {
        {"sound.OGG", "Unsupported file format: ogg"},
        {"Assets/Sound", "Unsupported file format: assets/sound"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Static, because a lambda passed as a plain function pointer cannot capture a local.
        static std::string lastLine;
        SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char* message) { lastLine = message; }, nullptr);
        SoundEffect sound;
        EXPECT_FALSE(sound.load(row.path));
        SDL_LogSetOutputFunction(nullptr, nullptr);
        EXPECT_NE(lastLine.find(row.logged), std::string::npos) << lastLine;
    }
}

TEST(SoundEffect, Mp3IsDecodedToStereo44100)
{
    if (!haveFfmpeg() || !makeMp3("voice.mp3", "0.4*sin(2*PI*300*t)", 22050, 0.5)) {
        GTEST_SKIP() << "the ffmpeg tool is needed to make the test file";
    }
    writeText("text.mp3", "not audio at all\n");
    SoundEffect sound;
    ASSERT_TRUE(sound.load("voice.mp3"));
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.sampleRate, 44100);
    // Half a second is 22050 values per channel, 44100 in all; encoder padding may add more.
    EXPECT_GE(sound.pcmData.size(), 2u * 22050u);

    SoundEffect text;
    // The file exists and is named as an MP3, so its content must cause the failure.
    EXPECT_FALSE(text.loadMp3("text.mp3"));
    EXPECT_FALSE(text.loaded);
}

} // namespace
