/*
 * Levels and fades stereo sound and converts it to and from 16-bit PCM WAV. Writing builds the
 * whole file in memory, header first, then dithered interleaved samples. Reading loads the whole
 * file, walks its chunks until the data chunk and averages the channels to mono.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "Noise.h"

namespace assetgen {

// Both channels share one gain, which preserves the stereo balance. Quiet sound is raised as well:
// a peak of 0.5 with target 0.89 gives a gain of 1.78. Near-silence is left alone, as the division
// would blow it up.
void normalise(Stereo& s, float peak)
{
    float m = 0;
    for (size_t i = 0; i < s.frames(); ++i)
        m = std::max({m, std::fabs(s.l[i]), std::fabs(s.r[i])});
    if (m < 1e-9f)
        return;
    float k = peak / m;
    for (size_t i = 0; i < s.frames(); ++i) {
        s.l[i] *= k;
        s.r[i] *= k;
    }
}

// Half-cosine ramps that reach zero at the first and last sample. Lengths are capped at the clip,
// where the two ramps may overlap and multiply. A length of zero skips its loop and so its
// division.
void fadeEdges(Stereo& s, float inMs, float outMs)
{
    size_t n = s.frames();
    size_t fin = std::min(n, static_cast<size_t>(inMs * kSampleRate / 1000.0f));
    size_t fout = std::min(n, static_cast<size_t>(outMs * kSampleRate / 1000.0f));
    for (size_t i = 0; i < fin; ++i) {
        float g = 0.5f - 0.5f * std::cos(3.14159265f * static_cast<float>(i) / static_cast<float>(fin));
        s.l[i] *= g;
        s.r[i] *= g;
    }
    for (size_t i = 0; i < fout; ++i) {
        float g = 0.5f - 0.5f * std::cos(3.14159265f * static_cast<float>(i) / static_cast<float>(fout));
        s.l[n - 1 - i] *= g;
        s.r[n - 1 - i] *= g;
    }
}

namespace {

// Low byte first, as WAV requires, whatever the byte order of the host: 0x1234 is stored as 34 12.
void put16(std::string& b, uint16_t v)
{
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& b, uint32_t v)
{
    put16(b, static_cast<uint16_t>(v & 0xFFFF));
    put16(b, static_cast<uint16_t>(v >> 16));
}

} // namespace

bool writeWav(const std::string& path, const Stereo& s, uint32_t ditherSeed)
{
    const uint32_t frames = static_cast<uint32_t>(s.frames());
    // Two channels of two bytes make four bytes per frame.
    const uint32_t dataBytes = frames * 4;
    std::string b;
    b.reserve(44 + dataBytes);
    b += "RIFF";
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
    put32(b, 36 + dataBytes);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 2);
    put32(b, kSampleRate);
    put32(b, kSampleRate * 4);
    put16(b, 4);
    put16(b, 16);
    b += "data";
    put32(b, dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            float v = ch == 0 ? s.l[i] : s.r[i];
            // Hashing frame and channel gives the two sides separate noise and keeps the file
            // reproducible for a given seed.
            uint32_t h = hash3(static_cast<int>(i), ch, 7, ditherSeed);
            // The sum of two uniform values shifted to -1..1 has a triangular distribution, which
            // decouples the rounding error from the signal.
            float tpdf = (static_cast<float>(h & 0xFFFF) + static_cast<float>(h >> 16)) / 65535.0f - 1.0f;
            // Scaling by 32766 leaves one step of headroom for the dither.
            long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32766.0f + tpdf);
            put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(q, -32767L, 32767L))));
        }
    }
    std::ofstream f(path, std::ios::binary);
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(f);
}

bool readWavMono(const std::string& path, std::vector<float>& out, int& rate)
{
    std::ifstream f(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t o) {
        return static_cast<uint16_t>(static_cast<uint8_t>(data[o]) | (static_cast<uint8_t>(data[o + 1]) << 8));
    };
    auto u32 = [&](size_t o) { return static_cast<uint32_t>(u16(o)) | (static_cast<uint32_t>(u16(o + 2)) << 16); };
    // An unreadable file yields an empty string and fails here, before any offset is touched.
    if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0)
        return false;
    int channels = 0, bits = 0;
    size_t pos = 12;
    out.clear();
    while (pos + 8 <= data.size()) {
        std::string id = data.substr(pos, 4);
        size_t len = u32(pos + 4);
        size_t body = pos + 8;
        // espeak-ng writes a placeholder size when its output is not seekable; take the rest.
        if (len == 0 || len == 0xFFFFFFFFU || body + len > data.size())
            len = data.size() - body;
        // len has already been cut to the bytes present, so 16 guarantees that the fields read
        // below exist.
        if (id == "fmt " && len >= 16) {
            if (u16(body) != 1)
                return false;
            channels = u16(body + 2);
            rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data") {
            // bits is still 0 if no format chunk came first, so such a file is rejected too.
            if (bits != 16 || channels < 1)
                return false;
            // Integer division drops an incomplete last frame.
            size_t frames = len / (2 * static_cast<size_t>(channels));
            out.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += static_cast<int16_t>(
                               u16(body + (i * static_cast<size_t>(channels) + static_cast<size_t>(c)) * 2)) /
                           32768.0f;
                out[i] = sum / static_cast<float>(channels);
            }
            return !out.empty();
        }
        // Chunks are padded to even length: a 5-byte body advances by 6.
        pos = body + len + (len & 1);
    }
    return false;
}

} // namespace assetgen
