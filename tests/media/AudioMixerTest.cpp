/*
 * Tests the mixing functions on plain vectors, with no device and no thread. The functions add
 * into a buffer that the tests zero first, music before sounds. Playback state lives in the
 * arguments: each track and sound carries its own position, counted in samples, and the playlist
 * index is passed by reference so that the mixer can move it. The tests therefore check both the
 * samples written and the state left for the next call.
 */
#include "media/AudioMixer.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Only the samples and the loaded flag are set; the tests rely on the default position being the
// start of the track.
MusicTrack makeTrack(std::vector<int16_t> pcm, bool loaded = true)
{
    MusicTrack track;
    track.pcm = std::move(pcm);
    track.loaded = loaded;
    return track;
}

struct SaturationCase
{
    const char* name;
    int16_t music;
    int16_t sound;
    int16_t expected;
};

// The music goes into the zeroed buffer first and the sound is added to it. 20000 + 12768 = 32768
// is one too many and clamps to 32767; -20000 - 12769 = -32769 clamps to -32768. The opposite
// extremes must give exactly -1, with no clamping.
TEST(AudioMixer, SumsSaturateBothWays)
{
    const SaturationCase cases[] = {
        {"positive", 32767, 32767, 32767},  {"negative", -32768, -32768, -32768},
        {"just over", 20000, 12768, 32767}, {"just under", -20000, -12769, -32768},
        {"opposite", 32767, -32768, -1},    {"plain", 1000, -250, 750},
    };
    for (const SaturationCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MusicTrack> tracks{makeTrack({c.music, c.music})};
        int current = 0;
        MusicTrack menu;
        std::vector<ActiveSound> sounds{ActiveSound{{c.sound, c.sound}, 0}};
        std::vector<int16_t> buffer(2, 0);
        mixMusic(buffer.data(), buffer.size(), tracks, current, menu, false);
        mixSounds(buffer.data(), buffer.size(), sounds);
        EXPECT_EQ(buffer[0], c.expected);
        EXPECT_EQ(buffer[1], c.expected);
    }
}

// The first 8 samples take all 4 of track 0, pass over the unloaded track 1 and take 4 of the 6 in
// track 2, which leaves its position at 4.
TEST(AudioMixer, PlaylistMovesOnWithoutAGapSkippingUnloadedTracks)
{
    std::vector<MusicTrack> tracks{makeTrack({1, 1, 2, 2}), makeTrack({}, false), makeTrack({7, 7, 8, 8, 9, 9})};
    int current = 0;
    MusicTrack menu;
    std::vector<int16_t> buffer(8, 0);
    mixMusic(buffer.data(), buffer.size(), tracks, current, menu, false);
    EXPECT_EQ(buffer, (std::vector<int16_t>{1, 1, 2, 2, 7, 7, 8, 8}));
    EXPECT_EQ(current, 2);
    EXPECT_EQ(tracks[2].position, 4u);

    // Track B ends part-way: the playlist wraps to track A in the same buffer.
    std::vector<int16_t> next(6, 0);
    mixMusic(next.data(), next.size(), tracks, current, menu, false);
    EXPECT_EQ(next, (std::vector<int16_t>{9, 9, 1, 1, 2, 2}));
    EXPECT_EQ(current, 2); // A ended exactly at the buffer's end: moved on at once
    EXPECT_EQ(tracks[2].position, 0u);
}

// With one track the next loaded track is the same one. Seven samples are three full passes of two
// and one more, so the position ends at 1, in the middle of a frame.
TEST(AudioMixer, SingleTrackRepeats)
{
    std::vector<MusicTrack> tracks{makeTrack({5, -5})};
    int current = 0;
    MusicTrack menu;
    std::vector<int16_t> buffer(7, 0);
    mixMusic(buffer.data(), buffer.size(), tracks, current, menu, false);
    EXPECT_EQ(buffer, (std::vector<int16_t>{5, -5, 5, -5, 5, -5, 5}));
    EXPECT_EQ(current, 0);
    EXPECT_EQ(tracks[0].position, 1u);
}

// The last argument picks the menu track. Seven samples from a track of three are two passes and
// one sample, so its position ends at 1, while the playlist's position must stay at 2.
TEST(AudioMixer, MenuTrackLoopsAndLeavesThePlaylistAlone)
{
    std::vector<MusicTrack> tracks{makeTrack({1, 1, 1, 1})};
    tracks[0].position = 2;
    int current = 0;
    MusicTrack menu = makeTrack({3, 4, 5});
    std::vector<int16_t> buffer(7, 0);
    mixMusic(buffer.data(), buffer.size(), tracks, current, menu, true);
    EXPECT_EQ(buffer, (std::vector<int16_t>{3, 4, 5, 3, 4, 5, 3}));
    EXPECT_EQ(menu.position, 1u);
    EXPECT_EQ(tracks[0].position, 2u);

    // An unloaded menu track gives silence; the mixer must not fall back to the loaded playlist
    // track.
    MusicTrack unloaded;
    std::vector<int16_t> silent(4, 0);
    mixMusic(silent.data(), silent.size(), tracks, current, unloaded, true);
    EXPECT_EQ(silent, (std::vector<int16_t>(4, 0)));
}

TEST(AudioMixer, NoLoadedTrackGivesSilence)
{
    struct Row
    {
        const char* name;
        std::vector<MusicTrack> tracks;
        int current;
        int expectedCurrent;
    };
    // The index is changed in one row only: when a search finds no loaded track it becomes -1. An
    // index of -1 or one past the end is left as it was.
    Row rows[] = {
        {"empty playlist", {}, -1, -1},
        {"none current", {makeTrack({1, 1})}, -1, -1},
        {"all unloaded", {makeTrack({}, false), makeTrack({}, false)}, 0, -1},
        {"index past the end", {makeTrack({1, 1})}, 4, 4},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        MusicTrack menu;
        std::vector<int16_t> buffer(4, 0);
        mixMusic(buffer.data(), buffer.size(), row.tracks, row.current, menu, false);
        EXPECT_EQ(buffer, (std::vector<int16_t>(4, 0)));
        EXPECT_EQ(row.current, row.expectedCurrent);
    }
}

// The search starts after the current index and wraps: -1 leads to 0, 0 passes over unloaded 1 to
// 2, and 2 goes back to 0. The positions start at 1 to show that the chosen track is rewound.
TEST(AudioMixer, AdvanceFindsTheNextLoadedTrackAndRewindsIt)
{
    std::vector<MusicTrack> tracks{makeTrack({1}), makeTrack({}, false), makeTrack({2})};
    tracks[0].position = 1;
    tracks[2].position = 1;
    int current = -1;
    advanceToNextLoadedTrack(tracks, current);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(tracks[0].position, 0u);
    advanceToNextLoadedTrack(tracks, current);
    EXPECT_EQ(current, 2);
    EXPECT_EQ(tracks[2].position, 0u);
    advanceToNextLoadedTrack(tracks, current);
    EXPECT_EQ(current, 0);

    // With a single track the search comes back to it, and it must still be rewound or it would
    // stay at its end.
    std::vector<MusicTrack> single{makeTrack({1, 2})};
    single[0].position = 2;
    current = 0;
    advanceToNextLoadedTrack(single, current);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(single[0].position, 0u);

    std::vector<MusicTrack> none;
    current = 3;
    advanceToNextLoadedTrack(none, current);
    EXPECT_EQ(current, -1);
}

// Sounds overlap by addition: 10 + 1 = 11 for three samples, then only the second sound's 1. That
// sound has 2 of its 6 samples left for the second call, and the third call finds it finished and
// removes it.
TEST(AudioMixer, FinishedSoundIsRemovedOnTheNextCall)
{
    std::vector<ActiveSound> sounds{ActiveSound{{10, 10, 10}, 0}, ActiveSound{{1, 1, 1, 1, 1, 1}, 0}};
    std::vector<int16_t> buffer(4, 0);
    mixSounds(buffer.data(), buffer.size(), sounds);
    EXPECT_EQ(buffer, (std::vector<int16_t>{11, 11, 11, 1}));
    ASSERT_EQ(sounds.size(), 2u); // the first ended in this call but stays until the next

    std::vector<int16_t> next(4, 0);
    mixSounds(next.data(), next.size(), sounds);
    EXPECT_EQ(next, (std::vector<int16_t>{1, 1, 0, 0}));
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].position, 6u);

    std::vector<int16_t> last(4, 0);
    mixSounds(last.data(), last.size(), sounds);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(last, (std::vector<int16_t>(4, 0)));
}

// Fractions are cut towards zero: 32767 * 0.5 = 16383.5 becomes 16383, and 3 * 0.5 becomes 1. At
// -1.0 the value -32768 would become 32768, which doesn't fit and clamps to 32767.
TEST(AudioMixer, ScalingTruncatesAndClamps)
{
    const std::vector<int16_t> pcm{100, -100, 20000, -20000, 32767, -32768, 3};
    EXPECT_EQ(scaleSamples(pcm, 0.5f), (std::vector<int16_t>{50, -50, 10000, -10000, 16383, -16384, 1}));
    EXPECT_EQ(scaleSamples(pcm, 2.0f), (std::vector<int16_t>{200, -200, 32767, -32768, 32767, -32768, 6}));
    EXPECT_EQ(scaleSamples(pcm, 0.0f), (std::vector<int16_t>(pcm.size(), 0)));
    EXPECT_EQ(scaleSamples(pcm, -1.0f), (std::vector<int16_t>{-100, 100, -20000, 20000, -32767, 32767, -3}));
}

} // namespace
