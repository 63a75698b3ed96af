#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "media/Audio.h"
#include "media/MediaTestFiles.h"

namespace {

using namespace std::chrono_literals;

// The whole path to the device: SDL's disk driver writes the mixed stream to a file.
TEST(AudioDiskOutput, PlayedSoundAppearsSampleExactInTheStream)
{
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string previousDriver = before != nullptr ? before : "";
    struct RestoreDriver
    {
        const std::string& value;
        ~RestoreDriver()
        {
            if (value.empty()) {
                unsetenv("SDL_AUDIODRIVER");
            } else {
                setenv("SDL_AUDIODRIVER", value.c_str(), 1);
            }
        }
    } restore{previousDriver};
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "captured.raw", 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1); // run faster than real time
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();

    // A tenth of a second of stereo noise: unmistakable in the capture.
    std::vector<int16_t> sound(4410 * 2);
    uint32_t state = 12345;
    for (int16_t& sample : sound) {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<int16_t>(state >> 16);
    }
    {
        Audio audio;
        audio.playSound(sound, 2, 44100, 1.0f);
        ASSERT_TRUE(audio.isDeviceOpen());
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (audio.getActiveSoundCount() > 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(audio.getActiveSoundCount(), 0u);
        audio.shutdown();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    const std::vector<char> bytes = media_test::readFile("captured.raw");
    ASSERT_GE(bytes.size(), sound.size() * 2);
    std::vector<char> wanted(sound.size() * 2);
    std::memcpy(wanted.data(), sound.data(), wanted.size());
    const auto found = std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end());
    ASSERT_NE(found, bytes.end());
    EXPECT_EQ((found - bytes.begin()) % 4, 0); // on a frame boundary
    // Nothing else plays: silence before it.
    EXPECT_TRUE(std::all_of(bytes.begin(), found, [](char b) { return b == 0; }));
}

} // namespace
