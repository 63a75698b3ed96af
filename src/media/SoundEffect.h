#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One decoded sound effect or voice line. A WAV file keeps its own channel count and rate
// (converted to the device format only when played); an MP3 is decoded to stereo 44,100 Hz.
class SoundEffect
{
public:
    // Loads by the file's extension: "wav" through SDL, "mp3" through the decoder.
    bool load(const std::string& path);
    bool loadMp3(const std::string& path);

    std::vector<int16_t> pcmData;
    int channels = 2;
    int sampleRate = 44100;
    bool loaded = false;
    float volume = 1.0f;

private:
    bool loadWav(const std::string& path);
};
