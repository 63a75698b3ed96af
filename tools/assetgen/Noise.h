/*
 * Turns integer hashes into repeatable noise and random numbers. The noise functions keep no
 * state: hash3 picks a gradient for each lattice corner, perlin and perlin3 blend the corner
 * values, and fbm, fbm3 and ridged add up several octaves of that. The same coordinates and seed
 * therefore give the same value whatever the call order. Rng is the opposite: each draw advances
 * its state, so adding or reordering draws changes what follows.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

// Each step can be undone, so two different inputs never collide; 0 maps to 0.
inline uint32_t hash32(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Negative coordinates wrap to large unsigned values, which is well defined, so the lattice
// continues across zero.
inline uint32_t hash3(int x, int y, int z, uint32_t seed)
{
    return hash32(static_cast<uint32_t>(x) * 0x8da6b343U ^ static_cast<uint32_t>(y) * 0xd8163841U ^
                  static_cast<uint32_t>(z) * 0xcb1ab31fU ^ seed * 0x9e3779b9U);
}

// Small deterministic generator (splitmix64); every asset takes its own seed.
class Rng
{
public:
    explicit Rng(uint64_t seed) : s(seed * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL) {}
    uint64_t next()
    {
        uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Keeps the top 24 bits, as many as a float holds exactly, so the largest result is
    // 16777215/16777216 and 1 is never returned.
    float uniform() { return static_cast<float>(next() >> 40) / 16777216.0f; }
    float range(float a, float b) { return a + (b - a) * uniform(); }
    // Gives 0 to n - 1; n must be positive, since n = 0 would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // Box-Muller transform giving mean 0 and deviation 1. It uses up two draws and returns one
    // value.
    float gauss()
    {
        // The floor on u1 avoids log(0) and limits results to about 5.7 either way.
        float u1 = std::max(uniform(), 1e-7f), u2 = uniform();
        return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
    }

private:
    uint64_t s;
};

namespace detail {
// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so neighbouring cells join
// without creases.
inline float fade(float t)
{
    return t * t * t * (t * (t * 6 - 15) + 10);
}
// The axis directions carry 1.4142 to match the length of the diagonals.
inline float grad2(uint32_t h, float x, float y)
{
    // Eight unit-ish gradient directions.
    switch (h & 7U) {
    case 0:
        return x + y;
    case 1:
        return x - y;
    case 2:
        return -x + y;
    case 3:
        return -x - y;
    case 4:
        return 1.4142f * x;
    case 5:
        return -1.4142f * x;
    case 6:
        return 1.4142f * y;
    default:
        return -1.4142f * y;
    }
}
inline float grad3(uint32_t h, float x, float y, float z)
{
    switch (h % 12U) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x + z;
    case 5:
        return -x + z;
    case 6:
        return x - z;
    case 7:
        return -x - z;
    case 8:
        return y + z;
    case 9:
        return -y + z;
    case 10:
        return y - z;
    default:
        return -y - z;
    }
}
} // namespace detail

// Gradient noise, roughly -1..1.
inline float perlin(float x, float y, uint32_t seed)
{
    // floor, not a plain cast, keeps negative input right: x = -0.25 falls in cell -1 with fx =
    // 0.75, where a cast would pick cell 0.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    float u = detail::fade(fx), v = detail::fade(fy);
    float n00 = detail::grad2(hash3(ix, iy, 0, seed), fx, fy);
    float n10 = detail::grad2(hash3(ix + 1, iy, 0, seed), fx - 1, fy);
    float n01 = detail::grad2(hash3(ix, iy + 1, 0, seed), fx, fy - 1);
    float n11 = detail::grad2(hash3(ix + 1, iy + 1, 0, seed), fx - 1, fy - 1);
    float a = n00 + (n10 - n00) * u, b = n01 + (n11 - n01) * u;
    return (a + (b - a) * v) * 0.7f;
}

inline float perlin3(float x, float y, float z, uint32_t seed)
{
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y)),
        iz = static_cast<int>(std::floor(z));
    float fx = x - ix, fy = y - iy, fz = z - iz;
    float u = detail::fade(fx), v = detail::fade(fy), w = detail::fade(fz);
    // Value of one cell corner: its hashed gradient dotted with the offset from that corner to the
    // point.
    auto g = [&](int dx, int dy, int dz) {
        return detail::grad3(hash3(ix + dx, iy + dy, iz + dz, seed), fx - dx, fy - dy, fz - dz);
    };
    float x00 = g(0, 0, 0) + (g(1, 0, 0) - g(0, 0, 0)) * u;
    float x10 = g(0, 1, 0) + (g(1, 1, 0) - g(0, 1, 0)) * u;
    float x01 = g(0, 0, 1) + (g(1, 0, 1) - g(0, 0, 1)) * u;
    float x11 = g(0, 1, 1) + (g(1, 1, 1) - g(0, 1, 1)) * u;
    float y0 = x00 + (x10 - x00) * v, y1 = x01 + (x11 - x01) * v;
    return (y0 + (y1 - y0) * w) * 0.9f;
}

// Dividing by norm keeps the range the same for any octave count: three octaves at gain 0.5 weigh
// 0.5, 0.25 and 0.125, and norm is 0.875. octaves must be at least 1, or this is 0/0.
inline float fbm(float x, float y, int octaves, uint32_t seed, float gain = 0.5f)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * perlin(x, y, seed + static_cast<uint32_t>(i) * 1013U);
        norm += amp;
        // Rotate each octave a little so lattice artefacts do not line up.
        float nx = x * 1.6f - y * 1.2f, ny = x * 1.2f + y * 1.6f;
        // The rotation also doubles the frequency, as (1.6, 1.2) has length 2. The shift moves the
        // origin off the lattice, where gradient noise is zero in every octave.
        x = nx + 3.1f;
        y = ny + 1.7f;
        amp *= gain;
    }
    return sum / norm;
}

inline float fbm3(float x, float y, float z, int octaves, uint32_t seed)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * perlin3(x, y, z, seed + static_cast<uint32_t>(i) * 7919U);
        norm += amp;
        // Slightly more than 2, so the lattices of successive octaves do not coincide away from
        // the origin.
        x *= 2.03f;
        y *= 2.03f;
        z *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Ridged noise, 0..1, sharp crests (dust lanes, cracks, filaments).
inline float ridged(float x, float y, int octaves, uint32_t seed)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Crests lie where the noise crosses zero: 0 gives n = 1, while 0.5 gives 0.3, which
        // squaring lowers to 0.09.
        float n = 1.0f - std::fabs(perlin(x, y, seed + static_cast<uint32_t>(i) * 331U) * 1.4f);
        sum += amp * n * n;
        norm += amp;
        float nx = x * 1.7f - y * 1.1f, ny = x * 1.1f + y * 1.7f;
        x = nx;
        y = ny;
        amp *= 0.5f;
    }
    return sum / norm;
}

} // namespace assetgen
