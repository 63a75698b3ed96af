/*
 * Paints the game's block and asteroid atlases, panels, logos and menu pictures pixel by pixel,
 * without any source artwork. Most shapes start as a signed distance, negative inside, which
 * becomes edge coverage, is coloured in Rgb and is stored with colour already multiplied by alpha.
 * Later layers go over earlier ones, so the order of drawing inside a function decides what stays
 * visible. Glows follow one pattern: copy a layer, blur the copy, composite it, then put the sharp
 * layer on top. Text arrives as a mask whose alpha is tinted or used as a stencil.
 */
#include "Art.h"

#include <array>
#include <cmath>
#include <vector>

#include "Noise.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

Rgb white()
{
    return {1, 1, 1};
}
// The weights add up to 1, so white gives 1. Green counts most and blue least: pure blue gives
// 0.114, yellow 0.886.
float luminance(Rgb c)
{
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// A glossy bevelled block of the given colour covering size x size pixels at (ox, oy).
void drawBlock(Image& img, int ox, int oy, int size, Rgb base)
{
    // Sixteen samples per pixel. The bevel and highlights change quickly near the edge, so
    // smoothing the outline alone would leave them jagged.
    const int ss = 4; // supersampling per axis
    // All proportions follow the size: 86 gives a corner radius of about 9.5 and a bevel of 10.3,
    // while the 10-pixel tiles of the co-op picture get 1.1 and 1.2.
    const float half = size * 0.5f, radius = size * 0.11f, bevel = size * 0.12f;
    Rgb light = mix(base, white(), 0.6f), deep = base * 0.42f;
    // Dark colours need more lift to read as neon.
    float lift = 0.35f * (1.0f - luminance(base));
    // Blue, with luminance 0.114, gets a lift of 0.31, so its face moves 0.155 towards white.
    // Yellow, at 0.886, moves only 0.02.
    Rgb face = mix(base, white(), lift * 0.5f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgba acc;
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    // Sample position measured from the block's centre. With size 86 the first
                    // sample lies at 0.125 - 43 = -42.875 on both axes.
                    float px = x + (sx + 0.5f) / ss - half, py = y + (sy + 0.5f) / ss - half;
                    float d = roundedBoxSdf(px, py, half - 0.5f, half - 0.5f, radius);
                    // The distance is scaled to sub-sample units, so the soft edge is four times
                    // narrower than a pixel-wide one; averaging the samples supplies the rest of
                    // the smoothing.
                    float cov = coverage(d * ss);
                    // A skipped sample adds nothing but still counts in the division by 16 below,
                    // which is what makes edge pixels partly transparent.
                    if (cov <= 0)
                        continue;
                    float e = -d;                 // depth from the edge
                    float u = (py + half) / size; // 0 top .. 1 bottom
                    Rgb c;
                    if (e < bevel) {
                        // Outward normal from the distance gradient (finite differences).
                        float gx = roundedBoxSdf(px + 0.5f, py, half - 0.5f, half - 0.5f, radius) -
                                   roundedBoxSdf(px - 0.5f, py, half - 0.5f, half - 0.5f, radius);
                        float gy = roundedBoxSdf(px, py + 0.5f, half - 0.5f, half - 0.5f, radius) -
                                   roundedBoxSdf(px, py - 0.5f, half - 0.5f, half - 0.5f, radius);
                        // The small term keeps the division defined where the gradient vanishes.
                        float gl = std::sqrt(gx * gx + gy * gy) + 1e-6f;
                        // (0.6, 0.8) has length 1, so lit stays within -1..1. The top edge, whose
                        // normal is (0, -1), gets 0.8 and the left edge 0.6; bottom and right get
                        // the same values negated and shade towards the deep colour.
                        float lit = (-(gx / gl) * 0.6f - (gy / gl) * 0.8f); // light from the top left
                        float t = e / bevel;
                        Rgb bevelCol = lit > 0 ? mix(base, light, lit * 0.9f) : mix(base, deep, -lit * 0.9f);
                        // Thin dark rim at the very edge, bright seam where bevel meets face.
                        float rim = smoothstep(0.0f, 1.6f, e);
                        bevelCol = mix(base * 0.3f, bevelCol, rim);
                        // A bell curve centred on t = 1, the inner end of the bevel. It adds up to
                        // 0.35 of the light colour and has dropped to about a third of that at t =
                        // 0.78.
                        float seam = std::exp(-std::pow((t - 1.0f) * 4.5f, 2.0f)) * 0.35f;
                        c = bevelCol + light * seam;
                    } else {
                        // Face: vertical gradient, soft inner glow, glass highlight on the top half.
                        c = mix(mix(face, light, 0.18f), base * 0.72f, u);
                        float cx = px / half, cy = py / half;
                        float r2 = cx * cx + cy * cy;
                        c = c + mix(base, white(), 0.4f) * (0.22f * std::exp(-r2 * 2.2f));
                        // Edges given in falling order make smoothstep fall: full gloss down to u
                        // = 0.2 and none from 0.52. The second factor keeps it full up to 0.6 of
                        // the half width and gone at 0.95, so the shine does not touch the sides.
                        float gloss = smoothstep(0.52f, 0.2f, u) * smoothstep(-0.2f, 0.15f, -std::fabs(cx) + 0.75f);
                        c = mix(c, mix(c, white(), 0.55f), gloss * 0.42f);
                        // Inner shadow just inside the bevel, bottom right.
                        float inner = smoothstep(bevel + 4.0f, bevel, e);
                        // (px + py) / size runs from -1 at the top left to 1 at the bottom right,
                        // so the darkening grows from nothing to 18 percent across the face.
                        c = c * (1.0f - inner * 0.18f * (0.5f + 0.5f * (px + py) / size));
                    }
                    // Specular glint near the top-left corner.
                    float gx2 = (px + half * 0.62f), gy2 = (py + half * 0.62f);
                    // Dividing by the size, not its square, gives a glint about 9 pixels wide on
                    // an 86 block and 3 on a 10 one.
                    c = c + white() * (0.55f * std::exp(-(gx2 * gx2 + gy2 * gy2) / (size * 0.9f)));
                    // Tone mapping comes before averaging. Done afterwards, one very bright sample
                    // could outweigh its neighbours and bring the jagged edges back.
                    c = toneMap(c);
                    acc.r += c.r * cov;
                    acc.g += c.g * cov;
                    acc.b += c.b * cov;
                    acc.a += cov;
                }
            }
            float k = 1.0f / (ss * ss);
            // Overwrites the pixel instead of blending, so transparent corners also erase what was
            // there. Draw into an empty cell or a separate tile.
            img.at(ox + x, oy + y) = {acc.r * k, acc.g * k, acc.b * k, acc.a * k};
        }
    }
}

} // namespace

// The kind is tested before it is cast and used as an index, so negative values and those from 7
// up give a neutral grey. The position in the table is also the cell's position in the block
// atlas.
Rgb blockColour(int kind)
{
    static const std::array<Rgb, 7> colours = {rgb8(0, 255, 255), rgb8(255, 255, 0), rgb8(128, 0, 128), rgb8(0, 255, 0),
                                               rgb8(255, 0, 0),   rgb8(0, 0, 255),   rgb8(255, 165, 0)};
    return kind >= 0 && kind < 7 ? colours[static_cast<size_t>(kind)] : rgb8(128, 128, 128);
}

// One row of seven 90-pixel cells, each holding an 86-pixel block with a clear margin of 2. Kind 3
// fills x 272 to 357 of the cell that spans 270 to 359.
Image makeBlockAtlas()
{
    Image atlas(630, 90);
    for (int k = 0; k < 7; ++k)
        drawBlock(atlas, k * 90 + 2, 2, 86, blockColour(k));
    return atlas;
}

// ---------------------------------------------------------------------------------------------
// Asteroids

namespace {

struct Crack
{
    std::vector<std::array<float, 2>> points; // unit-radius coordinates
};

struct RockStyle
{
    Rgb base;
    float radius;    // of the 90 cell
    float bumpiness; // outline noise
    float craters;   // count
    float metal;     // specular strength
    Rgb glow;        // colour inside cracks
    bool veins;      // glowing crystal veins
    // All randomness of a rock derives from this one number. The noise layers add different
    // offsets to it, so relief, mottling and veins do not line up.
    uint32_t seed;
};

// Grows wandering lines outward from near the centre, each with a start point and seven steps. The
// result depends on the seed and the order of the draws, so an extra random call here would
// reshape all cracks after it.
std::vector<Crack> makeCracks(uint32_t seed, int count)
{
    Rng rng(seed);
    std::vector<Crack> cracks;
    for (int i = 0; i < count; ++i) {
        Crack c;
        // Gives each crack its own sector and shifts it by up to 0.3 of one. With six cracks a
        // sector is 60 degrees and the shift at most 18, so two cracks cannot set out in the same
        // direction.
        float ang = (i + rng.range(-0.3f, 0.3f)) * 2 * kPi / count;
        float x = rng.range(-0.15f, 0.15f), y = rng.range(-0.15f, 0.15f);
        c.points.push_back({x, y});
        int steps = 7;
        for (int s = 0; s < steps; ++s) {
            ang += rng.range(-0.6f, 0.6f);
            float len = rng.range(0.1f, 0.17f);
            x += std::cos(ang) * len;
            y += std::sin(ang) * len;
            c.points.push_back({x, y});
        }
        cracks.push_back(std::move(c));
    }
    return cracks;
}

// Distance from p to a polyline limited to its first `fraction` of points.
float crackDistance(const Crack& c, float px, float py, float fraction)
{
    // Rounds up and keeps at least two points, since one point has no segment. Eight points at 0.6
    // give 4.8, so 5 points and 4 segments. The next line stops short polylines from being read
    // past their end.
    size_t n = std::max<size_t>(2, static_cast<size_t>(std::ceil(c.points.size() * fraction)));
    n = std::min(n, c.points.size());
    float best = 1e9f;
    // Adding 1 on the left avoids n - 1, which would wrap round to a huge unsigned value for an
    // empty crack. In that case the large starting distance is returned.
    for (size_t i = 0; i + 1 < n; ++i) {
        float ax = c.points[i][0], ay = c.points[i][1], bx = c.points[i + 1][0], by = c.points[i + 1][1];
        float dx = bx - ax, dy = by - ay;
        // Projects p on the segment and holds the result between its ends. The lower bound on the
        // squared length covers two equal points.
        float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.0f, 1.0f);
        float ex = px - ax - dx * t, ey = py - ay - dy * t;
        best = std::min(best, std::sqrt(ex * ex + ey * ey));
    }
    return best;
}

// Paints one 90 x 90 cell by treating the rock as a lit half sphere with a noisy outline. Damage
// is 0, 1 or 2 and alters notches, darkness and cracks, but not the rock itself, so the three
// stages look like the same object.
void drawRock(Image& img, int ox, int oy, const RockStyle& st, int damage)
{
    const int size = 90;
    const float cx = 45, cy = 46;
    std::vector<Crack> cracks = makeCracks(st.seed * 31 + 7, 6);
    // Seeded from the style alone, and the notch angles are drawn even when the damage does not
    // use them. Making any of these draws depend on damage would change the rock between stages.
    Rng rng(st.seed);
    struct Crater
    {
        float x, y, r;
    };
    std::vector<Crater> craters;
    for (int i = 0; i < static_cast<int>(st.craters); ++i)
        craters.push_back({rng.range(-0.55f, 0.55f), rng.range(-0.55f, 0.55f), rng.range(0.1f, 0.24f)});
    // Notches bitten out of the outline at the worst damage.
    float notchAng[2] = {rng.range(0, 2 * kPi), rng.range(0, 2 * kPi)};
    // Light from the upper left and towards the viewer. Its length is about 0.997, near enough to
    // 1 that the dot products need no normalising.
    const float lx = -0.5f, ly = -0.6f, lz = 0.62f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // From here on the rock's radius is 1, the same units as the craters and cracks.
            float dx = (x + 0.5f - cx) / st.radius, dy = (y + 0.5f - cy) / st.radius;
            float dist = std::sqrt(dx * dx + dy * dy);
            float ang = std::atan2(dy, dx);
            // The noise is sampled along a circle, not along the angle itself, so the outline
            // meets without a step where atan2 jumps from pi to -pi.
            float edge = 1.0f + st.bumpiness * fbm(std::cos(ang) * 1.3f + 5, std::sin(ang) * 1.3f + 5, 4, st.seed);
            if (damage >= 2) {
                for (float na : notchAng) {
                    // Takes the shorter way round: angles of 3.1 and -3.1 differ by about 0.08,
                    // not 6.2. A notch lying on that join is therefore not cut in half.
                    float da = std::remainder(ang - na, 2 * kPi);
                    edge -= 0.16f * std::exp(-da * da * 30.0f);
                }
            }
            // Distances are in radii, so they are scaled back to pixels to get an edge of the same
            // softness on small and large rocks.
            float cov = coverage((dist - edge) * st.radius);
            if (cov <= 0)
                continue;
            // Soft edge pixels can lie just outside the outline. The cap keeps the root below from
            // going negative and leaves z at 0.04 or more, so the normal's length cannot become
            // zero.
            float nd = std::min(dist / edge, 0.999f);
            float z = std::sqrt(1.0f - nd * nd);
            // Surface relief from noise; craters as bowls with a lit rim.
            auto height = [&](float hx, float hy) {
                // Broad noise plus craters. A bowl is 0.35 deep at its centre and level at r = 1,
                // where a ridge of 0.12 peaks. By r = 1.3 the ridge has shrunk to about 0.003, so
                // the cut-off there does not show.
                float hgt = fbm(hx * 2.2f, hy * 2.2f, 5, st.seed + 11) * 0.5f;
                for (const Crater& c : craters) {
                    float r = std::sqrt((hx - c.x) * (hx - c.x) + (hy - c.y) * (hy - c.y)) / c.r;
                    if (r < 1.3f)
                        hgt += (r < 1 ? (r * r - 1) * 0.35f : 0.0f) + 0.12f * std::exp(-(r - 1) * (r - 1) * 40);
                }
                return hgt;
            };
            float e = 0.02f;
            // Slope by central difference, which costs four height calls per pixel. The step of
            // 0.02 radii is about half a pixel on the smallest rock.
            float hgx = (height(dx + e, dy) - height(dx - e, dy)) / (2 * e);
            float hgy = (height(dx, dy + e) - height(dx, dy - e)) / (2 * e);
            float nx = nd > 0 ? dx / edge : 0, ny = dy / edge;
            // Ground that rises to the right tilts the normal to the left, hence the minus sign.
            // The factor sets how rough the relief looks.
            nx -= hgx * 0.25f;
            ny -= hgy * 0.25f;
            float nl = std::sqrt(nx * nx + ny * ny + z * z);
            nx /= nl;
            ny /= nl;
            float nz = z / nl;
            float diff = std::max(0.0f, nx * lx + ny * ly + nz * lz);
            // A blue back light on the lower right, opposite the main light. The cube limits it to
            // where the surface turns away from the viewer.
            float rim = std::pow(1.0f - nz, 3.0f) * std::max(0.0f, nx * 0.6f + ny * 0.8f);
            float mottle = 0.8f + 0.4f * fbm(dx * 5 + 9, dy * 5 + 9, 4, st.seed + 5);
            Rgb c = st.base * (mottle * (0.16f + 0.95f * diff));
            c = c + rgb8(90, 150, 255) * (rim * 0.7f);
            if (st.metal > 0) {
                // Half-way vector between the light and a viewer looking straight along z, as in
                // Blinn-Phong shading. It is divided by its length in the next step because the
                // sum of the two is longer than 1.
                float hx = lx, hy = ly, hz = lz + 1.0f;
                float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
                float spec = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 28.0f);
                c = c + white() * (spec * st.metal);
                float band = 0.5f + 0.5f * std::sin((dx * 0.8f + dy) * 14.0f + fbm(dx * 3, dy * 3, 3, st.seed) * 6);
                c = c * (0.9f + 0.12f * band);
            }
            if (st.veins) {
                float v = ridged(dx * 2.0f + 3, dy * 2.0f + 1, 4, st.seed + 3);
                float vein = smoothstep(0.8f, 0.95f, v);
                // Veins brighten with damage: factors of 0.55, 0.80 and 1.05 for the three stages.
                c = c + st.glow * (vein * (0.55f + 0.25f * damage));
            }
            // Damage: darker, cracked, glowing inside.
            c = c * (1.0f - 0.1f * damage);
            if (damage > 0) {
                // Stage 1 shows the first three cracks up to 0.6 of their points, stage 2 all six
                // in full. The early cracks thus grow in place. The count must not exceed the six
                // made at the top.
                int count = damage == 1 ? 3 : 6;
                float frac = damage == 1 ? 0.6f : 1.0f;
                float width = damage == 1 ? 0.03f : 0.04f;
                float best = 1e9f;
                for (int i = 0; i < count; ++i)
                    best = std::min(best, crackDistance(cracks[static_cast<size_t>(i)], dx, dy, frac));
                float core = smoothstep(width, width * 0.3f, best);
                float halo = std::exp(-best * best / (width * width * 6.0f));
                // First darkens the core so the crack reads as a gap, then adds light. The core
                // light has a factor of 0.25 at stage 1 and 0.75 at stage 2.
                c = mix(c, st.glow * 0.2f, core * 0.85f);
                c = c + st.glow * (halo * (damage == 1 ? 0.35f : 0.55f)) +
                    mix(st.glow, white(), 0.5f) * (core * 0.5f * (damage - 0.5f));
            }
            c = toneMap(c);
            img.at(ox + x, oy + y) = premul(c, cov);
        }
    }
}

} // namespace

// Columns are rock styles and rows are damage stages, in cells of 90. Style 2 at damage 1 starts
// at (180, 90). Adding a style or stage means changing the image size, the array and the loop
// bounds together.
Image makeAsteroidAtlas()
{
    Image atlas(360, 270);
    const std::array<RockStyle, 4> styles = {{
        {rgb8(172, 138, 104), 28, 0.16f, 3, 0.0f, rgb8(255, 170, 60), false, 101},
        {rgb8(130, 150, 176), 35, 0.10f, 2, 0.6f, rgb8(120, 220, 255), false, 202},
        {rgb8(210, 120, 82), 33, 0.26f, 5, 0.0f, rgb8(255, 120, 40), false, 303},
        {rgb8(198, 78, 200), 38, 0.12f, 2, 0.25f, rgb8(255, 110, 255), true, 404},
    }};
    for (int t = 0; t < 4; ++t)
        for (int d = 0; d < 3; ++d)
            drawRock(atlas, t * 90, d * 90, styles[static_cast<size_t>(t)], d);
    return atlas;
}

// ---------------------------------------------------------------------------------------------
// Panels

Image makePanel(PanelStyle style)
{
    int w = 400, h = 760;
    // Zero means no title band, which is how the Score panel stays plain.
    float header = 0;
    Rgb accent = rgb8(80, 200, 255);
    switch (style) {
    case PanelStyle::Score:
        w = 400;
        h = 760;
        accent = rgb8(90, 200, 255);
        break;
    case PanelStyle::Statistics:
        w = 448;
        h = 1624;
        header = 272;
        accent = rgb8(110, 170, 255);
        break;
    case PanelStyle::Next:
        w = 608;
        h = 228;
        header = 44;
        accent = rgb8(90, 220, 255);
        break;
    case PanelStyle::Hold:
        w = 400;
        h = 300;
        header = 76;
        accent = rgb8(200, 120, 255);
        break;
    }
    Image img(w, h);
    // Half extents of the body. The 6 pixels left around it give the border glow somewhere to
    // fade.
    const float margin = 6, radius = 22, hx = w * 0.5f - margin, hy = h * 0.5f - margin;
    // Length of the bright corner brackets, limited on low panels: a height of 228 gives 68.4,
    // while a 400-wide panel reaches the cap of 70.
    const float corner = std::min(70.0f, std::min(w, h) * 0.3f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f - w * 0.5f, py = y + 0.5f - h * 0.5f;
            float d = roundedBoxSdf(px, py, hx, hy, radius);
            float inside = coverage(d);
            float v = (y + 0.5f) / h;
            // Translucent glassy body.
            Rgb body = mix(rgb8(16, 28, 58), rgb8(6, 10, 26), v);
            // A diagonal band of light that is strongest where the bracket sums to zero, up and
            // left of the centre, and adds at most 0.06.
            float sheen = 0.06f * smoothstep(0.0f, 1.0f, 1.0f - std::fabs((px / w) + (py / h) * 0.6f + 0.25f) * 3.0f);
            body = body + rgb8(120, 180, 255) * sheen;
            float alpha = lerp(0.72f, 0.84f, v);
            // Faint horizontal scanlines and a darker inner edge for depth.
            body = body * (0.96f + 0.04f * std::sin(y * 1.2f));
            float innerEdge = smoothstep(-26.0f, 0.0f, d);
            body = mix(body, rgb8(30, 60, 110), innerEdge * 0.35f);
            if (header > 0 && y < header + margin) {
                // Falls from 1 at the top margin to 0 at the foot of the band. For the Next panel
                // that is from y = 6 to y = 50.
                float t = smoothstep(header + margin, margin, static_cast<float>(y));
                body = mix(body, mix(rgb8(20, 50, 100), accent * 0.35f, 0.4f), t * 0.7f);
                float line = std::exp(-std::pow((y - (header + margin)) / 1.5f, 2.0f));
                // The separator fades out over the last 60 pixels on either side, so it does not
                // run into the border.
                body = body + accent * (line * 0.6f * smoothstep(hx, hx - 60, std::fabs(px)));
            }
            Rgba out = premul(body, alpha * inside);
            // Neon border with glow on both sides.
            float bd = std::fabs(d + 2.0f);
            // The line is centred 2 pixels inside the body edge and reaches 1.2 to either side,
            // about 2.4 pixels in all.
            float lineCov = coverage(bd - 1.2f);
            float glow = std::exp(-bd * bd / 40.0f) * 0.45f;
            // Brighter corner brackets.
            float ax = hx - std::fabs(px), ay = hy - std::fabs(py);
            bool nearCorner = ax < corner && ay < corner;
            float cornerBoost = nearCorner ? 1.0f : 0.45f;
            Rgb lineCol = mix(accent, white(), nearCorner ? 0.35f : 0.0f) * (lineCov * cornerBoost);
            Rgb glowCol = accent * (glow * cornerBoost);
            Rgb light = lineCol + glowCol;
            // The light has no alpha of its own, so its brightest channel serves as one. It is
            // then laid over the body with premultiplied blending and is not cut by the body's
            // coverage, which lets the glow spill outside.
            float la = std::min(1.0f, std::max({light.r, light.g, light.b}));
            out = {light.r + out.r * (1 - la), light.g + out.g * (1 - la), light.b + out.b * (1 - la),
                   la + out.a * (1 - la)};
            img.at(x, y) = out;
        }
    }
    return img;
}

// ---------------------------------------------------------------------------------------------
// Title logo

namespace {

// Text mask scaled to fit the box, centred; returns an image of the box's size.
Image fittedText(const std::string& font, const std::string& text, int boxW, int boxH)
{
    // Measures the text at 100 points, then renders it again at the size that fits, which is
    // sharper than scaling an image. A probe of 500 x 120 for a 210 x 24 box gives a factor of 0.2
    // and so 20 points.
    Image probe = renderText(font, 100, text);
    // Text that renders to nothing still returns an empty image of the full box, so callers can
    // place it as usual and no division by zero follows.
    if (probe.width() == 0)
        return Image(boxW, boxH);
    float s = std::min(static_cast<float>(boxW) / probe.width(), static_cast<float>(boxH) / probe.height());
    // Truncation keeps the text from growing past the box. The floor of 8 points wins over the
    // fit, so in a tiny box the text may be larger than the space.
    int pt = std::max(8, static_cast<int>(100 * s));
    Image mask = renderText(font, pt, text);
    Image out(boxW, boxH);
    out.composite(mask, (boxW - mask.width()) / 2, (boxH - mask.height()) / 2);
    return out;
}

// Uses the mask's alpha alone and ignores its colours. Since the output is premultiplied, an
// intensity above 1 would brighten the colour while alpha stops at 1.
Image tinted(const Image& mask, Rgb colour, float intensity)
{
    Image out(mask.width(), mask.height());
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            float a = mask.at(x, y).a * intensity;
            out.at(x, y) = {colour.r * a, colour.g * a, colour.b * a, std::min(1.0f, a)};
        }
    return out;
}

} // namespace

Image makeLogo(const Fonts& fonts)
{
    const int W = 1200, H = 376;
    Image mask(W, H);
    mask.composite(fittedText(fonts.title, "NEBULOCK", 1060, 230), (W - 1060) / 2, (H - 230) / 2 - 6);
    Image img(W, H);
    // Vertical bounds of the glyphs, for the gradient.
    int top = H, bottom = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (mask.at(x, y).a > 0.5f) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // No glyph pixels were found, so the picture stays transparent. This also guards the division
    // by bottom - top in the face gradient.
    if (bottom <= top)
        return img;
    auto hue = [&](float u) { return mix(rgb8(40, 220, 255), rgb8(220, 80, 255), smoothstep(0.1f, 0.9f, u)); };
    // Wide soft glow and a tighter halo.
    for (float radius : {40.0f, 12.0f}) {
        // Blurs a fresh copy, because the sharp mask is needed again for the second halo, the
        // depth layers and the face.
        Image g = mask;
        blur(g, radius);
        float strength = radius > 20 ? 0.75f : 0.9f;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                float a = std::min(1.0f, g.at(x, y).a * strength * (radius > 20 ? 1.6f : 1.2f));
                Rgb c = hue(static_cast<float>(x) / W);
                img.over(x, y, premul(c * 0.9f, a * (radius > 20 ? 0.55f : 0.7f)));
            }
    }
    // Extruded depth: shifted dark copies below the face.
    for (int k = 10; k >= 1; --k) {
        // Runs from the farthest copy to the nearest, so each one covers all but a sliver of the
        // one before. The lowest edge is violet and the colour nears navy just under the face.
        Image layer = tinted(mask, mix(rgb8(10, 20, 60), rgb8(60, 30, 120), k / 10.0f), 1.0f);
        img.composite(layer, 0, k);
    }
    // Face: chrome gradient with a horizon line, edge highlight on the top of each stroke.
    for (int y = 0; y < H; ++y) {
        float v = static_cast<float>(y - top) / (bottom - top);
        for (int x = 0; x < W; ++x) {
            float a = mask.at(x, y).a;
            if (a <= 0)
                continue;
            Rgb h = hue(static_cast<float>(x) / W);
            // The colour pales towards the strength of the hue until v = 0.52, then jumps to a
            // darker tone that lightens again. That sudden step is the horizon which makes the
            // face look like metal.
            Rgb c = v < 0.52f ? mix(mix(white(), h, 0.25f), mix(white(), h, 0.6f), v / 0.52f)
                              : mix(h * 0.75f, mix(h, white(), 0.35f), (v - 0.52f) / 0.48f);
            // Compares with the pixel three rows up: covered here but not there means the top
            // three pixels of a stroke. The test on y avoids reading above the image.
            float above = y > 2 ? mask.at(x, y - 3).a : 0.0f;
            float edge = clamp01(a - above);
            c = mix(c, white(), edge * 0.8f);
            img.over(x, y, premul(toneMap(c), a));
        }
    }
    // A lens glint on the upper left of the first letter and a thin streak through it.
    float gx = W * 0.5f - 500, gy = top + 6.0f;
    for (int x = 0; x < W; x++) {
        float d = std::fabs(x - gx) / 95.0f;
        float k = std::exp(-d * d) * 0.9f;
        for (int dy = -2; dy <= 2; ++dy)
            img.add(x, static_cast<int>(gy) + dy, rgb8(160, 230, 255) * (k * std::exp(-dy * dy * 0.8f)), 1.0f);
    }
    glowDot(img, gx, gy, 10, white(), 1.4f);
    glowDot(img, gx, gy, 28, rgb8(120, 210, 255), 0.5f);
    return img;
}

// ---------------------------------------------------------------------------------------------
// Main-menu overlay: a HUD frame around the edges, transparent where the menu is.

namespace {

// 1 over the menu's sign-in line (right-aligned at x 1080, y 10 on the canvas, up to about 440
// wide with an e-mail address) and a margin round it, falling to 0 over 24 pixels.
float signInClearing(int x, int y)
{
    const float fx = x + 0.5f, fy = y + 0.5f;
    // Full strength from x 634 to 1096, with ramps of 24 pixels starting at 610 and ending at
    // 1120.
    const float inX = smoothstep(1080.0f - 470.0f, 1080.0f - 446.0f, fx) * (1.0f - smoothstep(1096.0f, 1120.0f, fx));
    const float inY = 1.0f - smoothstep(42.0f, 66.0f, fy);
    return inX * inY;
}

// The menu opens its SETTINGS pop-up from a click in the canvas box 1140-1190 x 10-40: a gear in
// a rounded frame there shows where.
void drawSettingsMark(Image& img, Rgb colour)
{
    struct
    {
        float x, y, w, h;
    } const box{1140.0f, 10.0f, 50.0f, 30.0f};
    const float cx = box.x + box.w / 2.0f, cy = box.y + box.h / 2.0f;
    // Goes two pixels beyond the box so soft edges are not cut off.
    for (int y = static_cast<int>(box.y) - 2; y < static_cast<int>(box.y + box.h) + 2; ++y)
        for (int x = static_cast<int>(box.x) - 2; x < static_cast<int>(box.x + box.w) + 2; ++x) {
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            // Frame: a dark backing with a thin lit edge.
            const float frame = roundedBoxSdf(px, py, box.w / 2.0f - 1.0f, box.h / 2.0f - 1.0f, 7.0f);
            const float inside = coverage(frame);
            // Turns the filled shape into an outline: the value is zero at the edge and 1.5 pixels
            // inside it, so a line that wide remains.
            const float edge = coverage(std::fabs(frame + 0.75f) - 0.75f);
            img.over(x, y, premul(rgb8(4, 10, 24), inside * 0.7f));
            img.over(x, y, premul(colour, edge * 0.6f));
            // Gear: eight teeth round a ring with a hole.
            const float r = std::sqrt(px * px + py * py);
            // The cosine of eight times the angle peaks eight times per turn, one peak per tooth.
            // They push the outer radius from 8 to 11, which still fits the frame's inner half
            // height of 14.
            const float teeth = smoothstep(0.15f, 0.55f, std::cos(8.0f * std::atan2(py, px)));
            const float outer = 8.0f + 3.0f * teeth;
            const float gear = coverage(r - outer) * (1.0f - coverage(r - 3.5f));
            img.over(x, y, premul(mix(colour, white(), 0.25f), gear * 0.95f));
        }
}

} // namespace

Image makeMainScreen()
{
    const int W = 1200, H = 1000;
    Image img(W, H);
    // Vignette: the far edges darken, the middle stays clear.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float u = (x + 0.5f) / W * 2 - 1, v = (y + 0.5f) / H * 2 - 1;
            // Top and bottom bands only, fading out towards the sides: on wide windows the picture's
            // left and right edges lie inside the window and must not show.
            float edge = smoothstep(0.0f, 0.12f, 1.0f - std::fabs(u));
            // The shade starts at |v| = 0.72, so it covers the top and bottom 140 rows and reaches
            // an alpha of at most 0.5. The last factor keeps it away from the sign-in text.
            float a = smoothstep(0.72f, 1.0f, std::fabs(v)) * 0.5f * edge * (1.0f - signInClearing(x, y));
            img.at(x, y) = premul(rgb8(2, 4, 14), a);
        }
    Rgb cyan = rgb8(80, 210, 255), violet = rgb8(180, 110, 255);
    const Rgba thin = premul(cyan, 0.28f);
    // Side rails with ticks.
    for (int side = 0; side < 2; ++side) {
        float x = side == 0 ? 26.0f : W - 26.0f;
        softLine(img, x, 160, x, 840, 1.6f, thin);
        // Thirteen ticks from y 180 to about 820, pointing inwards. Numbers 0, 4, 8 and 12 are
        // longer and brighter.
        for (int t = 0; t <= 12; ++t) {
            float ty = 180 + t * 53.3f;
            float len = t % 4 == 0 ? 16.0f : 8.0f;
            softLine(img, x, ty, side == 0 ? x + len : x - len, ty, 1.4f, premul(cyan, t % 4 == 0 ? 0.5f : 0.3f));
        }
    }
    // Glowing corner brackets.
    Image light(W, H);
    // `arm` is the length of the horizontal arm; the vertical one is always 90.
    auto bracket = [&](float cx, float cy, float sx, float sy, Rgb c, float arm = 90.0f) {
        // sx and sy are 1 or -1 and point from the corner into the picture. After each arm comes a
        // gap of 10 and a dash of 12.
        softLine(light, cx, cy, cx + sx * arm, cy, 3.0f, premul(c, 1.0f));
        softLine(light, cx, cy, cx, cy + sy * 90, 3.0f, premul(c, 1.0f));
        softLine(light, cx + sx * (arm + 10), cy, cx + sx * (arm + 22), cy, 3.0f, premul(c, 0.8f));
        softLine(light, cx, cy + sy * 100, cx, cy + sy * 112, 3.0f, premul(c, 0.8f));
    };
    bracket(16, 16, 1, 1, cyan);
    // The top-right corner holds the SETTINGS mark, so its bracket keeps only the vertical arm,
    // starting below the mark (and its glow ends before the sign-in line, which ends at x 1080).
    softLine(light, W - 16.0f, 52, W - 16.0f, 142, 3.0f, premul(violet, 1.0f));
    softLine(light, W - 16.0f, 152, W - 16.0f, 164, 3.0f, premul(violet, 0.8f));
    bracket(16, H - 16.0f, 1, -1, violet);
    bracket(W - 16.0f, H - 16.0f, -1, -1, cyan);
    // Bottom light bar behind the button rows.
    for (int x = 0; x < W; ++x) {
        float u = (x + 0.5f) / W * 2 - 1;
        float k = std::exp(-u * u * 3.0f);
        // Drawn as one-pixel pieces because both colour and brightness change along the bar: full
        // in the middle and about 0.05 at the ends.
        softLine(light, static_cast<float>(x), H - 6.0f, x + 1.0f, H - 6.0f, 2.0f,
                 premul(mix(cyan, violet, (u + 1) / 2), k));
    }
    Image glow = light;
    blur(glow, 14);
    img.composite(glow, 0, 0, 1.0f);
    img.composite(light, 0, 0, 0.9f);
    // Comes after the glow so that the mark's dark backing lies on top of it.
    drawSettingsMark(img, cyan);
    // A planet's limb in the lower-left corner, lit from the right.
    const float pcx = 10, pcy = H + 300, pr = 420;
    // The centre lies 300 below the picture with a radius of 420, so the disc shows as a cap 120
    // pixels high. The loop starts higher to leave room for the air glow.
    for (int y = H - 300; y < H; ++y)
        for (int x = 0; x < 620; ++x) {
            float side = smoothstep(0.0f, 90.0f, static_cast<float>(x));
            float dx = x + 0.5f - pcx, dy = y + 0.5f - pcy;
            // The centre is below the last row, so d stays above 300 and the divisions by it are
            // defined.
            float d = std::sqrt(dx * dx + dy * dy);
            float cov = coverage(d - pr);
            // A bell curve around the rim, about 14 pixels to each side, weighted towards the
            // upper right. It is drawn outside the disc too, which is why it is kept apart from
            // the test on coverage.
            float atmo =
                std::exp(-std::pow((d - pr) / 14.0f, 2.0f)) * smoothstep(-0.2f, 0.6f, (dx / d) * 0.5f - dy / d * 0.9f);
            if (cov > 0) {
                float nx = dx / pr, ny = dy / pr;
                float lit = clamp01(nx * 0.55f - ny * 0.8f);
                // The noise runs four times faster down than across, which stretches it into
                // horizontal cloud bands.
                float bands = 0.5f + 0.5f * fbm(x * 0.01f, y * 0.04f, 4, 77);
                Rgb c = mix(rgb8(10, 16, 40), rgb8(60, 90, 160), bands) * (0.08f + lit * 0.6f);
                img.over(x, y, premul(c, cov * side));
            }
            if (atmo > 0.001f)
                img.add(x, y, rgb8(90, 170, 255) * (atmo * 0.55f * side), 1.0f);
        }
    return img;
}

// ---------------------------------------------------------------------------------------------
// Co-op explanation picture

Image makeCoopInfo(const Fonts& fonts)
{
    const int W = 590, H = 250;
    Image img(W, H);
    // Backing card.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float d = roundedBoxSdf(x + 0.5f - W / 2.0f, y + 0.5f - H / 2.0f, W / 2.0f - 3, H / 2.0f - 3, 16);
            float c = coverage(d);
            Rgb body = mix(rgb8(12, 22, 46), rgb8(5, 8, 20), (y + 0.5f) / H);
            float border = coverage(std::fabs(d + 1.5f) - 1.0f);
            img.at(x, y) = premul(mix(body, rgb8(80, 170, 255), border * 0.8f), std::max(c * 0.78f, border * 0.9f));
        }
    // The menu draws this picture 1:1 above its mode cards: the cards and their glow (and at the
    // later steps the HOST / JOIN buttons) cover the band from 66 to 162 below its top. The text
    // goes above and below that band, the mini well below it, so nothing of it is hidden.
    // Mini well: 20 columns by 7 rows, split in two halves with an energy divider.
    const int cell = 10, cols = 20, rows = 7, gap = 8;
    const int wellW = cols * cell + gap, wellX = 30, wellY = 172;
    Rgb p1 = rgb8(0, 230, 255), p2 = rgb8(255, 80, 220);
    // Board pattern: row 6 full on both sides (clears), row 5 full only on the left (waits).
    const char* pattern[rows] = {
        "....................", "....................", "..............#.....", "##...#.....###.##.#.",
        "####.###..#.######.#", "##########.#.####.##", "####################",
    };
    // Left edge of a column. The gap is added from column 10 on: column 9 starts at x 120 and
    // column 10 at 138.
    auto cellX = [&](int c) { return wellX + c * cell + (c >= 10 ? gap : 0); };
    for (int y = wellY - 4; y < wellY + rows * cell + 4; ++y)
        for (int x = wellX - 4; x < wellX + wellW + 4; ++x)
            img.over(x, y, premul(rgb8(10, 14, 24), 0.85f));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            int x0 = cellX(c), y0 = wellY + r * cell;
            if (pattern[r][c] != '#') {
                for (int y = y0; y < y0 + cell; ++y)
                    for (int x = x0; x < x0 + cell; ++x)
                        if (x == x0 || y == y0)
                            img.over(x, y, premul(rgb8(50, 60, 90), 0.5f));
                continue;
            }
            Rgb base = c < 10 ? p1 : p2;
            bool clearing = r == rows - 1;
            // The block goes through a tile of its own because drawBlock overwrites. Composited,
            // its rounded corners let the well's background show.
            Image tile(cell, cell);
            drawBlock(tile, 0, 0, cell, clearing ? mix(base, white(), 0.35f) : base * 0.85f);
            img.composite(tile, x0, y0);
        }
    // Clearing row highlight.
    Image light(W, H);
    // Middle of the bottom row: 172 + 6.5 * 10 = 237. The arrow and its labels further down use
    // the same height.
    const float rowY = wellY + (rows - 0.5f) * cell;
    softLine(light, static_cast<float>(wellX - 6), rowY, static_cast<float>(wellX + wellW + 6), rowY, 3.0f,
             premul(white(), 0.9f));
    // Divider.
    float divX = wellX + 10 * cell + gap / 2.0f;
    softLine(light, divX, static_cast<float>(wellY - 6), divX, static_cast<float>(wellY + rows * cell + 6), 2.0f,
             premul(rgb8(160, 220, 255), 1.0f));
    Image glow = light;
    blur(glow, 8);
    img.composite(glow, 0, 0);
    img.composite(light, 0, 0, 0.6f);
    // Captions.
    auto caption = [&](const std::string& font, int pt, const std::string& text, int cx, int y, Rgb colour) {
        // cx is the middle of the text and y its top edge. Text that renders to nothing is
        // skipped.
        Image m = renderText(font, pt, text);
        if (m.width() == 0)
            return;
        Image g = tinted(m, colour, 1.0f);
        Image halo = g;
        blur(halo, 4);
        img.composite(halo, cx - m.width() / 2, y, 0.6f);
        img.composite(g, cx - m.width() / 2, y);
    };
    // Above the cards.
    caption(fonts.title, 15, "SHARED WELL", W / 2, 4, rgb8(255, 220, 90));
    caption(fonts.text, 14, "each player fills one half of it", W / 2, 25, rgb8(210, 225, 240));
    caption(fonts.text, 14, "a row clears only when both halves are full", W / 2, 42, rgb8(210, 225, 240));
    // Below them: the well on the left, its story on the right.
    const int textX = wellX + wellW + 24, textCx = textX + (W - 20 - textX) / 2;
    // The text column starts at x 262 and is centred on 416, so the two player names are centred
    // on 346 and 486.
    caption(fonts.title, 13, "PLAYER 1", textCx - 70, 168, p1);
    caption(fonts.title, 13, "PLAYER 2", textCx + 70, 168, p2);
    caption(fonts.text, 14, "left half full, right half waiting:", textCx, 187, rgb8(160, 190, 215));
    caption(fonts.text, 14, "no clear yet", textCx, 204, rgb8(160, 190, 215));
    // Arrow from the clearing row to its label.
    softLine(img, static_cast<float>(wellX + wellW + 8), rowY, static_cast<float>(textX + 40), rowY, 2.0f,
             premul(rgb8(255, 220, 90), 0.9f));
    softLine(img, static_cast<float>(textX + 40), rowY, static_cast<float>(textX + 32), rowY - 5, 2.0f,
             premul(rgb8(255, 220, 90), 0.9f));
    softLine(img, static_cast<float>(textX + 40), rowY, static_cast<float>(textX + 32), rowY + 5, 2.0f,
             premul(rgb8(255, 220, 90), 0.9f));
    caption(fonts.title, 14, "CLEAR!", textX + 90, static_cast<int>(rowY) - 10, rgb8(255, 220, 90));
    caption(fonts.title, 12, "TEAM SCORE", textCx + 80, static_cast<int>(rowY) - 8, rgb8(120, 220, 255));
    return img;
}

// ---------------------------------------------------------------------------------------------
// Studio logo for the about panel

Image makeHalvixLogo(const Fonts& fonts)
{
    const int W = 416, H = 160;
    Image img(W, H);
    // Hexagon emblem split into two halves with a glowing seam.
    const float cx = 78, cy = 80, R = 58;
    Rgb left = rgb8(0, 220, 255), right = rgb8(230, 80, 255);
    Image light(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 160; ++x) {
            float px = x + 0.5f - cx, py = y + 0.5f - cy;
            // Hexagon distance (pointy top).
            float ax = std::fabs(px), ay = std::fabs(py);
            // R is the distance from the centre to a side, not to a corner. The flat sides at top
            // and bottom lie at y 22 and 138, and the corners point left and right, at about x 11
            // and 145.
            float d = std::max(ax * 0.8660254f + ay * 0.5f, ay) - R;
            float c = coverage(d);
            if (c <= 0)
                continue;
            bool isLeft = px < 0;
            Rgb base = isLeft ? left : right;
            float v = (py + R) / (2 * R);
            Rgb col = mix(mix(base, white(), 0.35f), base * 0.45f, v);
            float inner = std::max(ax * 0.8660254f + ay * 0.5f, ay);
            // A pale inner ring 12 pixels inside the edge, following the hexagon because it uses
            // the same distance.
            float ring = std::exp(-std::pow((inner - (R - 12)) / 2.0f, 2.0f));
            col = col + white() * (ring * 0.35f);
            float seam = std::exp(-px * px / 3.0f);
            col = mix(col, rgb8(10, 10, 30), smoothstep(4.0f, 1.0f, std::fabs(px)) * 0.9f);
            img.over(x, y, premul(toneMap(col), c));
            // The seam is collected apart and added on top at the end. Put into img, it would be
            // blurred into the glow as well.
            light.add(x, y, mix(left, right, 0.5f) * (seam * c * 0.8f), 1.0f);
        }
    Image glow = img;
    blur(glow, 16);
    Image out(W, H);
    out.composite(glow, 0, 0, 0.6f);
    out.composite(img, 0, 0);
    out.composite(light, 0, 0);
    // fittedText returns the whole box, so the fixed offsets below hold whatever size the
    // lettering takes.
    Image word = fittedText(fonts.title, "HALVIX", 230, 70);
    Image sub = fittedText(fonts.text, "I N T E R A C T I V E", 210, 24);
    for (int y = 0; y < word.height(); ++y)
        for (int x = 0; x < word.width(); ++x) {
            float a = word.at(x, y).a;
            if (a <= 0)
                continue;
            float v = static_cast<float>(y) / word.height();
            // White in the upper 30 percent, turning into the emblem's left-to-right colours
            // further down.
            Rgb c = mix(white(), mix(left, right, static_cast<float>(x) / word.width()), smoothstep(0.3f, 0.9f, v));
            out.over(x + 160, y + 36, premul(c, a));
        }
    Image subT = tinted(sub, rgb8(150, 190, 230), 1.0f);
    out.composite(subT, 170, 108);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Contact sheet

Image makeContactSheet(const std::vector<Named>& images, const Fonts& fonts)
{
    const int cellW = 300, cellH = 220, cols = 6;
    // Rounds up, so 7 images need 2 rows. An empty list gives 0, and the next line still makes a
    // sheet one row high.
    int rows = static_cast<int>((images.size() + cols - 1) / cols);
    Image sheet(cols * cellW, std::max(1, rows) * cellH);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            bool check = ((x / 10) + (y / 10)) % 2 == 0;
            sheet.at(x, y) = premul(check ? rgb8(34, 34, 40) : rgb8(24, 24, 30), 1.0f);
        }
    for (size_t i = 0; i < images.size(); ++i) {
        // The pointer has to refer to an image with a width and height above zero, since both are
        // divisors below.
        const Image& im = *images[i].image;
        int cx = static_cast<int>(i % cols) * cellW, cy = static_cast<int>(i / cols) * cellH;
        // Fits the image into 280 x 176, which leaves 10 pixels at each side and room for the
        // name. A 630 x 90 atlas shrinks by 0.44 to about 280 x 40; smaller pictures are not
        // enlarged.
        float s = std::min(static_cast<float>(cellW - 20) / im.width(), static_cast<float>(cellH - 44) / im.height());
        s = std::min(s, 1.0f);
        // Very long, thin images could truncate to zero in one direction, so at least one pixel is
        // kept.
        int tw = std::max(1, static_cast<int>(im.width() * s)), th = std::max(1, static_cast<int>(im.height() * s));
        Image thumb = im.resized(tw, th);
        sheet.composite(thumb, cx + (cellW - tw) / 2, cy + 10 + (cellH - 44 - th) / 2);
        Image label = renderText(fonts.text, 13, images[i].name);
        if (label.width() > 0)
            sheet.composite(tinted(label, rgb8(220, 220, 230), 1.0f), cx + (cellW - label.width()) / 2,
                            cy + cellH - 28);
    }
    return sheet;
}

} // namespace assetgen
