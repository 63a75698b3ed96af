/*
 * Draws a short logo intro frame by frame and pipes the raw pixels into ffmpeg together with a
 * generated sound track. makeIntroVideo writes the sound file, builds a Scene holding the
 * background, logo, tagline and stars, then starts the encoder. Threads draw batches of frames
 * with drawFrame, and the main thread writes them in order. drawFrame derives a picture from the
 * Scene and a frame number alone, so frames can be computed in parallel.
 */
#include "Video.h"

#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "Noise.h"
#include "Process.h"
#include "Sfx.h"

namespace assetgen {

namespace {

// The direction is fixed; drawFrame derives the current depth from z0 and the distance flown.
struct Star
{
    float x, y, z0; // x, y in -1..1 at unit depth; z0 in 0..1
    Rgb colour;
};

// Distance flown by time t: slow drift, a surge up to the reveal, then easing off.
float flown(float t, float revealAt)
{
    float d = 0;
    // Integrates the speed numerically, sampling the middle of 240 equal slices. It starts from
    // zero on each call, which lets any frame be computed without its predecessor.
    const int steps = 240;
    for (int i = 0; i < steps; ++i) {
        float tt = (i + 0.5f) * t / steps;
        // The second smoothstep has its edges reversed, so it falls: the surge climbs until
        // revealAt and is gone 1.4 s later. Speed peaks at 0.95 at the reveal.
        float surge = smoothstep(0.0f, revealAt, tt) * smoothstep(revealAt + 1.4f, revealAt, tt);
        d += (0.05f + 0.9f * surge * surge + 0.04f * smoothstep(revealAt, revealAt + 2, tt)) * (t / steps);
    }
    return d;
}

// Shared by the drawing threads through a const reference, so it must stay unchanged while they
// run. spec is a reference and has to outlive the scene.
struct Scene
{
    const IntroSpec& spec;
    Image background; // oversized for the slow zoom
    Image logo;       // already scaled to its on-screen size
    Image tagline;
    std::vector<Star> stars;
};

// Layers are painted back to front in floating point, and tone mapping and rounding to bytes
// happen once at the end. Output goes to out alone, so each thread needs its own buffer.
void drawFrame(const Scene& sc, int index, std::vector<uint8_t>& out)
{
    const int W = sc.spec.width, H = sc.spec.height;
    const float t = static_cast<float>(index) / sc.spec.fps, reveal = sc.spec.revealAt;
    Image img(W, H);
    // Background: slow push-in.
    float zoom = 1.0f + 0.08f * t / sc.spec.seconds;
    float bw = static_cast<float>(sc.background.width()), bh = static_cast<float>(sc.background.height());
    float bright = 0.35f + 0.65f * smoothstep(0.0f, 1.5f, t);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The background is 1.1 times the frame size. For a 1280-pixel frame, the middle 1280
            // of 1408 columns show at zoom 1 and about 1185 at the final zoom of 1.08, so sampling
            // stays inside the picture.
            float sx = bw * 0.5f + (x + 0.5f - W * 0.5f) / zoom * (bw / (W * 1.1f));
            float sy = bh * 0.5f + (y + 0.5f - H * 0.5f) / zoom * (bh / (H * 1.1f));
            Rgba p = sc.background.sample(sx, sy);
            img.at(x, y) = {p.r * bright, p.g * bright, p.b * bright, 1.0f};
        }
    // Star streaks flying at the camera.
    float d = flown(t, reveal), dPrev = flown(std::max(0.0f, t - 1.0f / sc.spec.fps), reveal);
    for (const Star& s : sc.stars) {
        auto project = [&](float dist, float& px, float& py, float& z) {
            // Depth shrinks with distance and wraps, so stars are reused. fmod keeps the sign,
            // hence the correction: z0 = 0.2 at distance 0.5 gives -0.1, which becomes 0.9.
            z = std::fmod(s.z0 - dist * 0.6f, 1.0f);
            if (z < 0)
                z += 1.0f;
            // The offset keeps the divisions below finite for a star at depth 0.
            z = 0.03f + z;
            // Both axes scale by the width, so the field keeps its proportions on a wide frame.
            px = W * 0.5f + s.x / z * W * 0.35f;
            py = H * 0.5f + s.y / z * W * 0.35f;
        };
        float x1, y1, z1, x0, y0, z0;
        project(d, x1, y1, z1);
        project(dPrev, x0, y0, z0);
        // Without this, the trail would stretch from the star's new far position back to its old
        // near one.
        if (z0 < z1) { // wrapped this frame: no streak
            x0 = x1;
            y0 = y1;
        }
        float near = clamp01(1.0f - z1);
        // Stars fade in between depth 1.03, the farthest possible, and 0.8, so a wrapped star does
        // not pop into view.
        float alpha = std::min(1.0f, near * 1.3f) * smoothstep(1.03f, 0.8f, z1);
        float width = 0.8f + 2.2f * near * near;
        glowDot(img, x1, y1, width, s.colour, alpha * 0.9f);
        float len = std::hypot(x1 - x0, y1 - y0);
        // One dot per two pixels, up to 60. A 50-pixel streak gets 25 dots, while longer ones than
        // 120 pixels are spaced more widely.
        int steps = std::min(60, static_cast<int>(len / 2.0f));
        for (int k = 1; k <= steps; ++k) {
            float f = static_cast<float>(k) / (steps + 1);
            img.add(static_cast<int>(x1 + (x0 - x1) * f), static_cast<int>(y1 + (y0 - y1) * f),
                    s.colour * (alpha * (1 - f) * 1.1f));
        }
    }
    // Logo: scales down into place and brightens; a light sweep crosses it.
    if (t >= reveal) {
        float k = smoothstep(reveal, reveal + 0.6f, t);
        // Shrinks from 1.18 to 1 in 0.6 s, ending at the stored logo size. The position is
        // computed from the scaled size, so the logo shrinks around its anchor.
        float scale = 1.18f - 0.18f * k;
        float lw = sc.logo.width() * scale, lh = sc.logo.height() * scale;
        float lx = (W - lw) * 0.5f, ly = (H - lh) * 0.44f;
        float sweep = (t - (reveal + 0.8f)) / 1.1f; // 0..1 across the logo
        for (int y = std::max(0, static_cast<int>(ly)); y < std::min(H, static_cast<int>(ly + lh) + 1); ++y)
            for (int x = std::max(0, static_cast<int>(lx)); x < std::min(W, static_cast<int>(lx + lw) + 1); ++x) {
                float u = (x + 0.5f - lx) / scale, v = (y + 0.5f - ly) / scale;
                Rgba p = sc.logo.sample(u, v);
                if (p.a <= 0.001f)
                    continue;
                // band is zero along the centre of the light. At sweep 0.5 that is halfway across
                // at the top and a quarter across at the bottom, giving a slanted beam. It starts
                // left of the logo and has passed the right edge when sweep reaches 1.2.
                float band = (u / sc.logo.width()) - sweep * 1.4f + 0.2f + (v / sc.logo.height()) * 0.25f;
                float shine = std::exp(-band * band * 120.0f) * (sweep > 0 && sweep < 1.2f ? 1.0f : 0.0f);
                // Colour and alpha are scaled together for the fade-in, and the shine is
                // multiplied by the logo's alpha so it stays inside the letters.
                float a = k;
                Rgba q{(p.r + shine * p.a * 0.8f) * a, (p.g + shine * p.a * 0.8f) * a, (p.b + shine * p.a * 0.8f) * a,
                       p.a * a};
                img.over(x, y, q);
            }
        // Tagline.
        float ta = smoothstep(reveal + 1.0f, reveal + 1.8f, t);
        // The tagline appears from 1 s after the reveal, when the logo has stopped scaling, so the
        // position derived from it no longer moves.
        if (ta > 0 && sc.tagline.width() > 0) {
            int tx = (W - sc.tagline.width()) / 2, ty = static_cast<int>(ly + lh + 18);
            img.composite(sc.tagline, tx, ty, ta);
        }
        // Flash at the moment of the reveal.
        float flash = std::exp(-(t - reveal) * 6.0f) * 0.9f;
        // The flash drops below this threshold about 0.75 s after the reveal, which spares later
        // frames a full-screen pass.
        if (flash > 0.01f) {
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    float dx = (x - W * 0.5f) / W, dy = (y - H * 0.45f) / H;
                    float f = flash * std::exp(-(dx * dx + dy * dy) * 6.0f);
                    img.add(x, y, Rgb{0.8f, 0.9f, 1.0f} * f);
                }
        }
    }
    // Fade out at the end.
    float fade = smoothstep(sc.spec.seconds, sc.spec.seconds - 0.6f, t);
    // Three bytes per pixel without row padding, the rgb24 layout announced to ffmpeg.
    out.resize(static_cast<size_t>(W) * H * 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgba p = img.at(x, y);
            Rgb c = toneMap(Rgb{p.r, p.g, p.b} * fade);
            // The frame number is part of the hash, so the dither pattern changes from frame to
            // frame. The channels use different bytes of one hash.
            uint32_t h = hash3(x, y, index, 99);
            auto q = [&](float v, uint32_t hh) {
                // Adds up to half a step of noise before rounding, which hides banding in dark
                // gradients. A level of 100.3 becomes 100 about 70% of the time and 101 otherwise.
                float dn = static_cast<float>(hh & 0xFF) / 255.0f - 0.5f;
                return static_cast<uint8_t>(std::clamp(static_cast<int>(clamp01(v) * 255.0f + dn + 0.5f), 0, 255));
            };
            uint8_t* o = &out[(static_cast<size_t>(y) * W + x) * 3];
            o[0] = q(c.r, h);
            o[1] = q(c.g, h >> 8);
            o[2] = q(c.b, h >> 16);
        }
}

} // namespace

// The WAV must be complete before ffmpeg starts, since it is the second input, and it is deleted
// once the encoder has finished. Success needs both the frame writes and a zero result from
// ffmpeg.
bool makeIntroVideo(const std::string& outPath, const std::string& scratchWav, const Image& logo, const Fonts& fonts,
                    const IntroSpec& spec, int threads)
{
    Stereo sound = makeIntroSound(spec.seconds, spec.revealAt);
    if (!writeWav(scratchWav, sound, 5))
        return false;
    SpaceStyle style;
    style.planet = false;
    style.palette = 0;
    // The 1.1 factor must match the one in drawFrame's background mapping. The logo takes 72% of
    // the frame width and keeps its aspect ratio.
    Scene sc{spec,
             makeSpace(4242, static_cast<int>(spec.width * 1.1f), static_cast<int>(spec.height * 1.1f), style),
             logo.resized(static_cast<int>(spec.width * 0.72f),
                          static_cast<int>(spec.width * 0.72f * logo.height() / logo.width())),
             {},
             {}};
    Image tag = renderText(fonts.text, 26, "A  DEEP  SPACE  PUZZLE");
    sc.tagline = Image(tag.width(), tag.height());
    // Takes just the alpha of the rendered text as coverage and applies the tagline colour to it.
    for (int y = 0; y < tag.height(); ++y)
        for (int x = 0; x < tag.width(); ++x)
            sc.tagline.at(x, y) = premul(rgb8(170, 210, 255), tag.at(x, y).a);
    Rng rng(777);
    for (int i = 0; i < 700; ++i) {
        // The square root spreads stars evenly over the disc instead of crowding the centre. The
        // 0.04 minimum keeps them off the axis, where they would hardly move outwards.
        float a = rng.range(0, 6.2831853f), r = 0.04f + std::sqrt(rng.uniform()) * 0.9f;
        Rgb c = rng.uniform() < 0.3f ? rgb8(150, 200, 255)
                                     : (rng.uniform() < 0.5f ? rgb8(255, 240, 220) : rgb8(230, 235, 255));
        sc.stars.push_back({std::cos(a) * r, std::sin(a) * r * 0.8f, rng.uniform(), c});
    }
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", spec.width, spec.height);
    // Options apply to the file that follows them, so the first pixel format describes the piped
    // frames and the second the encoded video. The metadata and bitexact flags keep variable
    // information such as encoder versions out of the result.
    PipedProcess ff({"ffmpeg",
                     "-nostdin",
                     "-y",
                     "-loglevel",
                     "error",
                     "-f",
                     "rawvideo",
                     "-pix_fmt",
                     "rgb24",
                     "-s",
                     size,
                     "-r",
                     std::to_string(spec.fps),
                     "-i",
                     "-",
                     "-i",
                     scratchWav,
                     "-map",
                     "0:v",
                     "-map",
                     "1:a",
                     "-c:v",
                     "libx264",
                     "-preset",
                     "fast",
                     "-crf",
                     "18",
                     "-pix_fmt",
                     "yuv420p",
                     "-c:a",
                     "aac",
                     "-b:a",
                     "160k",
                     "-shortest",
                     "-movflags",
                     "+faststart",
                     "-map_metadata",
                     "-1",
                     "-fflags",
                     "+bitexact",
                     "-flags",
                     "+bitexact",
                     outPath});
    if (!ff.ok()) {
        std::remove(scratchWav.c_str());
        return false;
    }
    const int frames = static_cast<int>(spec.seconds * spec.fps);
    const int batch = std::max(1, threads);
    // One buffer per batch slot, reused from batch to batch.
    std::vector<std::vector<uint8_t>> buffers(static_cast<size_t>(batch));
    bool ok = true;
    for (int f0 = 0; f0 < frames && ok; f0 += batch) {
        int n = std::min(batch, frames - f0);
        std::vector<std::thread> workers;
        // k is captured by value because the loop changes it. f0 may be a reference, as the
        // threads are joined before it advances.
        for (int k = 0; k < n; ++k)
            workers.emplace_back([&, k] { drawFrame(sc, f0 + k, buffers[static_cast<size_t>(k)]); });
        for (std::thread& w : workers)
            w.join();
        // Writing starts after the joins and follows slot order, since the raw stream carries no
        // frame numbers.
        for (int k = 0; k < n && ok; ++k)
            ok = ff.write(buffers[static_cast<size_t>(k)].data(), buffers[static_cast<size_t>(k)].size());
    }
    int rc = ff.finish();
    std::remove(scratchWav.c_str());
    return ok && rc == 0;
}

} // namespace assetgen
