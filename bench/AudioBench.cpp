// Costs of the audio system: one mixing callback, and decoding a music file.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "media/AudioDecoder.h"
#include "media/AudioMixer.h"

namespace {

constexpr size_t kCallbackFrames = 1024;
// 1e6 * 1024 / 44100 is about 23220 microseconds; a callback that takes longer falls behind
// playback.
constexpr double kCallbackBudgetUs = 1e6 * kCallbackFrames / 44100.0; // 23.2 ms of sound

// One 1024-frame callback: a playing music track and 16 one-shot sounds, every sample mixed.
void BM_MixCallbackMusicAnd16Sounds(benchmark::State& state)
{
    std::vector<MusicTrack> tracks(2);
    for (MusicTrack& track : tracks) {
        // Ten seconds of interleaved stereo: 44100 * 2 * 10 = 882000 samples.
        track.pcm.resize(44100 * 2 * 10);
        for (size_t i = 0; i < track.pcm.size(); ++i) {
            // The subtraction is unsigned and wraps, and the cast brings it back into
            // -32768..32767: i = 1 gives 7919 - 32768 = -24849.
            track.pcm[i] = static_cast<int16_t>((i * 7919) % 65536 - 32768);
        }
        track.loaded = true;
    }
    int current = 0;
    MusicTrack menu;
    std::vector<int16_t> sound(44100 * 2 * 5);
    for (size_t i = 0; i < sound.size(); ++i) {
        // Stays within -15000..14999; i = 1 gives 104729 % 30000 - 15000 = -271.
        sound[i] = static_cast<int16_t>((i * 104729) % 30000 - 15000);
    }
    std::vector<ActiveSound> sounds(16, ActiveSound{sound, 0});
    std::vector<int16_t> buffer(kCallbackFrames * 2);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The sounds have equal length and start together, so checking the first is enough. With
        // 2048 samples taken per callback, 215 callbacks fit into the 441000 samples and the next
        // one rewinds.
        if (sounds.front().position + buffer.size() > sound.size()) {
            for (ActiveSound& active : sounds) {
                active.position = 0; // keep all 16 playing without copying them again
            }
        }
        std::fill(buffer.begin(), buffer.end(), 0);
        mixMusic(buffer.data(), buffer.size(), tracks, current, menu, false);
        mixSounds(buffer.data(), buffer.size(), sounds);
        // Together with ClobberMemory this makes the compiler assume that the samples are read, so
        // the mixing cannot be dropped as unused.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    const double totalUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const double perCallbackUs = totalUs / static_cast<double>(state.iterations());
    state.counters["us_per_callback"] = perCallbackUs;
    // 1.0 would use up the whole callback period; 232 microseconds per callback gives about 0.01.
    state.counters["budget_fraction"] = perCallbackUs / kCallbackBudgetUs;
}
BENCHMARK(BM_MixCallbackMusicAnd16Sounds);

// Decodes a generated 30-second stereo MP3 (made once with the ffmpeg tool).
void BM_DecodeMp3Track(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() / "nebulock-bench-track.mp3").string();
    constexpr double seconds = 30.0;
    // The library may call this function several times, and the file stays after the run, so an
    // existing track skips the encoding.
    if (!std::filesystem::exists(path)) {
        // The two expressions split by the bar are the left and right channels, at 440 and 554 Hz.
        // Input from /dev/null keeps ffmpeg off the terminal.
        const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                                    "'aevalsrc=0.4*sin(2*PI*440*t)|0.4*sin(2*PI*554*t):s=44100:d=30' "
                                    "-c:a libmp3lame -b:a 192k '" +
                                    path + "' </dev/null";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the ffmpeg tool is needed to make the track");
            return;
        }
    }
    // Started before the clock is read, so its cost stays out of x_realtime.
    startAudioDecoder();
    std::vector<int16_t> pcm;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!decodeAudioFile(path, pcm)) {
            // SkipWithError does not leave the loop by itself, hence the return.
            state.SkipWithError("decode failed");
            return;
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Seconds of sound decoded per second of work: 10 iterations in 2 s give 10 * 30 / 2 = 150.
    state.counters["x_realtime"] = static_cast<double>(state.iterations()) * seconds / elapsed;
}
BENCHMARK(BM_DecodeMp3Track)->Unit(benchmark::kMillisecond);

} // namespace
