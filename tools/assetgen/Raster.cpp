/*
 * Draws, filters, scales and saves images of float pixels whose colour is already multiplied by
 * alpha. That form lets compositing, blurring and resizing treat all four channels alike; writePng
 * divides the alpha out again when it keeps the channel. Pixel centres lie at half coordinates, so
 * the drawing and sampling code adds or subtracts 0.5. Both writers round through quantise with
 * noise from hash3, so the bytes they store depend on the image, the options and the dither seed,
 * not on timing or order.
 */
#include "Raster.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include <SDL.h>
#include <SDL_ttf.h>
#include <jpeglib.h>
#include <png.h>

#include "Noise.h"

namespace assetgen {

// Opacity scales the colour along with alpha because the colour is premultiplied; scaling alpha
// alone would leave it too bright.
void Image::composite(const Image& src, int ox, int oy, float opacity)
{
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x) {
            Rgba s = src.at(x, y);
            over(ox + x, oy + y, {s.r * opacity, s.g * opacity, s.b * opacity, s.a * opacity});
        }
    }
}

// Bilinear lookup in pixel units: x = 1.25 becomes 0.75 after the half-pixel shift and mixes a
// quarter of pixel 0 with three quarters of pixel 1. Positions outside take the nearest edge
// pixel. The image must not be empty, or the clamp limits cross.
Rgba Image::sample(float x, float y) const
{
    x = std::clamp(x - 0.5f, 0.0f, static_cast<float>(w - 1));
    y = std::clamp(y - 0.5f, 0.0f, static_cast<float>(h - 1));
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    float fx = x - x0, fy = y - y0;
    auto l = [](const Rgba& a, const Rgba& b, float t) {
        return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    };
    return l(l(at(x0, y0), at(x1, y0), fx), l(at(x0, y1), at(x1, y1), fx), fy);
}

// Interpolates when neither axis shrinks; if either does, it averages source pixels, since
// interpolation would skip some of them and alias.
Image Image::resized(int nw, int nh) const
{
    Image out(nw, nh);
    float sx = static_cast<float>(w) / nw, sy = static_cast<float>(h) / nh;
    for (int y = 0; y < nh; ++y) {
        for (int x = 0; x < nw; ++x) {
            if (sx <= 1.0f && sy <= 1.0f) {
                out.at(x, y) = sample((x + 0.5f) * sx, (y + 0.5f) * sy);
                continue;
            }
            // Box filter over the source footprint.
            int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
            // Footprints end on whole pixels: shrinking 10 to 4 gives a step of 2.5 and the ranges
            // 0-1, 2-4, 5-6 and 7-9. The max keeps at least one pixel when this axis is being
            // enlarged.
            int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
            Rgba acc;
            int n = 0;
            // The min guards the far edge, where float rounding could carry the footprint past the
            // last pixel.
            for (int yy = y0; yy < std::min(y1, h); ++yy) {
                for (int xx = x0; xx < std::min(x1, w); ++xx) {
                    const Rgba& p = at(xx, yy);
                    acc.r += p.r;
                    acc.g += p.g;
                    acc.b += p.b;
                    acc.a += p.a;
                    ++n;
                }
            }
            float k = n ? 1.0f / n : 0.0f;
            out.at(x, y) = {acc.r * k, acc.g * k, acc.b * k, acc.a * k};
        }
    }
    return out;
}

// The rectangle may reach outside the source, even with negative cx or cy; such pixels are not
// written and stay as the new image was created.
Image Image::cropped(int cx, int cy, int cw, int ch) const
{
    Image out(cw, ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            if (cx + x >= 0 && cy + y >= 0 && cx + x < w && cy + y < h)
                out.at(x, y) = at(cx + x, cy + y);
    return out;
}

namespace {

// Moving average over 2r + 1 pixels, with the end pixels repeated beyond the borders. A running
// sum makes the cost per pixel independent of r.
void boxPass(std::vector<Rgba>& line, std::vector<Rgba>& tmp, int r)
{
    int n = static_cast<int>(line.size());
    if (n == 0 || r <= 0)
        return;
    // The sum still needs the original values after line has been overwritten, so it reads from
    // this copy.
    tmp.assign(line.begin(), line.end());
    float k = 1.0f / (2 * r + 1);
    Rgba acc;
    for (int i = -r; i <= r; ++i) {
        const Rgba& p = tmp[std::clamp(i, 0, n - 1)];
        acc.r += p.r;
        acc.g += p.g;
        acc.b += p.b;
        acc.a += p.a;
    }
    // With r = 1 and the values 3, 6, 9 the sum starts at 3 + 3 + 6 = 12 and gives 4; adding 9 and
    // dropping 3 gives 18 and 6, then 24 and 8.
    for (int i = 0; i < n; ++i) {
        line[i] = {acc.r * k, acc.g * k, acc.b * k, acc.a * k};
        const Rgba& add = tmp[std::min(i + r + 1, n - 1)];
        const Rgba& sub = tmp[std::max(i - r, 0)];
        acc.r += add.r - sub.r;
        acc.g += add.g - sub.g;
        acc.b += add.b - sub.b;
        acc.a += add.a - sub.a;
    }
}

} // namespace

// Three box passes per axis come close to a Gaussian, and rows and columns can be done separately.
// A radius of 10 gives r = 6 and a standard deviation of about 6.5 pixels. r is at least 1, so
// even a radius of 0 softens the image.
void blur(Image& img, float radius)
{
    int r = std::max(1, static_cast<int>(std::lround(radius / 1.7f)));
    std::vector<Rgba> line, tmp;
    for (int y = 0; y < img.height(); ++y) {
        line.assign(img.pixels().begin() + static_cast<long>(y) * img.width(),
                    img.pixels().begin() + static_cast<long>(y + 1) * img.width());
        for (int pass = 0; pass < 3; ++pass)
            boxPass(line, tmp, r);
        std::copy(line.begin(), line.end(), img.pixels().begin() + static_cast<long>(y) * img.width());
    }
    // Columns read the result of the row passes, so this loop must come second. Each column is
    // copied to a contiguous line for boxPass.
    for (int x = 0; x < img.width(); ++x) {
        line.resize(img.height());
        for (int y = 0; y < img.height(); ++y)
            line[y] = img.at(x, y);
        for (int pass = 0; pass < 3; ++pass)
            boxPass(line, tmp, r);
        for (int y = 0; y < img.height(); ++y)
            img.at(x, y) = line[y];
    }
}

// Adds light with a Gaussian falloff: full intensity at the centre and about 22% at radius. radius
// must not be 0, as it is divided by.
void glowDot(Image& img, float cx, float cy, float radius, Rgb colour, float intensity)
{
    int ext = static_cast<int>(std::ceil(radius * 3.0f));
    // Clipping to the image leaves the loops empty when the dot lies wholly outside.
    int x0 = std::max(0, static_cast<int>(cx) - ext), x1 = std::min(img.width() - 1, static_cast<int>(cx) + ext);
    int y0 = std::max(0, static_cast<int>(cy) - ext), y1 = std::min(img.height() - 1, static_cast<int>(cy) + ext);
    float inv = 1.0f / (radius * radius);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float d2 = (dx * dx + dy * dy) * inv;
            // At three radii the factor is about 0.000001, so cutting off here leaves no visible
            // edge and skips the box corners.
            if (d2 > 9.0f)
                continue;
            float k = intensity * std::exp(-d2 * 1.5f);
            img.add(x, y, colour * k);
        }
    }
}

// Colours the pixels by their distance to the segment; colour must be premultiplied, as all four
// channels are scaled by the coverage.
void softLine(Image& img, float x0, float y0, float x1, float y1, float width, Rgba colour)
{
    int minX = std::max(0, static_cast<int>(std::min(x0, x1) - width - 2));
    int maxX = std::min(img.width() - 1, static_cast<int>(std::max(x0, x1) + width + 2));
    int minY = std::max(0, static_cast<int>(std::min(y0, y1) - width - 2));
    int maxY = std::min(img.height() - 1, static_cast<int>(std::max(y0, y1) + width + 2));
    // The floor on len2 avoids dividing by zero when both ends coincide; t is then 0 and the line
    // becomes a round dot.
    float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // Position of the nearest point along the segment. Clamping rounds the ends: for a
            // line from (0,0) to (10,0), a pixel at (13,4) is measured from (10,0), a distance of
            // 5.
            float t = std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f);
            float ex = px - dx * t, ey = py - dy * t;
            // The argument is the signed distance to the stroke's edge, negative inside.
            float c = coverage(std::sqrt(ex * ex + ey * ey) - width * 0.5f);
            if (c > 0)
                img.over(x, y, {colour.r * c, colour.g * c, colour.b * c, colour.a * c});
        }
    }
}

Rgb toneMap(Rgb c)
{
    // Values up to 0.8 pass unchanged; brighter ones bend towards 1 without reaching a hard clip,
    // so 1.0 becomes about 0.926. The factors 0.2 and 5 multiply to a slope of 1, which joins the
    // two parts smoothly.
    auto f = [](float v) { return v <= 0.8f ? v : 0.8f + 0.2f * (1.0f - std::exp(-(v - 0.8f) * 5.0f)); };
    return {f(c.r), f(c.g), f(c.b)};
}

namespace {

// Quantise with a tiny deterministic noise so smooth gradients do not band.
inline uint8_t quantise(float v, uint32_t h)
{
    // The noise spans half a level either way, so a level of 100.25 becomes 100 in about three
    // quarters of the pixels and 101 in the rest, keeping the average.
    float d = (static_cast<float>(h & 0xFFFFU) / 65535.0f - 0.5f);
    // v is never negative here, so truncating v + 0.5 rounds.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(v * 255.0f + d + 0.5f), 0, 255));
}

struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

// Without alpha the premultiplied colour is stored as it is, which looks like the image laid over
// black. A failure after opening can leave a partial file behind.
bool writePng(const std::string& path, const Image& img, bool withAlpha, uint32_t ditherSeed)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Frees the libpng structures on every return from here on. It holds references because the
    // destroy call takes the addresses of both pointers, and info may be null.
    struct PngGuard
    {
        png_structp& p;
        png_infop& i;
        ~PngGuard() { png_destroy_write_struct(&p, &i); }
    } guard{png, info};
    // libpng reports errors by jumping back to this point, so the jump target must be set before
    // the calls that write.
    if (!info || setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file.get());
    png_set_compression_level(png, 6);
    int channels = withAlpha ? 4 : 3;
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width()), static_cast<png_uint_32>(img.height()), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(img.width()) * channels);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            Rgba p = img.at(x, y);
            float a = clamp01(p.a);
            // PNG stores colour not multiplied by alpha: 0.3 at alpha 0.5 becomes 0.6, stored near
            // 153. The threshold avoids dividing by zero.
            float inv = a > 1e-6f ? 1.0f / a : 0.0f;
            uint32_t h = hash3(x, y, 0, ditherSeed);
            uint8_t* o = &row[static_cast<size_t>(x) * channels];
            if (withAlpha) {
                // The shifts take different bits of one hash, so the channels do not all round the
                // same way.
                o[0] = quantise(clamp01(p.r * inv), h);
                o[1] = quantise(clamp01(p.g * inv), h >> 5);
                o[2] = quantise(clamp01(p.b * inv), h >> 10);
                o[3] = quantise(a, h >> 15);
                // Colour under zero alpha cannot be seen; making it uniform helps compression.
                if (o[3] == 0)
                    o[0] = o[1] = o[2] = 0;
            } else {
                o[0] = quantise(clamp01(p.r), h);
                o[1] = quantise(clamp01(p.g), h >> 5);
                o[2] = quantise(clamp01(p.b), h >> 10);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

// Alpha is ignored, so transparent areas darken towards black. quality uses libjpeg's 0 to 100
// scale.
bool writeJpeg(const std::string& path, const Image& img, int quality, uint32_t ditherSeed)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error handler must be in place before jpeg_create_compress, which can already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = static_cast<JDIMENSION>(img.width());
    cinfo.image_height = static_cast<JDIMENSION>(img.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that comes first; quality and sampling follow
    // because this call would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    // Full-resolution chroma: nebula edges and coloured stars smear with 4:2:0.
    cinfo.comp_info[0].h_samp_factor = 1;
    // Only component 0, the luma, needs changing: the defaults give it 2x2 and both chroma
    // components 1x1, so equal factors turn subsampling off.
    cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(img.width()) * 3);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            Rgba p = img.at(x, y);
            // The 1 selects another hash slice than writePng uses, so one seed gives the two
            // formats different noise.
            uint32_t h = hash3(x, y, 1, ditherSeed);
            row[static_cast<size_t>(x) * 3 + 0] = quantise(clamp01(p.r), h);
            row[static_cast<size_t>(x) * 3 + 1] = quantise(clamp01(p.g), h >> 5);
            row[static_cast<size_t>(x) * 3 + 2] = quantise(clamp01(p.b), h >> 10);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Returns white text with its coverage in all four channels, which is premultiplied white, so
// scaling the channels tints it. Any failure gives an empty image, so callers need to allow for
// one. SDL_ttf must already be initialised.
Image renderText(const std::string& fontPath, int pointSize, const std::string& text)
{
    struct FontCloser
    {
        void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
    };
    struct SurfaceFree
    {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    // FreeType's library object is shared by all fonts and is not safe to use from two threads.
    static std::mutex ttfMutex;
    // Declared before font, so it is released last and the font is also closed under the lock.
    std::lock_guard<std::mutex> lock(ttfMutex);
    std::unique_ptr<TTF_Font, FontCloser> font(TTF_OpenFont(fontPath.c_str(), pointSize));
    if (!font) {
        std::fprintf(stderr, "[assetgen] cannot open font %s: %s\n", fontPath.c_str(), TTF_GetError());
        return {};
    }
    TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
    std::unique_ptr<SDL_Surface, SurfaceFree> rendered(
        TTF_RenderUTF8_Blended(font.get(), text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!rendered)
        return {};
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which is why the loop can
    // read alpha at offset 3.
    std::unique_ptr<SDL_Surface, SurfaceFree> surf(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!surf)
        return {};
    Image out(surf->w, surf->h);
    for (int y = 0; y < surf->h; ++y) {
        // Rows are stepped by pitch because SDL may pad them beyond four bytes per pixel.
        const uint8_t* row = static_cast<const uint8_t*>(surf->pixels) + static_cast<ptrdiff_t>(y) * surf->pitch;
        for (int x = 0; x < surf->w; ++x) {
            float a = row[x * 4 + 3] / 255.0f;
            out.at(x, y) = {a, a, a, a};
        }
    }
    return out;
}

} // namespace assetgen
