/*
 * Runs a fixed mixture of calls on one Audio object while its other threads are busy, then checks
 * that shutdown leaves the device closed and loading complete. What matters is mainly that the
 * calls overlap, so nothing is asserted about the sound itself.
 */
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "media/Audio.h"
#include "media/MediaTestFiles.h"

namespace {

using namespace std::chrono_literals;
using namespace media_test;

// Every thread of the audio system at once: SDL's callback, the decoding thread, a menu-track
// thread and the main thread starting sounds and changing the music. Meant for ThreadSanitizer.
TEST(AudioThreads, PlaybackDecodingAndSoundBurstsThenShutdown)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    if (!haveFfmpeg() || !makeMp3("t1.mp3", "0.3*sin(2*PI*440*t)", 44100, 2.0) ||
        !makeMp3("t2.mp3", "0.3*sin(2*PI*330*t)", 22050, 2.0)) {
        // There is no fixture here to clean up, and GTEST_SKIP returns from the test, so the
        // subsystem must be closed first.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        GTEST_SKIP() << "the ffmpeg tool is needed to make the test files";
    }
    {
        Audio audio;
        audio.init();
        for (int i = 0; i < 4; ++i) {
            audio.queueTrack(i % 2 == 0 ? "t1.mp3" : "t2.mp3");
        }
        audio.startBackgroundLoading();
        std::thread menuThread([&audio] { audio.setMenuTrack("t2.mp3"); });
        audio.playGameMusic();

        // The mono sound lasts 2205 / 22050 = 0.1 s and the stereo one 882 / 44100 = 0.02 s.
        // Bursts come about every 5 ms, so many sounds overlap.
        const std::vector<int16_t> mono(2205, 3000);
        const std::vector<int16_t> stereo(1764, -3000);
        for (int burst = 0; burst < 30; ++burst) {
            for (int i = 0; i < 8; ++i) {
                audio.playSound(i % 2 == 0 ? mono : stereo, i % 2 == 0 ? 1 : 2, i % 2 == 0 ? 22050 : 44100, 0.7f);
            }
            // Thirty bursts make five rounds of these steps. Mute is toggled twice in each round,
            // so every round ends unmuted.
            switch (burst % 6) {
            case 0:
                audio.skipToNextTrack();
                break;
            case 1:
                audio.toggleMute();
                break;
            case 2:
                audio.playMenuMusic();
                break;
            case 3:
                audio.playGameMusic();
                break;
            case 4:
                audio.toggleMute();
                break;
            default:
                if (audio.isLoadingComplete()) {
                    audio.shuffle();
                }
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        // The thread uses audio by reference, so it must end before the object is shut down and
        // destroyed. Destroying a std::thread that is still joinable would also end the program.
        menuThread.join();
        audio.shutdown();
        EXPECT_FALSE(audio.isDeviceOpen());
        EXPECT_TRUE(audio.isLoadingComplete());
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace
