#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Test inputs made on the spot: MP3s through the ffmpeg tool, WAVs written by hand.
namespace media_test {

inline bool haveFfmpeg()
{
    return std::system("ffmpeg -hide_banner -version >/dev/null 2>&1") == 0;
}

// Encodes an aevalsrc expression ("expr|expr" for stereo) to an MP3 file.
inline bool makeMp3(const std::string& path, const std::string& expression, int sampleRate, double seconds)
{
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i 'aevalsrc=" + expression +
                                ":s=" + std::to_string(sampleRate) + ":d=" + std::to_string(seconds) +
                                "' -c:a libmp3lame -b:a 128k -id3v2_version 0 -write_xing 0 '" + path + "' </dev/null";
    return std::system(command.c_str()) == 0;
}

// Runs the ffmpeg tool with the given arguments (inputs, codecs, output), quietly and without stdin.
inline bool runFfmpeg(const std::string& arguments)
{
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " </dev/null";
    return std::system(command.c_str()) == 0;
}

// A silent H.264 clip of one colour (0xRRGGBB), no B-frames, so every frame leaves the decoder
// as soon as its packet is in.
inline bool makeColourClip(const std::string& path, const std::string& colour, int width, int height, int fps,
                           int frames)
{
    return runFfmpeg("-f lavfi -i color=c=" + colour + ":size=" + std::to_string(width) + "x" + std::to_string(height) +
                     ":rate=" + std::to_string(fps) + " -frames:v " + std::to_string(frames) +
                     " -c:v libx264 -bf 0 -pix_fmt yuv420p '" + path + "'");
}

inline std::vector<char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void writeText(const std::string& path, const std::string& text)
{
    writeFile(path, std::vector<char>(text.begin(), text.end()));
}

// A PCM WAV file: bitsPerSample 8 (unsigned) or 16 (signed); samples given as 16-bit values.
inline void writeWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate,
                     int bitsPerSample = 16)
{
    const uint32_t bytesPerSample = static_cast<uint32_t>(bitsPerSample / 8);
    const uint32_t dataSize = static_cast<uint32_t>(samples.size()) * bytesPerSample;
    std::vector<char> bytes;
    auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    auto tag = [&bytes](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    tag("RIFF");
    put(36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(static_cast<uint32_t>(channels), 2);
    put(static_cast<uint32_t>(sampleRate), 4);
    put(static_cast<uint32_t>(sampleRate * channels) * bytesPerSample, 4);
    put(static_cast<uint32_t>(channels) * bytesPerSample, 2);
    put(static_cast<uint32_t>(bitsPerSample), 2);
    tag("data");
    put(dataSize, 4);
    for (int16_t sample : samples) {
        if (bitsPerSample == 8) {
            put(static_cast<uint32_t>((sample >> 8) + 128), 1);
        } else {
            put(static_cast<uint16_t>(sample), 2);
        }
    }
    writeFile(path, bytes);
}

} // namespace media_test
