#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Premultiplied RGBA in 0..1 (sRGB-encoded values, as the game blends them).
struct Rgba
{
    float r = 0, g = 0, b = 0, a = 0;
};

struct Rgb
{
    float r = 0, g = 0, b = 0;
};

inline Rgb rgb8(int r, int g, int b)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}
inline Rgb mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb operator*(Rgb c, float k)
{
    return {c.r * k, c.g * k, c.b * k};
}
inline Rgb operator+(Rgb a, Rgb b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgba premul(Rgb c, float a)
{
    return {c.r * a, c.g * a, c.b * a, a};
}

inline float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}
inline float smoothstep(float e0, float e1, float x)
{
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

class Image
{
public:
    Image() = default;
    Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height) {}

    int width() const { return w; }
    int height() const { return h; }
    Rgba& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    const Rgba& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    std::vector<Rgba>& pixels() { return px; }
    const std::vector<Rgba>& pixels() const { return px; }

    void fill(Rgba c) { std::fill(px.begin(), px.end(), c); }
    // Porter-Duff "over" of a premultiplied colour.
    void over(int x, int y, Rgba c)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        Rgba& d = at(x, y);
        float k = 1 - c.a;
        d = {c.r + d.r * k, c.g + d.g * k, c.b + d.b * k, c.a + d.a * k};
    }
    // Light added on top (glows); alpha grows with the light so it shows on transparent ground.
    void add(int x, int y, Rgb c, float alphaGain = 1.0f)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        Rgba& d = at(x, y);
        d.r += c.r;
        d.g += c.g;
        d.b += c.b;
        d.a = std::min(1.0f, d.a + std::max({c.r, c.g, c.b}) * alphaGain);
    }
    void composite(const Image& src, int ox, int oy, float opacity = 1.0f);
    // Bilinear sample in pixel coordinates (clamped at the edges).
    Rgba sample(float x, float y) const;
    Image resized(int nw, int nh) const; // area-averaged downscale or bilinear upscale
    Image cropped(int x, int y, int cw, int ch) const;

private:
    int w = 0, h = 0;
    std::vector<Rgba> px;
};

// Separable Gaussian-like blur (three box passes) of all four channels.
void blur(Image& img, float radius);

// Soft light blobs and shapes.
void glowDot(Image& img, float cx, float cy, float radius, Rgb colour, float intensity);
void softLine(Image& img, float x0, float y0, float x1, float y1, float width, Rgba colour);

// Rounded-rectangle signed distance (negative inside), centred box of half size hx, hy.
inline float roundedBoxSdf(float px, float py, float hx, float hy, float r)
{
    float qx = std::fabs(px) - hx + r, qy = std::fabs(py) - hy + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
inline float coverage(float sdf)
{
    return clamp01(0.5f - sdf);
}

// Tone map for light beyond 1 (keeps hue, rolls off highlights).
Rgb toneMap(Rgb c);

bool writePng(const std::string& path, const Image& img, bool withAlpha, uint32_t ditherSeed);
bool writeJpeg(const std::string& path, const Image& img, int quality, uint32_t ditherSeed);

// Text rendered through SDL_ttf into an alpha mask (white, premultiplied). Empty image on failure.
Image renderText(const std::string& fontPath, int pointSize, const std::string& text);

} // namespace assetgen
