/*
 * Checks playback, mixing, switching between menu and game music, and track loading of Audio on
 * SDL's dummy driver. For exact sample values the mixing tests pause the device's callback and
 * call mixAudio themselves; they mute the music until the callback is held, because otherwise the
 * callback could advance the track first. Tracks made of one constant value show in the mix which
 * source was heard. The loading tests use real MP3s and poll until the background decoder reports
 * that it is done.
 */
#include "media/Audio.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "media/MediaTestFiles.h"

namespace {

using namespace std::chrono_literals;
using namespace media_test;

// SDL audio on the dummy driver: the callback runs in real time on SDL's thread.
class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already chosen in the environment. SDL picks its
        // driver when the subsystem starts, so this comes first.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
    // Runs after the test body, when its local Audio objects are already destroyed and their
    // devices closed.
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

    // A track that counts as loaded without any file: samples is the number of 16-bit values, all
    // equal to value.
    static MusicTrack track(const std::string& path, size_t samples, int16_t value)
    {
        MusicTrack t;
        t.path = path;
        t.pcm.assign(samples, value);
        t.loaded = true;
        return t;
    }

    // Stops the device's own callback so that the test's mixAudio calls are the only ones.
    static void holdCallback(Audio& audio) { SDL_PauseAudioDevice(audio.getDevice(), 1); }

    // Asks for one callback's worth of sound. The buffer starts at 123, so a place that mixAudio
    // leaves unwritten shows up, and the length goes in as bytes: 4 samples are 8 bytes.
    static std::vector<int16_t> mix(Audio& audio, size_t samples)
    {
        std::vector<int16_t> buffer(samples, 123);
        audio.mixAudio(reinterpret_cast<Uint8*>(buffer.data()), static_cast<int>(samples * 2));
        return buffer;
    }

    // Polls every 5 ms and returns false once the limit has passed. The condition is tested before
    // the clock, so one that already holds succeeds whatever the limit.
    static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
};

TEST_F(AudioTest, InstanceAndSimpleOperations)
{
    // getAudio returns the interface pointer, so the instance is converted to it before the
    // addresses are compared.
    EXPECT_EQ(getAudio(), static_cast<IAudioSystem*>(&Audio::instance()));
    EXPECT_EQ(getAudio(), getAudio());

    Audio audio;
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_TRUE(audio.init());
    // A repeated init succeeds as well.
    EXPECT_TRUE(audio.init());
    EXPECT_FALSE(audio.isDeviceOpen()); // init opens nothing

    EXPECT_TRUE(audio.toggleMute());
    EXPECT_TRUE(audio.isMuted());
    EXPECT_FALSE(audio.toggleMute());
    EXPECT_FALSE(audio.isMuted());

    // Volumes are held within 0 to 1: 1.5 becomes 1, -1 becomes 0 and 0.25 stays. These values are
    // exact in a float, so plain equality works.
    audio.setMasterVolume(1.5f);
    audio.setMusicVolume(-1.0f);
    audio.setSfxVolume(0.25f);
    EXPECT_EQ(audio.getMasterVolume(), 1.0f);
    EXPECT_EQ(audio.getMusicVolume(), 0.0f);
    EXPECT_EQ(audio.getSfxVolume(), 0.25f);

    audio.start(); // no tracks: nothing to start
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_FALSE(audio.isDeviceOpen());
}

TEST_F(AudioTest, PlaySoundConvertsOnTheCallersThread)
{
    Audio audio;
    audio.playSound({}, 1, 22050, 1.0f);
    EXPECT_FALSE(audio.isDeviceOpen()); // an empty sound opens nothing
    EXPECT_EQ(audio.getActiveSoundCount(), 0u);

    // One second of mono at 22,050 Hz becomes one second of stereo at 44,100 Hz: 4x the samples.
    std::vector<int16_t> mono(22050);
    for (size_t i = 0; i < mono.size(); ++i) {
        // A sawtooth from -5000 up to 4900 in steps of 100, so the sound is clearly not silent.
        mono[i] = static_cast<int16_t>((i % 100) * 100 - 5000);
    }
    audio.playSound(mono, 1, 22050, 1.0f);
    ASSERT_TRUE(audio.isDeviceOpen());
    // Volume 0 does not drop the sound: it is queued at full length with each sample scaled to 0.
    audio.playSound(mono, 1, 22050, 0.0f);
    // Taken right after playSound returns; the converted samples must already be there, with no
    // wait for another thread.
    const std::vector<ActiveSound> sounds = audio.getActiveSounds();
    ASSERT_EQ(sounds.size(), 2u);
    // 22,050 samples times 4 are 88,200; the tolerance of 20 is for the resampler's edges.
    EXPECT_NEAR(static_cast<double>(sounds[0].samples.size()), 4.0 * mono.size(), 20.0);
    EXPECT_EQ(sounds[1].samples.size(), sounds[0].samples.size());
    EXPECT_EQ(sounds[1].samples, std::vector<int16_t>(sounds[0].samples.size(), 0));
    EXPECT_FALSE(audio.isPlaying()); // sounds play without the music being started
}

// Volume is applied when the sound is queued: 1000 becomes 2000, while 20000 would become 40000
// and is held at 32767. Without the clipping it would wrap to -25536, a loud click.
TEST_F(AudioTest, SoundAtDoubleVolumeClipsAtFullScale)
{
    Audio audio;
    const std::vector<int16_t> stereo{1000, -1000, 20000, -20000};
    audio.playSound(stereo, 2, 44100, 2.0f);
    const std::vector<ActiveSound> sounds = audio.getActiveSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].samples, (std::vector<int16_t>{2000, -2000, 32767, -32768}));
}

TEST_F(AudioTest, MuteAndStopSilenceOnlyTheMusic)
{
    Audio audio;
    audio.appendTrack(track("a", 1000, 100));
    audio.toggleMute(); // muted: the device's callback leaves the music where it is
    audio.play();
    ASSERT_TRUE(audio.isPlaying());
    // Comes after play, since there must be an open device to pause. From here on the positions
    // move only through mix.
    holdCallback(audio);
    EXPECT_EQ(audio.getCurrentTrack(), 0);
    EXPECT_EQ(audio.getTrackPosition(0), 0u);

    // Six samples against a buffer of four, so the sound runs over into the second mix.
    audio.queueSound(std::vector<int16_t>(6, 7));
    EXPECT_EQ(mix(audio, 4), (std::vector<int16_t>{7, 7, 7, 7}));
    EXPECT_EQ(audio.getTrackPosition(0), 0u);

    audio.toggleMute();
    // The last two samples of the sound add to the music, 7 + 100, and then the music is alone.
    // The track moves on by the four samples mixed.
    EXPECT_EQ(mix(audio, 4), (std::vector<int16_t>{107, 107, 100, 100}));
    EXPECT_EQ(audio.getTrackPosition(0), 4u);

    audio.stop();
    audio.queueSound(std::vector<int16_t>(2, -5));
    // Stopping the music leaves sounds audible; the tail must be written as 0, not left at 123.
    EXPECT_EQ(mix(audio, 4), (std::vector<int16_t>{-5, -5, 0, 0}));
    EXPECT_EQ(audio.getTrackPosition(0), 4u);
    EXPECT_EQ(audio.getActiveSoundCount(), 1u); // the finished sound goes with the next call
    mix(audio, 4);
    EXPECT_EQ(audio.getActiveSoundCount(), 0u);
}

TEST_F(AudioTest, MenuMusicRestartsAndGameMusicResumes)
{
    Audio audio;
    audio.appendTrack(track("game", 1000, 1));
    audio.installMenuTrack(track("menu", 1000, 2));
    audio.toggleMute();
    audio.play();
    holdCallback(audio);
    audio.toggleMute();
    // Moves the game track to 100, the position that has to survive the visit to the menu.
    mix(audio, 100);
    EXPECT_EQ(audio.getTrackPosition(0), 100u);

    // Muted again for the switch, because playMenuMusic may set the held callback running.
    audio.toggleMute();
    audio.playMenuMusic();
    EXPECT_TRUE(audio.isMenuMode());
    holdCallback(audio);
    audio.toggleMute();
    EXPECT_EQ(mix(audio, 2), (std::vector<int16_t>{2, 2}));
    // Together with the 2 samples above this makes 50, while the game track stays at 100.
    mix(audio, 48);
    EXPECT_EQ(audio.getMenuTrackPosition(), 50u);
    EXPECT_EQ(audio.getTrackPosition(0), 100u);

    audio.toggleMute();
    // Asking for the menu music while it is already playing starts it over as well.
    audio.playMenuMusic();
    EXPECT_EQ(audio.getMenuTrackPosition(), 0u); // always from the start

    audio.playGameMusic();
    EXPECT_FALSE(audio.isMenuMode());
    holdCallback(audio);
    EXPECT_EQ(audio.getTrackPosition(0), 100u); // where the menu took over
    audio.toggleMute();
    // The value 1 is the game track's, so the sound and not just the mode has changed back.
    EXPECT_EQ(mix(audio, 2), (std::vector<int16_t>{1, 1}));
}

TEST_F(AudioTest, SkipActsOnTheCurrentSource)
{
    Audio audio;
    audio.skipToNextTrack(); // empty playlist in game mode
    EXPECT_FALSE(audio.isPlaying());

    audio.setMenuTrack("no-such-menu-track.mp3"); // logs; the menu track stays unloaded
    audio.playMenuMusic();
    audio.stop();
    // In menu mode without a loaded menu track a skip has nothing to go to and must not start
    // playback.
    audio.skipToNextTrack();
    EXPECT_FALSE(audio.isPlaying());

    audio.appendTrack(track("a", 100, 1));
    // The final false marks the track as not loaded; it keeps index 1 in the playlist.
    audio.appendTrack(MusicTrack{"broken", {}, 2, 44100, 0, false});
    audio.appendTrack(track("b", 100, 2));
    audio.playGameMusic();
    EXPECT_EQ(audio.getCurrentTrack(), 0);
    audio.skipToNextTrack();
    // From 0 the skip passes over the unloaded track at 1 and lands on 2; the next one wraps
    // around to 0.
    EXPECT_EQ(audio.getCurrentTrack(), 2);
    audio.skipToNextTrack();
    EXPECT_EQ(audio.getCurrentTrack(), 0);
    EXPECT_TRUE(audio.isPlaying());
}

TEST_F(AudioTest, ShuffleKeepsEveryTrack)
{
    Audio audio;
    for (int i = 0; i < 20; ++i) {
        audio.appendTrack(track("t" + std::to_string(i), 2, 1));
    }
    audio.shuffle();
    std::vector<std::string> paths = audio.getTrackPaths();
    ASSERT_EQ(paths.size(), 20u);
    // unique finds only neighbouring duplicates, so the names are sorted first. Twenty names
    // without a duplicate are the twenty that went in.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end());
    // After a shuffle no track is current, so no old index points at a different track.
    EXPECT_EQ(audio.getCurrentTrack(), -1);
}

class AudioLoading : public AudioTest
{
protected:
    void SetUp() override
    {
        // This override hides the base version, so the audio subsystem has to be started
        // explicitly, and before any skip.
        AudioTest::SetUp();
        if (!haveFfmpeg() || !makeMp3("good1.mp3", "0.3*sin(2*PI*440*t)", 44100, 0.5) ||
            !makeMp3("good2.mp3", "0.3*sin(2*PI*550*t)|0.3*sin(2*PI*660*t)", 48000, 0.5)) {
            GTEST_SKIP() << "the ffmpeg tool is needed to make the test files";
        }
        // Has an MP3's name but none of its structure, so opening or decoding it fails.
        writeText("corrupt.mp3", std::string(4000, 'x'));
    }
};

TEST_F(AudioLoading, GoodCorruptGood)
{
    Audio audio;
    audio.init();
    for (const char* path : {"good1.mp3", "corrupt.mp3", "good2.mp3"}) {
        audio.queueTrack(path);
    }
    audio.startBackgroundLoading();
    audio.startBackgroundLoading(); // still busy: changes nothing
    ASSERT_TRUE(waitFor([&] { return audio.isLoadingComplete(); }, 20s));
    // The count covers files the decoder has finished with, failed ones included; getTrackLoaded
    // tells which are usable.
    EXPECT_EQ(audio.getLoadedTrackCount(), 3);
    EXPECT_EQ(audio.getTrackPaths(), (std::vector<std::string>{"good1.mp3", "corrupt.mp3", "good2.mp3"}));
    // A failed file keeps its place, so the indices follow the order of queueing.
    EXPECT_EQ(audio.getTrackLoaded(), (std::vector<bool>{true, false, true}));

    // The corrupt entry is never played.
    audio.playGameMusic();
    EXPECT_EQ(audio.getCurrentTrack(), 0);
    audio.skipToNextTrack();
    EXPECT_EQ(audio.getCurrentTrack(), 2);

    // A second run after completion counts afresh and appends.
    audio.queueTrack("good1.mp3");
    audio.startBackgroundLoading();
    ASSERT_TRUE(waitFor([&] { return audio.isLoadingComplete(); }, 20s));
    // Only this run's file is counted, while the playlist grows from three entries to four.
    EXPECT_EQ(audio.getLoadedTrackCount(), 1);
    EXPECT_EQ(audio.getTrackPaths().size(), 4u);

    audio.shutdown();
    EXPECT_TRUE(audio.getTrackPaths().empty());
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_FALSE(audio.isDeviceOpen());
}

TEST_F(AudioLoading, AddTrackDecodesAtOnce)
{
    Audio audio;
    audio.addTrack("good2.mp3");
    audio.addTrack("missing.mp3"); // logged and kept unloaded
    EXPECT_EQ(audio.getTrackPaths(), (std::vector<std::string>{"good2.mp3", "missing.mp3"}));
    EXPECT_EQ(audio.getTrackLoaded(), (std::vector<bool>{true, false}));
    EXPECT_EQ(audio.getLoadedTrackCount(), 0); // counts the background decoder's files only

    audio.start();
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_EQ(audio.getCurrentTrack(), 0);
}

// Completion must be reported for an empty queue too, or a caller waiting for it would wait
// forever.
TEST_F(AudioLoading, EmptyQueueCompletesWithNothing)
{
    Audio audio;
    audio.startBackgroundLoading();
    ASSERT_TRUE(waitFor([&] { return audio.isLoadingComplete(); }, 5s));
    EXPECT_EQ(audio.getLoadedTrackCount(), 0);
    EXPECT_TRUE(audio.getTrackPaths().empty());
}

TEST_F(AudioLoading, ShutdownDuringALongDecodeReturnsPromptly)
{
    // Forty minutes of sound: decoding all of it takes seconds.
    const std::vector<char> piece = [] {
        makeMp3("piece.mp3", "0.3*sin(2*PI*440*t)", 22050, 10.0);
        return readFile("piece.mp3");
    }();
    ASSERT_FALSE(piece.empty());
    std::vector<char> longFile;
    for (int i = 0; i < 240; ++i) {
        // 240 pieces of 10 seconds are 2,400 seconds. MP3 frames can be joined end to end, and
        // makeMp3 writes no ID3 tag or Xing header that would repeat at each seam.
        longFile.insert(longFile.end(), piece.begin(), piece.end());
    }
    writeFile("long.mp3", longFile);

    Audio audio;
    audio.queueTrack("good1.mp3");
    audio.queueTrack("long.mp3");
    audio.startBackgroundLoading();
    // The short track is in, so the decoder has gone on to the long one.
    ASSERT_TRUE(waitFor([&] { return audio.getLoadedTrackCount() == 1; }, 5s));
    // A finished track is already listed while later ones are still to come.
    EXPECT_EQ(audio.getTrackPaths(), std::vector<std::string>{"good1.mp3"});
    const auto before = std::chrono::steady_clock::now();
    audio.shutdown();
    const auto took = std::chrono::steady_clock::now() - before;
    // A liveness bound, far below the time of the whole decode.
    EXPECT_LT(took, 1500ms);
    // Cut short or not, loading counts as complete after shutdown, so nobody waits on it. The
    // count keeps its value although the playlist is emptied.
    EXPECT_TRUE(audio.isLoadingComplete());
    EXPECT_EQ(audio.getLoadedTrackCount(), 1) << "the long track never comes in";
    EXPECT_TRUE(audio.getTrackPaths().empty());
}

TEST_F(AudioLoading, DestructionWithoutShutdownStopsEverything)
{
    {
        Audio audio;
        audio.queueTrack("good1.mp3");
        audio.queueTrack("good2.mp3");
        audio.startBackgroundLoading();
        audio.playSound(std::vector<int16_t>(2000, 5), 2, 44100, 1.0f);
        // Leaves the block with the decoder, a sound and the music all possibly active.
        audio.play();
    } // joins the decoder and closes the device
    {
        Audio audio;
        audio.playSound(std::vector<int16_t>(2000, 5), 2, 44100, 1.0f);
        ASSERT_TRUE(audio.isDeviceOpen());
        SDL_QuitSubSystem(SDL_INIT_AUDIO); // the device is gone with it; destruction makes no SDL call
    }
    // Balances the extra quit above, so that TearDown has a started subsystem to close.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
}

} // namespace
