#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The platform decoder: whole files into interleaved signed 16-bit stereo PCM at 44,100 Hz.
// Holds no state of its own; every function may be called from several threads at once.

inline constexpr int kDecoderChannels = 2;
inline constexpr int kDecoderSampleRate = 44100;
// A longer file is refused (with a log line): its samples would take more than 300 MB.
inline constexpr int kMaxDecodedSeconds = 30 * 60;

// Per-process start-up and shut-down of the decoder (keeps the library's own logging quiet).
// Any number of calls, from any thread.
bool startAudioDecoder();
void stopAudioDecoder();

// Decodes the first audio stream of a local file. Mono is kept at full level on both sides.
// Returns true when at least one sample came out; otherwise pcm is empty. A set cancel flag
// ends the decode early with false, also while FFmpeg opens or probes the file. Files past
// kMaxMediaFileBytes or kMaxDecodedSeconds are refused. opened, when given, tells whether the file could be opened
// as a media file at all.
bool decodeAudioFile(const std::string& path, std::vector<int16_t>& pcm, const std::atomic<bool>* cancel = nullptr,
                     bool* opened = nullptr);

// Converts interleaved signed 16-bit samples of any channel count and rate to stereo 44,100 Hz,
// keeping the whole sound (the resampler is flushed). False for a bad channel count or rate.
bool convertToDecoderFormat(const int16_t* samples, size_t count, int channels, int sampleRate,
                            std::vector<int16_t>& out);
