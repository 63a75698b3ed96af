#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Wav.h"

namespace assetgen {

inline float smoothstepF(float e0, float e1, float x)
{
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

inline float midiToHz(float note)
{
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Band-limited oscillators (polyBLEP), phase in 0..1.
inline float polyBlep(float t, float dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}
inline float sawOsc(float phase, float dt)
{
    return 2.0f * phase - 1.0f - polyBlep(phase, dt);
}
inline float squareOsc(float phase, float dt, float width = 0.5f)
{
    float v = phase < width ? 1.0f : -1.0f;
    v += polyBlep(phase, dt);
    float p2 = phase - width;
    if (p2 < 0)
        p2 += 1.0f;
    v -= polyBlep(p2, dt);
    return v;
}

// Topology-preserving state-variable filter.
class Svf
{
public:
    void set(float cutoffHz, float q)
    {
        float g = std::tan(3.14159265f * std::min(cutoffHz, kSampleRate * 0.45f) / kSampleRate);
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // Returns low-pass; band and high are kept for callers that want them.
    float process(float v0)
    {
        float v3 = v0 - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        band = v1;
        high = v0 - k * v1 - v2;
        return v2;
    }
    float band = 0, high = 0;

private:
    float k = 1, a1 = 0, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
};

// Attack-decay-sustain-release level at time t (seconds) of a note held for `hold` seconds.
inline float adsr(float t, float hold, float a, float d, float s, float r)
{
    auto held = [&](float tt) {
        if (tt < a)
            return tt / a;
        if (tt < a + d)
            return 1.0f - (1.0f - s) * ((tt - a) / d);
        return s;
    };
    if (t < 0)
        return 0;
    if (t < hold)
        return held(t);
    float rt = (t - hold) / r;
    if (rt >= 1)
        return 0;
    return held(hold) * (1.0f - rt) * (1.0f - rt);
}

// Freeverb-style stereo reverb.
class Reverb
{
public:
    Reverb(float room, float damp);
    void process(const Stereo& in, Stereo& out, float wet);

private:
    struct Comb
    {
        std::vector<float> buf;
        size_t i = 0;
        float store = 0;
    };
    struct Allpass
    {
        std::vector<float> buf;
        size_t i = 0;
    };
    Comb combs[2][8];
    Allpass passes[2][4];
    float feedback, damping;
};

// A stereo ping-pong delay.
void pingPong(const Stereo& in, Stereo& out, float delaySeconds, float feedback, float mix);

// Music: one piece from a description; the result loops seamlessly.
struct TrackSpec
{
    uint32_t seed;
    float bpm;
    int root; // MIDI note of the key's root in the bass octave
    bool major;
    std::vector<int> progression; // scale degrees, one chord per bar
    int style;                    // 0 drive, 1 half-time, 2 anthem, 3 ambient
    float seconds;                // target length
};
Stereo renderTrack(const TrackSpec& spec);

} // namespace assetgen
