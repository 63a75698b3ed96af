/*
 * Builds sound effects sample by sample, mixing layers of filtered noise, oscillators and decaying
 * notes into a Stereo buffer with +=. Layer gains only set the balance between layers: near the
 * end each sound is normalised to a fixed level, then its edges are faded, and where reverb is
 * used it comes before both, so its tail counts towards the level. Noise is a hash of the sample
 * index and not a running generator, so layers can be added without shifting one another. The
 * voice line starts from recorded speech instead, and falls back to a short chime when none can be
 * had.
 */
#include "Sfx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Noise.h"
#include "Process.h"
#include "Synth.h"

namespace assetgen {

namespace {

constexpr float kTwoPi = 6.2831853f;

// White noise without state: the low 16 bits of the hash, 0..65535, map to -1..0.99997. The same
// index and seed give the same value, so layers that should not move together need different
// seeds. The multiplication may wrap, which is well defined for unsigned integers.
float noiseAt(size_t i, uint32_t seed)
{
    return static_cast<float>(hash32(static_cast<uint32_t>(i) * 2654435761U + seed) & 0xFFFF) / 32768.0f - 1.0f;
}

Stereo sized(float seconds)
{
    return Stereo(static_cast<size_t>(seconds * kSampleRate));
}

void addReverb(Stereo& s, float room, float wet)
{
    // The input is a separate copy, so what process reads is not disturbed by what it writes into
    // s.
    Reverb rev(room, 0.4f);
    Stereo in = s;
    rev.process(in, s, wet);
}

void bell(Stereo& s, float start, float freq, float decay, float gain, float p)
{
    size_t f0 = static_cast<size_t>(start * kSampleRate);
    float a = (p + 1) * 0.785398f, gl = std::cos(a), gr = std::sin(a);
    for (size_t i = f0; i < s.frames(); ++i) {
        float t = static_cast<float>(i - f0) / kSampleRate;
        float env = std::exp(-t / decay) * std::min(1.0f, t * 800.0f);
        // The ramp makes env zero at t = 0, so without the time test the note would end on its
        // first sample.
        if (env < 1e-4f && t > 0.05f)
            break;
        float v = (std::sin(kTwoPi * freq * t) + 0.3f * std::sin(kTwoPi * freq * 2.76f * t) * std::exp(-t * 8) +
                   0.15f * std::sin(kTwoPi * freq * 5.4f * t) * std::exp(-t * 20)) *
                  env * gain;
        s.l[i] += v * gl;
        s.r[i] += v * gr;
    }
}

} // namespace

// A noise whoosh whose band rises from 900 to 7900 Hz within 0.35 s, with four bells running
// upwards over it.
Stereo makeClearLine()
{
    Stereo s = sized(0.9f);
    Svf bp;
    for (size_t i = 0; i < s.frames(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // Retuning the filter every 16 samples saves work, and because i = 0 qualifies it is tuned
        // before its first sample.
        if (i % 16 == 0)
            bp.set(900 + 7000 * smoothstepF(0.0f, 0.35f, t), 2.0f);
        bp.process(noiseAt(i, 11));
        float env = smoothstepF(0.0f, 0.05f, t) * std::exp(-t * 6.0f);
        float v = bp.band * env * 0.5f;
        // The argument is in radians, so this swings at about 6.4 Hz. The two gains move in
        // opposition between 0.4 and 1.0, which passes the noise from side to side.
        float sweep = std::sin(t * 40.0f);
        s.l[i] += v * (0.7f + 0.3f * sweep);
        s.r[i] += v * (0.7f - 0.3f * sweep);
    }
    const float notes[4] = {84, 88, 91, 96}; // C6 E6 G6 C7
    for (int k = 0; k < 4; ++k)
        bell(s, 0.02f + k * 0.045f, midiToHz(notes[k]), 0.25f, 0.22f, -0.5f + k * 0.33f);
    addReverb(s, 0.7f, 0.5f);
    normalise(s, 0.85f);
    fadeEdges(s, 2, 40);
    return s;
}

// One short mono hit made of three layers with different lifetimes: a falling sine for weight,
// low-passed noise for the thud and a click that is gone after a few milliseconds.
Stereo makeHardDrop()
{
    Stereo s = sized(0.32f);
    float ph = 0;
    Svf lp;
    lp.set(500, 0.8f);
    for (size_t i = 0; i < s.frames(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float f = 40 + 120 * std::exp(-t * 28.0f);
        // The phase is summed in cycles because the pitch moves from 160 Hz towards 40 Hz. Adding
        // each sample's own step keeps the wave continuous through the drop.
        ph += f / kSampleRate;
        float body = std::sin(kTwoPi * ph) * std::exp(-t * 14.0f);
        float thud = lp.process(noiseAt(i, 5)) * std::exp(-t * 35.0f) * 0.8f;
        float click = noiseAt(i, 9) * std::exp(-t * 600.0f) * 0.25f;
        float att = std::min(1.0f, t * 4000.0f);
        float v = (body + thud + click) * att;
        s.l[i] += v;
        s.r[i] += v;
    }
    normalise(s, 0.9f);
    fadeEdges(s, 0.5f, 30);
    return s;
}

// Six rising notes, 70 ms apart, panned from left to right, over a slow two-note swell.
Stereo makeNewLevel()
{
    Stereo s = sized(1.8f);
    const float notes[6] = {72, 76, 79, 84, 88, 91};
    for (int k = 0; k < 6; ++k) {
        float start = k * 0.07f;
        size_t f0 = static_cast<size_t>(start * kSampleRate);
        // Phases count cycles and dt is the step per sample. The second saw starts a quarter cycle
        // off and runs 0.6% fast, about 10 cents, so the pair beats instead of sounding like one
        // oscillator.
        float ph = 0, ph2 = 0.25f, dt = midiToHz(notes[k]) / kSampleRate;
        Svf f;
        for (size_t i = f0; i < s.frames(); ++i) {
            float t = static_cast<float>(i - f0) / kSampleRate;
            float env = adsr(t, 0.12f, 0.004f, 0.25f, 0.35f, 0.6f);
            // Ends each note after 0.75 s. The last one starts at 0.35 s, so the arpeggio is over
            // by 1.1 s and the rest of the buffer is left to the swell and the reverb.
            if (t > 0.75f)
                break;
            if ((i - f0) % 16 == 0)
                f.set(800 + 5000 * std::exp(-t * 8.0f), 1.2f);
            ph += dt;
            if (ph >= 1)
                ph -= 1;
            ph2 += dt * 1.006f;
            if (ph2 >= 1)
                ph2 -= 1;
            float v = f.process(sawOsc(ph, dt) + sawOsc(ph2, dt)) * env * 0.25f;
            // Pan goes from -0.6 for the first note to 0.6 for the last. The first note therefore
            // gets a gain of 1.12 on the left and 0.28 on the right.
            float p = -0.6f + k * 0.24f;
            s.l[i] += v * (1 - p) * 0.7f;
            s.r[i] += v * (1 + p) * 0.7f;
        }
    }
    // Warm swell under the arpeggio.
    for (size_t i = 0; i < s.frames(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float env = smoothstepF(0.0f, 0.4f, t) * smoothstepF(1.8f, 0.8f, t);
        float v = (std::sin(kTwoPi * midiToHz(60) * t) + 0.5f * std::sin(kTwoPi * midiToHz(67) * t)) * env * 0.12f;
        s.l[i] += v;
        s.r[i] += v;
    }
    addReverb(s, 0.8f, 0.5f);
    normalise(s, 0.85f);
    fadeEdges(s, 2, 200);
    return s;
}

// Three layers: a noise blast that gets duller as it fades, a low boom, and 40 tiny crackles
// scattered over the first 0.6 s.
Stereo makeAsteroidDestroy()
{
    Stereo s = sized(1.1f);
    Svf lpL, lpR;
    float ph = 0;
    Rng rng(77);
    std::vector<std::pair<size_t, float>> crackles;
    for (int k = 0; k < 40; ++k)
        crackles.emplace_back(static_cast<size_t>(rng.range(0.01f, 0.6f) * kSampleRate), rng.range(-1, 1));
    for (size_t i = 0; i < s.frames(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        if (i % 16 == 0) {
            float cut = 200 + 6000 * std::exp(-t * 6.0f);
            lpL.set(cut, 0.9f);
            // The right channel has its own filter state, a 10% higher cutoff and another noise
            // seed. This makes the blast wide, while the boom is identical on both sides and stays
            // in the centre.
            lpR.set(cut * 1.1f, 0.9f);
        }
        float env = std::min(1.0f, t * 1500.0f) * std::exp(-t * 4.5f);
        float nl = lpL.process(noiseAt(i, 21)) * env, nr = lpR.process(noiseAt(i, 22)) * env;
        ph += (38 + 60 * std::exp(-t * 10)) / kSampleRate;
        float boom = std::sin(kTwoPi * ph) * std::exp(-t * 5.0f) * std::min(1.0f, t * 1500.0f) * 0.9f;
        s.l[i] += nl * 0.8f + boom;
        s.r[i] += nr * 0.8f + boom;
    }
    for (auto [at, p] : crackles) {
        // A crackle lasts at most 400 samples, and the second test stops it at the end of the
        // buffer. Its noise is indexed by at + j, so crackles at different places do not repeat
        // one waveform.
        for (size_t j = 0; j < 400 && at + j < s.frames(); ++j) {
            float t = static_cast<float>(j) / kSampleRate;
            float v = noiseAt(at + j, 31) * std::exp(-t * 900.0f) * std::min(1.0f, t * 20000.0f) * 0.5f;
            s.l[at + j] += v * (1 - p);
            s.r[at + j] += v * (1 + p);
        }
    }
    addReverb(s, 0.6f, 0.35f);
    normalise(s, 0.9f);
    fadeEdges(s, 0.5f, 120);
    return s;
}

// Sums eight inharmonic partials of a 98 Hz tone. Higher partials are quieter, die sooner and fade
// in more slowly (10 ms for the first, 38 ms for the last), so the timbre changes as it rings.
Stereo makeGong()
{
    Stereo s = sized(4.0f);
    const float base = 98.0f;
    const float ratios[8] = {1.0f, 1.52f, 2.03f, 2.61f, 3.17f, 3.89f, 4.62f, 5.41f};
    const float decays[8] = {2.6f, 2.0f, 1.6f, 1.3f, 1.0f, 0.8f, 0.6f, 0.45f};
    for (int k = 0; k < 8; ++k) {
        float f = base * ratios[k];
        for (size_t i = 0; i < s.frames(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // Pitch sags slightly after the strike, as a big plate does.
            float bend = 1.0f + 0.012f * std::exp(-t * 3.0f);
            float env = std::exp(-t / decays[k]) * smoothstepF(0.0f, 0.01f + k * 0.004f, t);
            // Slow tremolo at a slightly different rate per partial and per side, for instance 0.7
            // Hz left and 0.9 Hz right for the first, so the tone keeps drifting between the ears.
            float beatL = 1.0f + 0.25f * std::sin(kTwoPi * (0.7f + k * 0.13f) * t);
            float beatR = 1.0f + 0.25f * std::sin(kTwoPi * (0.9f + k * 0.11f) * t + 1.0f);
            float v = std::sin(kTwoPi * f * bend * t) * env * (0.5f / (1 + k * 0.35f));
            s.l[i] += v * beatL;
            s.r[i] += v * beatR;
        }
    }
    // The mallet's contact: a brief burst of dull noise laid over the partials, which have soft
    // attacks of their own.
    Svf lp;
    lp.set(1200, 0.7f);
    for (size_t i = 0; i < s.frames() && i < 3000; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float v = lp.process(noiseAt(i, 41)) * std::exp(-t * 60.0f) * std::min(1.0f, t * 5000.0f) * 0.6f;
        s.l[i] += v;
        s.r[i] += v;
    }
    addReverb(s, 0.85f, 0.45f);
    normalise(s, 0.85f);
    fadeEdges(s, 1, 600);
    return s;
}

// Two halves meet at revealAt: a riser before it, then an impact, a chord and sparkles that all
// count time from it. revealAt is a divisor and a buffer position, so it must be above zero, and
// it should lie inside seconds or the second half adds nothing.
Stereo makeIntroSound(float seconds, float revealAt)
{
    Stereo s = sized(seconds);
    Svf bp;
    float riser = 0;
    for (size_t i = 0; i < s.frames(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // The riser runs 0.1 s into the impact and fades out there, so no gap opens between them.
        // x passes 1 slightly in that stretch: with revealAt = 2 it ends near 1.05.
        if (t < revealAt + 0.1f) {
            float x = t / revealAt;
            if (i % 16 == 0)
                bp.set(300 + 6000 * x * x, 1.5f);
            bp.process(noiseAt(i, 51));
            float env = smoothstepF(0.0f, 1.0f, x) * smoothstepF(revealAt + 0.1f, revealAt, t) * 0.5f;
            // Two octaves of rise: 110 Hz at the start, 220 Hz halfway and 440 Hz at the reveal.
            float f = 110 * std::pow(2.0f, x * 2.0f);
            riser += f / kSampleRate;
            if (riser >= 1)
                riser -= 1;
            float tone = sawOsc(riser, f / kSampleRate) * 0.12f * x * x;
            s.l[i] += (bp.band + tone) * env;
            s.r[i] += (bp.band * 0.9f + tone) * env;
        }
    }
    // Impact.
    size_t r0 = static_cast<size_t>(revealAt * kSampleRate);
    float ph = 0;
    Svf crash;
    crash.set(4000, 0.6f);
    for (size_t i = r0; i < s.frames(); ++i) {
        float t = static_cast<float>(i - r0) / kSampleRate;
        ph += (42 + 90 * std::exp(-t * 20)) / kSampleRate;
        float boom = std::sin(kTwoPi * ph) * std::exp(-t * 3.0f) * std::min(1.0f, t * 2000.0f);
        crash.process(noiseAt(i, 61));
        float hiss = crash.high * std::exp(-t * 3.5f) * 0.35f * std::min(1.0f, t * 2000.0f);
        s.l[i] += boom * 0.9f + hiss;
        s.r[i] += boom * 0.9f + hiss * 0.9f;
    }
    // Sustained chord (D major add9) and sparkles after the reveal.
    const float chord[5] = {50, 57, 62, 66, 69};
    // Each chord note has its own filter and two saws, tuned 0.2% flat and 0.3% sharp. Even notes
    // lean left and odd ones right.
    for (int k = 0; k < 5; ++k) {
        float f = midiToHz(chord[k]);
        float pa = 0, pb = 0.37f;
        Svf lp;
        for (size_t i = r0; i < s.frames(); ++i) {
            float t = static_cast<float>(i - r0) / kSampleRate;
            if ((i - r0) % 32 == 0)
                lp.set(600 + 2500 * std::exp(-t * 1.2f), 0.7f);
            pa += f * 0.998f / kSampleRate;
            if (pa >= 1)
                pa -= 1;
            pb += f * 1.003f / kSampleRate;
            if (pb >= 1)
                pb -= 1;
            float env = smoothstepF(0.0f, 0.08f, t) * std::exp(-t * 0.35f);
            float v = lp.process(sawOsc(pa, f / kSampleRate) + sawOsc(pb, f / kSampleRate)) * env * 0.1f;
            s.l[i] += v * (k % 2 ? 0.8f : 1.0f);
            s.r[i] += v * (k % 2 ? 1.0f : 0.8f);
        }
    }
    const float sparkle[8] = {86, 90, 93, 98, 93, 90, 98, 102};
    // The last sparkle starts 1.41 s after the reveal. Those that fall beyond a short buffer are
    // dropped by bell.
    for (int k = 0; k < 8; ++k)
        bell(s, revealAt + 0.15f + k * 0.18f, midiToHz(sparkle[k]), 0.3f, 0.07f, k % 2 ? 0.6f : -0.6f);
    addReverb(s, 0.88f, 0.5f);
    normalise(s, 0.85f);
    fadeEdges(s, 20, 700);
    return s;
}

namespace {

// Catmull-Rom resampling to the output rate.
std::vector<float> resample(const std::vector<float>& in, int rate)
{
    // The empty case must leave here, as the clamp below needs at least one sample. rate must be
    // above zero for any other input.
    if (rate == kSampleRate || in.empty())
        return in;
    // Input samples per output sample. A recording at half the output rate gives 0.5, and so twice
    // as many samples.
    double step = static_cast<double>(rate) / kSampleRate;
    size_t n = static_cast<size_t>(static_cast<double>(in.size()) / step);
    std::vector<float> out(n);
    auto at = [&](long i) { return in[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(in.size()) - 1))]; };
    for (size_t i = 0; i < n; ++i) {
        // The position is worked out from i each time, so rounding errors do not add up over a
        // long line.
        double pos = static_cast<double>(i) * step;
        long k = static_cast<long>(pos);
        float t = static_cast<float>(pos - static_cast<double>(k));
        float p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
        out[i] = 0.5f * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                         (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t);
    }
    return out;
}

// Two bells a fifth apart. The seed picks one of five base notes, so different lines can sound
// different: seed 12 gives 12 % 5 = 2, hence notes 74 and 81.
Stereo chimeStandIn(uint32_t seed)
{
    Stereo s = sized(0.8f);
    float base = 72 + static_cast<float>(seed % 5);
    bell(s, 0.0f, midiToHz(base), 0.2f, 0.3f, -0.3f);
    bell(s, 0.12f, midiToHz(base + 7), 0.25f, 0.3f, 0.3f);
    addReverb(s, 0.6f, 0.4f);
    normalise(s, 0.8f);
    fadeEdges(s, 2, 100);
    return s;
}

} // namespace

// Runs the speech program, reads its file, trims it, then filters, distorts and doubles the voice
// before adding room and chirp. Any failure up to reading the file leaves spoken false and returns
// the chime. The file at scratchWav is overwritten and then deleted.
Stereo makeVoiceLine(const std::string& text, const std::string& scratchWav, uint32_t seed, bool& spoken)
{
    spoken = false;
    std::vector<float> raw;
    int rate = 0;
    if (programAvailable("espeak-ng")) {
        // espeak-ng opens a PulseAudio client even when it only writes a file. Where the user's
        // PulseAudio runtime folder does not exist yet (the first run on a new machine), that client
        // names a new one with rand(), which shifts the C random sequence that the voice's breath
        // noise draws from, and the line comes out different. A server address that cannot exist
        // makes the client give up before it touches rand().
        int rc = runProgram(
            {"espeak-ng", "-v", "en-us+f2", "-s", "148", "-p", "42", "-a", "160", "-g", "2", "-w", scratchWav, text},
            {"PULSE_SERVER=unix:" + scratchWav + ".no-audio-server"});
        if (rc == 0)
            spoken = readWavMono(scratchWav, raw, rate);
        // Removed after failed runs too; on success the samples are already in raw.
        std::remove(scratchWav.c_str());
    }
    if (!spoken)
        return chimeStandIn(seed);
    std::vector<float> v = resample(raw, rate);
    // Trim silence, keeping a little room at both ends.
    size_t first = 0, last = v.size();
    while (first < v.size() && std::fabs(v[first]) < 0.01f)
        ++first;
    // Stopping at first matters when the whole line is below the threshold, as the two ends would
    // otherwise cross.
    while (last > first && std::fabs(v[last - 1]) < 0.01f)
        --last;
    // Keeps 600 samples before the speech and up to 1500 after it. The test guards the unsigned
    // subtraction: 1000 becomes 400, while 300 becomes 0 and does not wrap.
    first = first > 600 ? first - 600 : 0;
    last = std::min(v.size(), last + 1500);
    v = std::vector<float>(v.begin() + static_cast<long>(first), v.begin() + static_cast<long>(last));

    const size_t lead = static_cast<size_t>(0.09f * kSampleRate); // room for the acknowledgement chirp
    // Layout: the chirp's lead, the speech, then 0.45 s for the echoes and reverb to ring out.
    Stereo s(v.size() + lead + static_cast<size_t>(0.45f * kSampleRate));
    Svf hp, lp;
    hp.set(160, 0.7f);
    lp.set(6500, 0.7f);
    // Modulated delay line for a doubled, slightly phased copy.
    std::vector<float> line(4096, 0.0f);
    size_t w = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float x = lp.process(v[i]);
        hp.process(x);
        x = hp.high;
        // Light ring modulation gives the metallic computer edge.
        float ring = x * std::sin(kTwoPi * 62.0f * t);
        x = x * 0.82f + ring * 0.3f;
        // Soft clipping, divided by tanh(1.6) so that full scale stays at full scale while quieter
        // parts rise: 0.5 becomes about 0.72.
        x = std::tanh(x * 1.6f) / std::tanh(1.6f);
        line[w] = x;
        // The delay sways between 8.5 and 13.5 ms. It has to stay shorter than the 4096-sample
        // ring, so a longer delay or a much higher rate needs a larger line.
        float delay = (0.011f + 0.0025f * std::sin(kTwoPi * 0.45f * t)) * kSampleRate;
        float rp = static_cast<float>(w) - delay;
        while (rp < 0)
            rp += static_cast<float>(line.size());
        size_t r0 = static_cast<size_t>(rp) % line.size(), r1 = (r0 + 1) % line.size();
        float fr = rp - std::floor(rp);
        float dbl = line[r0] * (1 - fr) + line[r1] * fr;
        w = (w + 1) % line.size();
        s.l[i + lead] += x * 0.85f + dbl * 0.35f;
        // The doubled copy enters the right side inverted, which widens the voice. It nearly
        // cancels when both channels are summed, leaving the direct voice intelligible.
        s.r[i + lead] += x * 0.75f - dbl * 0.3f;
    }
    // Short metallic room: a few tight combs.
    const float combMs[3] = {7.1f, 11.3f, 13.7f};
    // The combs all read this copy, so they work in parallel and do not feed one another.
    Stereo dry = s;
    for (int c = 0; c < 3; ++c) {
        size_t d = static_cast<size_t>(combMs[c] * kSampleRate / 1000.0f);
        std::vector<float> bl(d, 0.0f), br(d, 0.0f);
        for (size_t i = 0, k = 0; i < s.frames(); ++i, k = (k + 1) % d) {
            // Read before the slot is overwritten, this is the signal from d samples ago. Echoes
            // come in at 0.12 and shrink by 0.42 each round, to about 0.05 and then 0.02.
            float yl = bl[k], yr = br[k];
            bl[k] = dry.l[i] + yl * 0.42f;
            br[k] = dry.r[i] + yr * 0.42f;
            s.l[i] += yl * 0.12f;
            s.r[i] += yr * 0.12f;
        }
    }
    addReverb(s, 0.55f, 0.18f);
    // Acknowledgement chirp before the words.
    for (size_t i = 0; i < lead; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float f = t < 0.035f ? 1318.5f : 1760.0f;
        // Two half-sine bursts of 35 ms, one per pitch, then silence from 70 ms to the end of the
        // lead. Each burst starts and ends at zero, so the change of pitch does not click.
        float env = std::sin(3.14159f * std::fmod(t, 0.035f) / 0.035f) * (t < 0.07f ? 1.0f : 0.0f);
        float c = std::sin(kTwoPi * f * t) * env * 0.08f;
        s.l[i] += c;
        s.r[i] += c;
    }
    normalise(s, 0.9f);
    fadeEdges(s, 3, 60);
    return s;
}

} // namespace assetgen
