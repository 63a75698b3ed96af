/*
 * Renders a looping piece of music from a TrackSpec and supplies the reverb and ping-pong delay
 * used in its mix. renderTrack walks the bars, turns scale degrees into notes and calls the voice
 * functions, which add their samples to a stereo bus per instrument group. Kicks also write a gain
 * curve that later dips the pads and bass. The buses are then summed, echoes and reverb are added
 * on top, the tail is wrapped onto the start, and the result is soft-clipped and normalised.
 * Random choices derive from the seed in the spec.
 */
#include "Synth.h"

#include <algorithm>
#include <array>

#include "Noise.h"

namespace assetgen {

// The right channel's delay lines are 23 samples longer than the left's, for example 1139 against
// 1116, so one mono input decays differently on the two sides and sounds wide.
Reverb::Reverb(float room, float damp) : feedback(room), damping(damp)
{
    static const int combLen[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int passLen[4] = {556, 441, 341, 225};
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 8; ++i)
            combs[ch][i].buf.assign(static_cast<size_t>(combLen[i] + ch * 23), 0.0f);
        for (int i = 0; i < 4; ++i)
            passes[ch][i].buf.assign(static_cast<size_t>(passLen[i] + ch * 23), 0.0f);
    }
}

// Adds the wet signal to out and leaves what is already there. Delay lines and filter stores live
// in the object, so a second call continues the tail of the first.
void Reverb::process(const Stereo& in, Stereo& out, float wet)
{
    const size_t n = std::min(in.frames(), out.frames());
    for (size_t s = 0; s < n; ++s) {
        float input = (in.l[s] + in.r[s]) * 0.015f;
        for (int ch = 0; ch < 2; ++ch) {
            float acc = 0;
            for (Comb& c : combs[ch]) {
                // The oldest sample is read before its slot is overwritten, which makes the delay
                // equal to the full buffer length.
                float y = c.buf[c.i];
                // One-pole low-pass inside the feedback loop. With damping 0.35 the store takes
                // 65% of the new sample and keeps 35% of itself, so treble dies away faster than
                // bass.
                c.store = y * (1 - damping) + c.store * damping;
                c.buf[c.i] = input + c.store * feedback;
                if (++c.i >= c.buf.size())
                    c.i = 0;
                acc += y;
            }
            // The allpasses run in series and smear the comb output into a denser tail. The buffer
            // has to be written before acc is replaced, because both lines need the incoming acc.
            for (Allpass& a : passes[ch]) {
                float b = a.buf[a.i];
                a.buf[a.i] = acc + b * 0.5f;
                acc = b - acc;
                if (++a.i >= a.buf.size())
                    a.i = 0;
            }
            (ch == 0 ? out.l : out.r)[s] += acc * wet;
        }
    }
}

// The input is mixed to mono and enters the left line alone; each line then feeds the other.
// Echoes therefore come out left after one delay, right after two, left after three. The result is
// added to out. The delay must span at least one frame, since slot 0 is read before any wrap.
void pingPong(const Stereo& in, Stereo& out, float delaySeconds, float feedback, float mix)
{
    const size_t d = static_cast<size_t>(delaySeconds * kSampleRate);
    std::vector<float> bl(d, 0.0f), br(d, 0.0f);
    size_t i = 0;
    const size_t n = std::min(in.frames(), out.frames());
    float lpL = 0, lpR = 0;
    for (size_t s = 0; s < n; ++s) {
        // Both outputs are taken before either line is written, so the cross-feed uses samples
        // exactly d frames old.
        float yl = bl[i], yr = br[i];
        // Darken each repeat a little.
        lpL += (yl - lpL) * 0.5f;
        lpR += (yr - lpR) * 0.5f;
        bl[i] = (in.l[s] + in.r[s]) * 0.5f + lpR * feedback;
        br[i] = lpL * feedback;
        if (++i >= d)
            i = 0;
        out.l[s] += yl * mix;
        out.r[s] += yr * mix;
    }
}

namespace {

// Semitone offsets of the seven scale steps above the root.
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};

// Holds the spec by reference, so it must not outlive the TrackSpec it was built from.
struct Ctx
{
    const TrackSpec& spec;
    float beat;    // seconds per beat
    size_t frames; // total, tail included
    Rng rng;

    // Degrees count scale steps and may leave 0..6 in either direction. Plain division would round
    // negatives towards zero, so they get their own formula: degree -1 gives octave -1 and index
    // 6, which in minor is base - 12 + 10. Degree 8 gives octave 1, index 1, or base + 14.
    int degreeNote(int degree, int octaveBase) const
    {
        const auto& sc = spec.major ? kMajor : kMinor;
        int oct = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
        int idx = degree - oct * 7;
        return octaveBase + oct * 12 + sc[static_cast<size_t>(idx)];
    }
};

size_t toFrame(float seconds)
{
    // Negative times are clamped first because converting a negative float to size_t is undefined.
    return static_cast<size_t>(std::max(0.0f, seconds) * kSampleRate);
}

// At p = -1 the angle is 0 and everything goes left; at p = 0 both sides get about 0.707, whose
// squares add up to 1.
void pan(Stereo& bus, size_t i, float v, float p)
{
    // Constant-power pan, p in -1..1.
    float a = (p + 1) * 0.785398f;
    bus.l[i] += v * std::cos(a);
    bus.r[i] += v * std::sin(a);
}

// Warm detuned saw pad through a slowly opening low-pass.
void padNote(Stereo& bus, float start, float hold, float note, float vel, float bright, uint32_t seed)
{
    const float a = 0.6f, d = 0.8f, s = 0.75f, r = 1.6f;
    // The release is part of the rendered range, and the end is cut to the bus length. A note
    // starting past the end leaves the loop with nothing to do.
    size_t f0 = toFrame(start), f1 = std::min(bus.frames(), toFrame(start + hold + r));
    // Offsets in semitones, so the outer voices sit 9 cents below and 11 cents above the note.
    const float detune[3] = {-0.09f, 0.0f, 0.11f};
    float phase[3];
    for (int v = 0; v < 3; ++v)
        phase[v] = static_cast<float>(hash32(seed + static_cast<uint32_t>(v)) & 0xFFFF) / 65536.0f;
    float dts[3];
    for (int v = 0; v < 3; ++v)
        dts[v] = midiToHz(note + detune[v]) / kSampleRate;
    // Two filters are needed because each carries the state of its own channel.
    Svf fl, fr;
    for (size_t i = f0; i < f1; ++i) {
        float t = static_cast<float>(i - f0) / kSampleRate;
        float env = adsr(t, hold, a, d, s, r);
        // Coefficients are refreshed every 32 samples, as set() costs a tangent. The test also
        // holds at the first sample, which matters: a fresh Svf has zero coefficients and would
        // stay silent. With bright 0.85 the cutoff runs from 1418 Hz at zero envelope to 2030 Hz
        // at full, plus a slow 300 Hz wobble.
        if ((i - f0) % 32 == 0) {
            float cut = 500 + bright * 1800 * (0.6f + 0.4f * env) + 300 * std::sin(t * 0.7f);
            fl.set(cut, 0.8f);
            fr.set(cut * 1.05f, 0.8f);
        }
        float sl = 0, sr = 0;
        for (int v = 0; v < 3; ++v) {
            float dt = dts[v];
            phase[v] += dt;
            if (phase[v] >= 1)
                phase[v] -= 1;
            float o = sawOsc(phase[v], dt);
            // The flat voice is turned down on the right and the sharp one on the left, which
            // spreads the detuning across the stereo field.
            sl += o * (v == 2 ? 0.4f : 1.0f);
            sr += o * (v == 0 ? 0.4f : 1.0f);
        }
        bus.l[i] += fl.process(sl) * env * vel * 0.2f;
        bus.r[i] += fr.process(sr) * env * vel * 0.2f;
    }
}

// Round sub bass with a touch of filtered saw for definition.
void bassNote(Stereo& bus, float start, float hold, float note, float vel)
{
    const float r = 0.08f;
    size_t f0 = toFrame(start), f1 = std::min(bus.frames(), toFrame(start + hold + r));
    float ph = 0, ph2 = 0;
    float dt = midiToHz(note) / kSampleRate;
    Svf f;
    for (size_t i = f0; i < f1; ++i) {
        float t = static_cast<float>(i - f0) / kSampleRate;
        float env = adsr(t, hold, 0.004f, 0.15f, 0.7f, r);
        // The cutoff starts at 1080 Hz and falls to about 240 Hz after 0.3 s, so the saw marks the
        // attack and the sine carries the rest.
        if ((i - f0) % 32 == 0)
            f.set(180 + 900 * std::exp(-t * 9.0f), 1.1f);
        ph += dt;
        if (ph >= 1)
            ph -= 1;
        ph2 += dt;
        if (ph2 >= 1)
            ph2 -= 1;
        float sub = std::sin(6.2831853f * ph);
        float v = (sub * 0.8f + f.process(sawOsc(ph2, dt)) * 0.5f) * env * vel * 0.42f;
        bus.l[i] += v;
        bus.r[i] += v;
    }
}

// Plucked arpeggio voice: bright pulse with a fast filter envelope.
void pluckNote(Stereo& bus, float start, float len, float note, float vel, float p, float bright)
{
    // The extra 0.25 s outlasts the 0.22 s release, so the envelope reaches zero before the loop
    // stops.
    size_t f0 = toFrame(start), f1 = std::min(bus.frames(), toFrame(start + len + 0.25f));
    float ph = 0, dt = midiToHz(note) / kSampleRate;
    Svf f;
    for (size_t i = f0; i < f1; ++i) {
        float t = static_cast<float>(i - f0) / kSampleRate;
        float env = adsr(t, len, 0.003f, 0.18f, 0.25f, 0.22f);
        // Refreshed every 16 samples because this sweep is quick: at bright 0.75 it drops from
        // 3550 Hz to about 1180 Hz in 0.1 s.
        if ((i - f0) % 16 == 0)
            f.set(400 + bright * 4200 * std::exp(-t * 14.0f), 1.4f);
        ph += dt;
        if (ph >= 1)
            ph -= 1;
        float o = squareOsc(ph, dt, 0.32f) * 0.6f + sawOsc(ph, dt) * 0.4f;
        pan(bus, i, f.process(o) * env * vel * 0.16f, p);
    }
}

// Soft lead: triangle-ish with delayed vibrato.
void leadNote(Stereo& bus, float start, float len, float note, float vel)
{
    size_t f0 = toFrame(start), f1 = std::min(bus.frames(), toFrame(start + len + 0.35f));
    // The second oscillator starts at another phase and runs 0.3% fast, so the two drift against
    // each other, roughly 1.3 times a second at 440 Hz.
    float ph = 0, ph2 = 0.3f;
    const float baseDt = midiToHz(note) / kSampleRate;
    Svf f;
    f.set(2600, 0.7f);
    for (size_t i = f0; i < f1; ++i) {
        float t = static_cast<float>(i - f0) / kSampleRate;
        float env = adsr(t, len, 0.02f, 0.2f, 0.7f, 0.3f);
        // The 5.2 Hz vibrato fades in between 0.15 s and 0.5 s, so short notes stay steady.
        float vib = 0.12f * smoothstepF(0.15f, 0.5f, t) * std::sin(t * 6.2831853f * 5.2f);
        // 0.05776 is ln(2)/12, the relative pitch change per semitone for small shifts. The peak
        // of 0.12 semitone gives a factor of about 1.0069.
        float dt = baseDt * (1.0f + vib * 0.05776f); // semitone fraction, linearised
        ph += dt;
        if (ph >= 1)
            ph -= 1;
        ph2 += dt * 1.003f;
        if (ph2 >= 1)
            ph2 -= 1;
        // Folds the phase into a triangle: -1 at phase 0, +1 at 0.5.
        float tri = 1.0f - 4.0f * std::fabs(ph - 0.5f);
        float o = tri * 0.7f + squareOsc(ph2, dt, 0.5f) * 0.18f;
        pan(bus, i, f.process(o) * env * vel * 0.14f, 0.1f);
    }
}

void kick(Stereo& bus, float start, float vel)
{
    size_t f0 = toFrame(start), f1 = std::min(bus.frames(), toFrame(start + 0.45f));
    float ph = 0;
    for (size_t i = f0; i < f1; ++i) {
        float t = static_cast<float>(i - f0) / kSampleRate;
        // Pitch falls from 155 Hz to about 50 Hz within 0.1 s. The phase has to be accumulated
        // step by step because the frequency keeps changing.
        float freq = 45 + 110 * std::exp(-t * 30.0f);
        ph += freq / kSampleRate;
        // The min() ramps the level up over the first 0.5 ms, which avoids a jump at the onset.
        float env = std::exp(-t * 7.0f) * std::min(1.0f, t * 2000.0f);
        float click = std::exp(-t * 400.0f) * 0.3f;
        float v = (std::sin(6.2831853f * ph) * env + click * std::sin(6.2831853f * ph * 7)) * vel * 0.75f;
        bus.l[i] += v;
        bus.r[i] += v;
    }
}

void snare(Stereo& bus, float start, float vel, uint32_t seed)
{
    size_t f0 = toFrame(start), f1 = std::min(bus.frames(), toFrame(start + 0.3f));
    Svf bp;
    bp.set(1800, 0.9f);
    float ph = 0;
    for (size_t i = f0; i < f1; ++i) {
        float t = static_cast<float>(i - f0) / kSampleRate;
        // Noise is hashed from the absolute frame number, so hits at different times differ even
        // when they share a seed. Sixteen bits map to -1 up to just below 1.
        float noise = static_cast<float>(hash32(static_cast<uint32_t>(i) * 3 + seed) & 0xFFFF) / 32768.0f - 1.0f;
        // Run for its side effect: the next line reads the band-pass output that process() leaves
        // behind.
        bp.process(noise);
        float n = bp.band * std::exp(-t * 16.0f);
        ph += 185.0f / kSampleRate;
        float tone = std::sin(6.2831853f * ph) * std::exp(-t * 30.0f);
        float att = std::min(1.0f, t * 3000.0f);
        float v = (n * 0.9f + tone * 0.35f) * vel * 0.4f * att;
        bus.l[i] += v;
        bus.r[i] += v * 0.95f;
    }
}

void hat(Stereo& bus, float start, float vel, float decay, float p, uint32_t seed)
{
    // Six decay constants bring the level down to about 0.25%, so the cut-off is inaudible.
    size_t f0 = toFrame(start), f1 = std::min(bus.frames(), toFrame(start + decay * 6));
    Svf hp;
    hp.set(7500, 0.7f);
    for (size_t i = f0; i < f1; ++i) {
        float t = static_cast<float>(i - f0) / kSampleRate;
        float noise = static_cast<float>(hash32(static_cast<uint32_t>(i) * 7 + seed) & 0xFFFF) / 32768.0f - 1.0f;
        hp.process(noise);
        float att = std::min(1.0f, t * 4000.0f);
        pan(bus, i, hp.high * std::exp(-t / decay) * vel * 0.12f * att, p);
    }
}

} // namespace

// The tempo must be positive and the progression must hold at least one degree, because both are
// used as divisors.
Stereo renderTrack(const TrackSpec& spec)
{
    const float beat = 60.0f / spec.bpm, bar = beat * 4;
    // Rounds to a multiple of four bars, with 16 as the minimum. At 120 bpm a bar lasts 2 s, so a
    // 60 s target gives 7.5 groups, rounded to 8, or 32 bars and 64 s.
    int bars = std::max(16, static_cast<int>(std::lround(spec.seconds / bar / 4.0f)) * 4);
    // The tail gives releases, echoes and reverb room to ring past the last bar until they are
    // folded back.
    const float length = bars * bar, tail = 4.0f;
    const size_t loopFrames = toFrame(length), total = toFrame(length + tail);
    Ctx ctx{spec, beat, total, Rng(spec.seed)};
    Stereo pads(total), bass(total), arps(total), lead(total), drums(total);
    std::vector<float> duck(total, 1.0f);
    const int prog = static_cast<int>(spec.progression.size());
    const int rootMid = spec.root + 12; // pad octave base
    const bool ambient = spec.style == 3;

    // Arrangement: intro, A, B, break, A', outro; flags per bar.
    auto section = [&](int b) {
        // Boundaries are fractions of the piece. With 16 bars: intro 0-1, A 2-5, B 6-7, break 8-9,
        // A' 10-13, outro 14-15.
        float f = static_cast<float>(b) / bars;
        if (f < 0.125f)
            return 0; // intro
        if (f < 0.375f)
            return 1; // A
        if (f < 0.5f)
            return 2; // B
        if (f < 0.625f)
            return 3; // break
        if (f < 0.875f)
            return 4; // A'
        return 5;     // outro
    };

    // Melody motif: eight eighth-note slots over two bars, seeded; -1 is a rest.
    std::array<int, 16> motif{};
    {
        Rng m(spec.seed * 13 + 5);
        int pos = 2;
        for (int i = 0; i < 16; ++i) {
            // Slots 0, 4, 8 and 12 rest with probability 0.1, the others with 0.45, which keeps
            // the melody anchored to the strong beats.
            bool rest = m.uniform() < (i % 4 == 0 ? 0.1f : 0.45f);
            if (rest) {
                motif[static_cast<size_t>(i)] = -1;
                continue;
            }
            // The melody is a random walk held within 0..6. A rest leaves pos alone, so the line
            // resumes near where it stopped.
            pos += m.below(5) - 2;
            pos = std::clamp(pos, 0, 6);
            motif[static_cast<size_t>(i)] = pos;
        }
        // A rest in the first slot becomes note 0, so the motif starts with a sound.
        motif[0] = std::max(motif[0], 0);
    }
    const int arpPattern = static_cast<int>(spec.seed % 3);

    for (int b = 0; b < bars; ++b) {
        const int sec = section(b);
        const float t0 = b * bar;
        const int degree = spec.progression[static_cast<size_t>(b % prog)];
        // Stacked thirds. Degree 5 in minor gives 8, 12, 15 and 19 above rootMid; folding turns
        // the last two into 3 and 7, so the entries need not rise in pitch afterwards.
        int chord[4] = {ctx.degreeNote(degree, rootMid), ctx.degreeNote(degree + 2, rootMid),
                        ctx.degreeNote(degree + 4, rootMid), ctx.degreeNote(degree + 6, rootMid)};
        // Keep the pad voicing close: fold notes above the octave window down.
        for (int& n : chord)
            while (n > rootMid + 14)
                n -= 12;
        const float padBright = sec == 3 ? 0.35f : (sec == 0 || sec == 5 ? 0.5f : 0.85f);
        // The fourth chord note, the seventh, is added to the pads in the ambient style; the
        // arpeggio uses it in the other styles too.
        for (int v = 0; v < (ambient ? 4 : 3); ++v)
            padNote(pads, t0, bar * 0.98f, static_cast<float>(chord[v]), 0.8f, padBright,
                    spec.seed + static_cast<uint32_t>(b * 8 + v));
        // Bass.
        const int bassNoteNum = ctx.degreeNote(degree, spec.root);
        if (sec != 0 && sec != 3 && !(ambient && sec == 5)) {
            if (spec.style == 0) {
                for (int e = 0; e < 8; ++e) {
                    float vel = e % 2 == 0 ? 1.0f : 0.75f;
                    int n = bassNoteNum + (e == 7 ? 12 : 0);
                    bassNote(bass, t0 + e * beat * 0.5f + beat * 0.25f * (e % 2 == 0 ? 0 : 0), beat * 0.42f,
                             static_cast<float>(n), vel);
                }
            } else if (spec.style == 1 || spec.style == 3) {
                bassNote(bass, t0, beat * 2.6f, static_cast<float>(bassNoteNum), 1.0f);
                // A pickup on beat four: the fifth in odd bars, the octave in even ones.
                bassNote(bass, t0 + beat * 3, beat * 0.9f, static_cast<float>(bassNoteNum + (b % 2 ? 7 : 12)), 0.7f);
            } else {
                for (int q = 0; q < 4; ++q)
                    bassNote(bass, t0 + q * beat, beat * 0.8f, static_cast<float>(bassNoteNum + (q == 3 ? 7 : 0)),
                             q == 0 ? 1.0f : 0.8f);
            }
        }
        // Arpeggio over the chord, in the octave above the pad.
        {
            const int steps = (spec.style == 0 || spec.style == 2) ? 16 : 8;
            const float stepLen = bar / steps;
            static const int patterns[3][8] = {
                {0, 1, 2, 3, 2, 1, 0, 2}, {0, 2, 1, 3, 0, 2, 3, 1}, {0, 1, 2, 1, 3, 2, 1, 2}};
            float vel = sec == 0 || sec == 5 ? 0.6f : (sec == 3 ? 0.75f : 0.9f);
            // The break opens up bar by bar through 0.3, 0.45, 0.6 and 0.75, ending at the
            // brightness of the other sections. A 32-bar piece plays the full rise.
            float bright = sec == 3 ? 0.3f + 0.6f * static_cast<float>(b % 4) / 4.0f : 0.75f;
            for (int s = 0; s < steps; ++s) {
                int idx = patterns[arpPattern][s % 8];
                int n = chord[idx] + 12 + (s >= steps / 2 && spec.style == 2 ? 12 : 0);
                float accent = s % 4 == 0 ? 1.0f : 0.7f;
                pluckNote(arps, t0 + s * stepLen, stepLen * 0.6f, static_cast<float>(n), vel * accent,
                          (s % 2 ? 0.35f : -0.35f), bright);
            }
        }
        // Lead melody in B and A'.
        if ((sec == 2 || sec == 4) && !ambient) {
            for (int s = 0; s < 8; ++s) {
                int slot = (b % 2) * 8 + s;
                int m = motif[static_cast<size_t>(slot)];
                if (m < 0)
                    continue;
                int len = 1;
                // A note is held through the rests after it, up to three slots in total and not
                // past the bar line.
                while (s + len < 8 && motif[static_cast<size_t>(slot + len)] < 0 && len < 3)
                    ++len;
                // m % 3 picks root, third or fifth and m / 3 the octave. The offsets for m = 0..6
                // are 0, 2, 4, 7, 9, 11 and 9; the last is pulled down by 5 to land on a chord
                // tone.
                int n = ctx.degreeNote(degree + (m % 3) * 2 + (m / 3) * 7 - (m >= 6 ? 5 : 0), rootMid + 12);
                leadNote(lead, t0 + s * beat * 0.5f, len * beat * 0.5f * 0.9f, static_cast<float>(n), 0.9f);
            }
        }
        // Drums.
        if (sec == 1 || sec == 2 || sec == 4 || (ambient && sec == 2)) {
            for (int q = 0; q < 4; ++q) {
                bool kickHere = spec.style == 0 || spec.style == 2 ? true : (q == 0 || (q == 2 && b % 2 == 1));
                if (ambient)
                    kickHere = q == 0;
                if (kickHere) {
                    float kt = t0 + q * beat;
                    kick(drums, kt, 1.0f);
                    size_t k0 = toFrame(kt), k1 = std::min(total, toFrame(kt + beat * 0.9f));
                    // Each kick drops the gain to 0.45, and it recovers over the first 60% of the
                    // window, about half a beat. min() keeps the deeper dip where windows overlap.
                    for (size_t i = k0; i < k1; ++i) {
                        float x = static_cast<float>(i - k0) / (k1 - k0);
                        duck[i] = std::min(duck[i], 0.45f + 0.55f * smoothstepF(0.0f, 0.6f, x));
                    }
                }
                bool snareHere = spec.style == 1 ? q == 2 : (q == 1 || q == 3);
                if (snareHere && !ambient && sec != 1)
                    snare(drums, t0 + q * beat, 0.9f, spec.seed + static_cast<uint32_t>(b * 4 + q));
                // Section A holds the snare back to one softer hit at the end of odd bars.
                if (snareHere && !ambient && sec == 1 && b % 2 == 1 && q == 3)
                    snare(drums, t0 + q * beat, 0.6f, spec.seed);
            }
            const int hats = spec.style == 0 ? 16 : 8;
            for (int h = 0; h < hats; ++h) {
                float hv = (h % 2 == 0 ? 0.5f : 0.85f) * (ambient ? 0.5f : 1.0f);
                bool open = spec.style == 0 && h % 4 == 2;
                hat(drums, t0 + h * bar / hats, hv, open ? 0.06f : 0.018f, 0.25f,
                    spec.seed + static_cast<uint32_t>(b * 16 + h));
            }
        } else if (sec == 5 || (sec == 3 && b % 2 == 1)) {
            for (int h = 0; h < 8; ++h)
                hat(drums, t0 + h * bar / 8, 0.35f, 0.015f, -0.2f, spec.seed + static_cast<uint32_t>(b * 8 + h));
        }
    }

    // Mix: ducking, delays, shared reverb.
    Stereo mixBus(total), send(total);
    // The bass is ducked less than the pads: at gain 0.45 it still has 0.78. The reverb send is
    // taken before ducking, with little drum and no bass, so the low end stays dry.
    for (size_t i = 0; i < total; ++i) {
        float dk = duck[i];
        mixBus.l[i] = pads.l[i] * dk + bass.l[i] * (0.6f + 0.4f * dk) + arps.l[i] + lead.l[i] + drums.l[i];
        mixBus.r[i] = pads.r[i] * dk + bass.r[i] * (0.6f + 0.4f * dk) + arps.r[i] + lead.r[i] + drums.r[i];
        send.l[i] = pads.l[i] * 0.5f + arps.l[i] * 0.6f + lead.l[i] * 0.5f + drums.l[i] * 0.08f;
        send.r[i] = pads.r[i] * 0.5f + arps.r[i] * 0.6f + lead.r[i] * 0.5f + drums.r[i] * 0.08f;
    }
    // The delay is a dotted eighth, 0.375 s at 120 bpm. These calls add to mixBus, so they must
    // follow the loop that assigns it. Echoes bypass the reverb, whose input is the separate send.
    pingPong(arps, mixBus, beat * 0.75f, 0.45f, 0.35f);
    pingPong(lead, mixBus, beat * 0.75f, 0.35f, 0.3f);
    Reverb rev(ambient ? 0.9f : 0.84f, 0.35f);
    rev.process(send, mixBus, ambient ? 0.55f : 0.4f);

    // Fold the tail onto the start so the loop point is seamless, then master.
    Stereo out(loopFrames);
    for (size_t i = 0; i < loopFrames; ++i) {
        out.l[i] = mixBus.l[i];
        out.r[i] = mixBus.r[i];
    }
    // The index stays in range while the tail is shorter than the loop; 16 bars at 120 bpm already
    // last 32 s against 4 s.
    for (size_t i = loopFrames; i < total; ++i) {
        out.l[i - loopFrames] += mixBus.l[i];
        out.r[i - loopFrames] += mixBus.r[i];
    }
    for (size_t i = 0; i < loopFrames; ++i) {
        // Saturation comes after the fold so that the overlapped start is limited as well;
        // normalise then sets the final peak.
        out.l[i] = std::tanh(out.l[i] * 1.2f);
        out.r[i] = std::tanh(out.r[i] * 1.2f);
    }
    normalise(out, 0.89f);
    return out;
}

} // namespace assetgen
