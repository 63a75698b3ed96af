#pragma once

// Two frames held against each other as a player would see them: the mean grey-level difference
// per channel, the overall bias, how far the second lies shifted from the first (in pixels), and
// the share of pixels further than one grey level from any value half a pixel around them. For
// tests of drawing that must keep the picture while it changes how it is made.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include <SDL_stdinc.h>

namespace graphics_test {

struct Difference
{
    std::array<double, 3> meanAbs{};  // per channel, in grey levels
    std::array<double, 3> meanBias{}; // after minus before
    double shiftX = 0.0;              // where the after frame matches best, in pixels
    double shiftY = 0.0;
    double outside = 0.0; // the share of pixels further than one grey level from what half a pixel allows
};

inline std::array<int, 3> channels(Uint32 rgba)
{
    return {int(rgba >> 24), int((rgba >> 16) & 0xff), int((rgba >> 8) & 0xff)};
}

// How far `after` lies from `before`, in pixels along x and y: the least-squares shift of the
// first-order expansion after(p) = before(p - shift) + bias, over the pixels inside a margin.
inline std::array<double, 2> estimateShift(const std::vector<Uint32>& before, const std::vector<Uint32>& after, int w,
                                           int h, const std::array<double, 3>& bias)
{
    // Normal equations of the 2 x 2 system in (sx, sy).
    double gxx = 0.0;
    double gxy = 0.0;
    double gyy = 0.0;
    double gxd = 0.0;
    double gyd = 0.0;
    const auto at = [w](const std::vector<Uint32>& frame, int x, int y) {
        return channels(frame[static_cast<std::size_t>(y * w + x)]);
    };
    for (int y = 3; y < h - 3; ++y) {
        for (int x = 3; x < w - 3; ++x) {
            const auto b = at(before, x, y);
            const auto a = at(after, x, y);
            const auto left = at(before, x - 1, y);
            const auto right = at(before, x + 1, y);
            const auto up = at(before, x, y - 1);
            const auto down = at(before, x, y + 1);
            for (std::size_t c = 0; c < 3; ++c) {
                const double gx = (right[c] - left[c]) / 2.0;
                const double gy = (down[c] - up[c]) / 2.0;
                const double diff = a[c] - b[c] - bias[c];
                gxx += gx * gx;
                gxy += gx * gy;
                gyy += gy * gy;
                gxd += gx * diff;
                gyd += gy * diff;
            }
        }
    }
    const double det = gxx * gyy - gxy * gxy;
    if (det <= 0.0) {
        return {0.0, 0.0};
    }
    // diff = -(gx sx + gy sy)
    return {-(gyy * gxd - gxy * gyd) / det, -(gxx * gyd - gxy * gxd) / det};
}

inline Difference compare(const std::vector<Uint32>& before, const std::vector<Uint32>& after, int w, int h)
{
    Difference d;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto b = channels(before[i]);
        const auto a = channels(after[i]);
        for (std::size_t c = 0; c < 3; ++c) {
            d.meanAbs[c] += std::abs(a[c] - b[c]);
            d.meanBias[c] += a[c] - b[c];
        }
    }
    for (std::size_t c = 0; c < 3; ++c) {
        d.meanAbs[c] /= static_cast<double>(before.size());
        d.meanBias[c] /= static_cast<double>(before.size());
    }
    // A pixel may take any value between the ones the direct frame has at it and half a pixel
    // away in each direction, give or take one grey level.
    long outside = 0;
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const auto at = [&](int px, int py) { return channels(before[static_cast<std::size_t>(py * w + px)]); };
            const auto b = at(x, y);
            const auto a = channels(after[static_cast<std::size_t>(y * w + x)]);
            const std::array<std::array<int, 3>, 4> near = {at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1)};
            bool off = false;
            for (std::size_t c = 0; c < 3 && !off; ++c) {
                double lo = b[c];
                double hi = b[c];
                for (const auto& n : near) {
                    lo = std::min(lo, (b[c] + n[c]) / 2.0);
                    hi = std::max(hi, (b[c] + n[c]) / 2.0);
                }
                off = a[c] < lo - 1.0 || a[c] > hi + 1.0;
            }
            outside += off;
        }
    }
    d.outside = static_cast<double>(outside) / static_cast<double>((w - 2) * (h - 2));
    const auto shift = estimateShift(before, after, w, h, d.meanBias);
    d.shiftX = shift[0];
    d.shiftY = shift[1];
    return d;
}

} // namespace graphics_test
