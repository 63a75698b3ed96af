#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// Stereo float audio at kSampleRate.
struct Stereo
{
    std::vector<float> l, r;
    explicit Stereo(size_t frames = 0) : l(frames, 0.0f), r(frames, 0.0f) {}
    size_t frames() const { return l.size(); }
    void resize(size_t frames)
    {
        l.resize(frames, 0.0f);
        r.resize(frames, 0.0f);
    }
};

// Scales so the peak sits at `peak` (no change for silence).
void normalise(Stereo& s, float peak);
// Short raised-cosine fades at both ends so nothing clicks.
void fadeEdges(Stereo& s, float inMs, float outMs);

// 16-bit PCM WAV with deterministic triangular dither.
bool writeWav(const std::string& path, const Stereo& s, uint32_t ditherSeed);
// Reads a 16-bit PCM WAV into mono floats; rate receives the file's sample rate.
bool readWavMono(const std::string& path, std::vector<float>& out, int& rate);

} // namespace assetgen
