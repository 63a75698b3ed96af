/*
 * Paints space backgrounds in layers, from back to front: a nebula computed at half size, an
 * optional galaxy, stars, and an optional planet. makeLevelBackground turns a level number into a
 * style and a seed, and makeSpace does the painting. One random generator is handed through all
 * the steps, so adding, removing or reordering a draw changes everything drawn after it for the
 * same seed. Light may build up beyond 1 along the way; the last pass darkens the corners and tone
 * maps the result.
 */
#include <array>
#include <cmath>

#include "Art.h"
#include "Noise.h"

namespace assetgen {

namespace {

// a and b are the cloud colours that blend into each other, and core is added where the cloud is
// densest. a also tints the galaxy and the planet's atmosphere.
struct Palette
{
    Rgb a, b, core;
};

// Two-colour nebula palettes; every level picks one and shifts it.
const std::array<Palette, 11> kPalettes = {{
    {rgb8(20, 120, 200), rgb8(200, 40, 160), rgb8(255, 200, 240)},
    {rgb8(30, 170, 170), rgb8(40, 60, 200), rgb8(200, 255, 250)},
    {rgb8(210, 90, 30), rgb8(120, 20, 90), rgb8(255, 220, 160)},
    {rgb8(110, 40, 200), rgb8(220, 60, 120), rgb8(250, 210, 255)},
    {rgb8(30, 150, 90), rgb8(20, 80, 170), rgb8(210, 255, 220)},
    {rgb8(200, 50, 50), rgb8(230, 150, 40), rgb8(255, 235, 190)},
    {rgb8(40, 90, 220), rgb8(120, 210, 255), rgb8(235, 245, 255)},
    {rgb8(160, 30, 200), rgb8(30, 160, 220), rgb8(240, 220, 255)},
    {rgb8(220, 120, 40), rgb8(40, 110, 200), rgb8(255, 240, 210)},
    {rgb8(230, 60, 140), rgb8(80, 30, 160), rgb8(255, 210, 230)},
    {rgb8(60, 200, 200), rgb8(200, 200, 60), rgb8(240, 255, 230)},
}};

// Uses exactly one random number per star: 25% bluish, 35% near white, 25% warm and 15% orange.
Rgb starColour(Rng& rng)
{
    float t = rng.uniform();
    if (t < 0.25f)
        return rgb8(170, 200, 255);
    if (t < 0.6f)
        return rgb8(235, 240, 255);
    if (t < 0.85f)
        return rgb8(255, 240, 210);
    return rgb8(255, 200, 150);
}

// Works pixel by pixel in the order that gives depth: far half of the ring, ball, halo, near half
// of the ring. Sizes are given for a height of 1080 and scaled from there.
void drawPlanet(Image& img, Rng& rng, uint32_t seed, const Palette& pal)
{
    const int W = img.width(), H = img.height();
    float scale = H / 1080.0f;
    float r = rng.range(110, 330) * scale;
    // Keep planets near the edges so the well in the middle stays calm.
    int corner = rng.below(4);
    // The low bit of corner picks left or right and the high bit top or bottom, so corner 2 is
    // bottom left.
    float cx = (corner % 2 == 0 ? rng.range(0.06f, 0.22f) : rng.range(0.78f, 0.94f)) * W;
    float cy = (corner / 2 == 0 ? rng.range(0.12f, 0.3f) : rng.range(0.7f, 0.9f)) * H;
    bool gas = rng.uniform() < 0.55f;
    // The second draw happens only for gas planets, so the two kinds use up different amounts of
    // random numbers. This stays harmless while the planet is the last user of the generator.
    bool ringed = gas && rng.uniform() < 0.6f;
    Rgb c1 = mix(pal.a, rgb8(200, 180, 160), rng.range(0.2f, 0.6f)),
        c2 = mix(pal.b, rgb8(40, 40, 60), rng.range(0.2f, 0.5f));
    // The light points from the planet towards the middle of the frame, upwards (y grows
    // downwards) and towards the viewer. It is normalised below so the dot products are true
    // cosines.
    float lx = -std::cos(rng.range(0.3f, 1.2f)) * (cx < W / 2 ? -1.0f : 1.0f), ly = -0.5f, lz = 0.55f;
    float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ll;
    ly /= ll;
    lz /= ll;
    float tilt = rng.range(-0.35f, 0.35f);
    float ringIn = r * 1.35f, ringOut = r * rng.range(1.9f, 2.4f), ringFlat = rng.range(0.18f, 0.32f);
    // Ring colour at an offset from the centre, or transparent. The offset is turned back by the
    // tilt and its short axis stretched by 1 / ringFlat, so e is the distance in the ring's own
    // plane: with ringFlat = 0.25, 50 pixels down counts as 200. The half with ry > 0 passes in
    // front of the ball.
    auto ringAt = [&](float dx, float dy, bool front) -> Rgba {
        if (!ringed)
            return {};
        float rx = dx * std::cos(tilt) + dy * std::sin(tilt), ry = -dx * std::sin(tilt) + dy * std::cos(tilt);
        if ((ry > 0) != front)
            return {};
        float e = std::sqrt(rx * rx + (ry / ringFlat) * (ry / ringFlat));
        if (e < ringIn || e > ringOut)
            return {};
        float t = (e - ringIn) / (ringOut - ringIn);
        float bands = 0.55f + 0.45f * std::sin(t * 40.0f + perlin(t * 12, 0.5f, seed) * 4);
        // The edges of the second smoothstep are reversed, so it falls from 1 at t = 0.85 to 0 at
        // t = 1, giving 0.5 at 0.925. Both rims of the ring fade out softly.
        float a = bands * smoothstep(0.0f, 0.08f, t) * smoothstep(1.0f, 0.85f, t) * 0.55f;
        Rgb col = mix(c1, rgb8(230, 220, 200), 0.4f) * 0.8f;
        return premul(col, a);
    };
    // Without a ring, 0.2 r of margin is enough for the halo, which has dropped to about 4% there.
    int ext = static_cast<int>(ringed ? ringOut + 4 : r * 1.2f + 4);
    for (int y = std::max(0, static_cast<int>(cy) - ext); y < std::min(H, static_cast<int>(cy) + ext); ++y) {
        for (int x = std::max(0, static_cast<int>(cx) - ext); x < std::min(W, static_cast<int>(cx) + ext); ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            Rgba back = ringAt(dx, dy, false);
            if (back.a > 0)
                img.over(x, y, back);
            float d = std::sqrt(dx * dx + dy * dy);
            // An anti-aliased edge one pixel wide: 0.5 exactly on the limb, 1 from half a pixel
            // inside.
            float cov = coverage(d - r);
            if (cov > 0) {
                // Rebuilds the sphere's depth from the flat disc. Edge pixels can lie just outside
                // r, where the root's argument would be negative and give NaN, hence the max.
                float nx = dx / r, ny = dy / r, nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
                float lit = std::max(0.0f, nx * lx + ny * ly + nz * lz);
                float term = smoothstep(-0.05f, 0.35f, nx * lx + ny * ly + nz * lz);
                Rgb surf;
                if (gas) {
                    // Bands follow the latitude, and noise bends them so they are not straight
                    // stripes.
                    float lat = ny + 0.12f * fbm3(nx * 3, ny * 3, nz * 3, 4, seed);
                    float band = 0.5f + 0.5f * std::sin(lat * 18.0f + fbm3(nx * 2, ny * 6, nz * 2, 3, seed + 9) * 3);
                    surf = mix(c1, mix(c1, c2, 0.65f), band);
                } else {
                    float n = fbm3(nx * 2.5f, ny * 2.5f, nz * 2.5f, 6, seed);
                    // Noise above 0.02 is land, the rest is sea. The sea reaches c1 * 0.6 at that
                    // level while the land starts at c2 * 0.8, so the coast is a sharp line.
                    surf = n > 0.02f ? mix(c2 * 0.8f, rgb8(170, 160, 140), smoothstep(0.02f, 0.4f, n))
                                     : mix(rgb8(20, 40, 90), c1 * 0.6f, smoothstep(-0.4f, 0.02f, n));
                }
                Rgb col = surf * (0.02f + lit * 1.05f * term);
                // Rim light: 0 at the centre of the disc, where nz is 1, rising to 1 at the limb.
                float fres = std::pow(1.0f - nz, 2.5f);
                col = col + mix(pal.a, rgb8(150, 200, 255), 0.5f) * (fres * 0.7f * (0.25f + term));
                img.over(x, y, premul(col, cov));
            }
            // Atmospheric halo just outside the limb, strongest on the lit side.
            if (d > r - 2) {
                float h = std::exp(-(d - r) / (r * 0.06f));
                float side = clamp01(0.4f + ((dx / d) * lx + (dy / d) * ly));
                img.add(x, y, mix(pal.a, rgb8(160, 210, 255), 0.5f) * (h * side * 0.5f));
            }
            Rgba front = ringAt(dx, dy, true);
            if (front.a > 0)
                img.over(x, y, front);
        }
    }
}

// Adds a tilted two-armed spiral as pure light, so the nebula shows through. It sits in the upper
// or lower part of the frame and leaves the middle free.
void drawGalaxy(Image& img, Rng& rng, uint32_t seed, const Palette& pal)
{
    const int W = img.width(), H = img.height();
    float cx = rng.range(0.2f, 0.8f) * W, cy = rng.range(0.15f, 0.35f) * H;
    if (rng.uniform() < 0.5f)
        cy = H - cy;
    float size = rng.range(90, 170) * H / 1080.0f, tilt = rng.range(0, 3.14f), flat = rng.range(0.35f, 0.6f);
    // At 2.2 times the size the density is below 1%, so the square's edge does not show.
    int ext = static_cast<int>(size * 2.2f);
    for (int y = std::max(0, static_cast<int>(cy) - ext); y < std::min(H, static_cast<int>(cy) + ext); ++y)
        for (int x = std::max(0, static_cast<int>(cx) - ext); x < std::min(W, static_cast<int>(cx) + ext); ++x) {
            float dx = x - cx, dy = y - cy;
            float rx = dx * std::cos(tilt) + dy * std::sin(tilt),
                  ry = (-dx * std::sin(tilt) + dy * std::cos(tilt)) / flat;
            float rr = std::sqrt(rx * rx + ry * ry) / size;
            float th = std::atan2(ry, rx);
            // The factor 2 repeats the pattern every half turn, which makes two arms, and the
            // logarithm winds them with distance. The 0.05 keeps the logarithm finite at the
            // centre.
            float arm = 0.5f + 0.5f * std::cos(2 * (th - std::log(rr + 0.05f) * 2.6f));
            float dens = std::exp(-rr * 2.2f) * (0.35f + 0.65f * std::pow(arm, 3.0f)) *
                         (0.7f + 0.5f * fbm(rx * 0.05f, ry * 0.05f, 3, seed + 70));
            float core = std::exp(-rr * rr * 40.0f);
            Rgb c = mix(pal.a, rgb8(180, 200, 255), 0.5f) * (dens * 0.45f) + rgb8(255, 235, 200) * (core * 0.9f);
            img.add(x, y, c);
        }
}

} // namespace

Image makeSpace(uint32_t seed, int W, int H, const SpaceStyle& style)
{
    Rng rng(seed);
    // Drawn even when the style names a palette, so the rest of the picture's random sequence is
    // the same either way.
    int pick = rng.below(static_cast<int>(kPalettes.size()));
    const Palette& basePal =
        kPalettes[static_cast<size_t>(style.palette >= 0 ? style.palette % static_cast<int>(kPalettes.size()) : pick)];
    // A copy, so the swap below leaves the shared table alone.
    Palette pal = basePal;
    if (rng.uniform() < 0.5f)
        std::swap(pal.a, pal.b);
    // Nebula density at half resolution: it is soft, and this halves the cost.
    const int NW = W / 2, NH = H / 2;
    Image neb(NW, NH);
    const float freq = rng.range(1.6f, 2.6f);
    const float bandAngle = rng.range(0, 3.14159f), bandOffset = rng.range(-0.25f, 0.25f);
    const float bandWidth = rng.range(0.28f, 0.55f);
    const float ba = std::cos(bandAngle), bb = std::sin(bandAngle);
    // Four separate noise fields. Seeds seven apart keep neighbouring pictures from sharing one:
    // 1000 gives 7001..7004 and 1001 starts at 7008.
    const uint32_t s1 = seed * 7 + 1, s2 = seed * 7 + 2, s3 = seed * 7 + 3, s4 = seed * 7 + 4;
    const float aspect = static_cast<float>(W) / H;
    for (int y = 0; y < NH; ++y) {
        for (int x = 0; x < NW; ++x) {
            float u = (x + 0.5f) / NH, v = (y + 0.5f) / NH; // square units, height 1
            float px = u * freq, py = v * freq;
            // Domain warp for the billowing look.
            float qx = fbm(px, py, 4, s1), qy = fbm(px + 5.2f, py + 1.3f, 4, s1);
            float n = fbm(px + 2.2f * qx, py + 2.2f * qy, 6, s2) * 0.5f + 0.5f;
            float hue = fbm(px * 0.7f + qx, py * 0.7f + qy, 3, s3) * 0.5f + 0.5f;
            // Composition: the cloud gathers in a band across the frame.
            float cu = u / aspect - 0.5f, cv = v - 0.5f;
            // Signed distance from the band's centre line, which is turned by bandAngle and
            // shifted by bandOffset. The Gaussian below thins the cloud with it.
            float across = cu * bb - cv * ba + bandOffset;
            float band = std::exp(-across * across / (bandWidth * bandWidth));
            float dens = smoothstep(0.38f, 0.85f, n) * (0.25f + 0.75f * band) * style.nebulaStrength;
            float dust = ridged(px * 1.8f + qx, py * 1.8f + qy, 5, s4);
            // Dust takes away up to 75% of the light, and mostly inside the band, where there is
            // cloud to be seen against.
            float lanes = 1.0f - 0.75f * smoothstep(0.55f, 0.9f, dust) * band;
            Rgb c = mix(pal.a, pal.b, smoothstep(0.3f, 0.7f, hue)) * (dens * 1.25f);
            // The cube confines the core colour to dense cloud: a density of 0.5 adds under 0.09
            // of it, 1.0 adds 0.7.
            c = c + pal.core * (std::pow(dens, 3.0f) * 0.7f);
            // Faint wide glow so the frame is never flat black.
            c = c + mix(pal.a, pal.b, hue) * (0.07f * band);
            c = c * lanes;
            neb.at(x, y) = {c.r, c.g, c.b, 1.0f};
        }
    }
    Image img(W, H);
    Rgb top = rgb8(3, 5, 14), bottom = rgb8(6, 4, 16);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgba n = neb.sample((x + 0.5f) * 0.5f, (y + 0.5f) * 0.5f);
            Rgb base = mix(top, bottom, static_cast<float>(y) / H);
            img.at(x, y) = {base.r + n.r, base.g + n.g, base.b + n.b, 1.0f};
        }
    float scale = H / 1080.0f;
    if (style.galaxy)
        drawGalaxy(img, rng, seed, pal);
    // Stars: many faint points, fewer bright ones with halos, a handful with diffraction spikes.
    int faint = static_cast<int>(W * H / 700);
    // The number follows the area: 1920 x 1080 gives 2962. Cubing the random brightness makes most
    // of them dim.
    for (int i = 0; i < faint; ++i) {
        float x = rng.uniform() * W, y = rng.uniform() * H;
        float b = std::pow(rng.uniform(), 3.0f) * 0.7f + 0.08f;
        Rgb c = starColour(rng) * b;
        int ix = static_cast<int>(x), iy = static_cast<int>(y);
        float fx = x - ix, fy = y - iy;
        // Shares the star's light among four pixels by its fractional position. The weights sum to
        // 1, so brightness does not depend on where it lands, and add ignores pixels outside the
        // image.
        img.add(ix, iy, c * ((1 - fx) * (1 - fy)));
        img.add(ix + 1, iy, c * (fx * (1 - fy)));
        img.add(ix, iy + 1, c * ((1 - fx) * fy));
        img.add(ix + 1, iy + 1, c * (fx * fy));
    }
    int bright = 140;
    for (int i = 0; i < bright; ++i) {
        float x = rng.uniform() * W, y = rng.uniform() * H;
        Rgb c = starColour(rng);
        glowDot(img, x, y, rng.range(0.7f, 1.4f) * scale, c, rng.range(0.6f, 1.2f));
        glowDot(img, x, y, rng.range(3.0f, 6.0f) * scale, c, 0.08f);
    }
    int spiky = 5 + rng.below(5);
    for (int i = 0; i < spiky; ++i) {
        float x = rng.uniform() * W, y = rng.uniform() * H;
        Rgb c = starColour(rng);
        float len = rng.range(25, 60) * scale;
        glowDot(img, x, y, 1.8f * scale, c, 1.5f);
        glowDot(img, x, y, 9.0f * scale, c, 0.15f);
        // Draws a cross with arms that fade to about 2% at their tips, so they have no visible
        // ends.
        for (int k = -static_cast<int>(len); k <= static_cast<int>(len); ++k) {
            float f = std::exp(-std::fabs(static_cast<float>(k)) / (len * 0.3f)) * 0.5f;
            img.add(static_cast<int>(x) + k, static_cast<int>(y), c * f);
            img.add(static_cast<int>(x), static_cast<int>(y) + k, c * f);
        }
    }
    // Comes after the stars so that the opaque ball covers those behind it.
    if (style.planet)
        drawPlanet(img, rng, seed, pal);
    // Vignette and tone mapping.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float u = (x + 0.5f) / W * 2 - 1, v = (y + 0.5f) / H * 2 - 1;
            // Full brightness out to 0.5 from the centre, about 0.66 in the corners, where the
            // distance is 1.41. It is applied before tone mapping, while values may still exceed
            // 1.
            float vig = 1.0f - 0.35f * smoothstep(0.5f, 1.5f, std::sqrt(u * u + v * v));
            Rgba& p = img.at(x, y);
            Rgb c = toneMap(Rgb{p.r, p.g, p.b} * vig);
            p = {c.r, c.g, c.b, 1.0f};
        }
    return img;
}

// The same level gives the same picture at a given size. Level 14, for example, has a planet (14 %
// 3 = 2), a galaxy (14 % 4 = 2), strength 0.95, palette 57 % 11 = 2 and seed 1238.
Image makeLevelBackground(int level, int width, int height)
{
    SpaceStyle style;
    // A rotating set of compositions keeps the 33 pictures distinct: nebula only, planet, galaxy.
    style.planet = level % 3 != 0;
    style.galaxy = level % 4 == 2;
    style.nebulaStrength = 0.75f + 0.1f * static_cast<float>(level % 4);
    style.palette = (level * 4 + level / 11) % 11; // every palette three times, in a new order each round
    return makeSpace(static_cast<uint32_t>(1000 + level * 17), width, height, style);
}

} // namespace assetgen
