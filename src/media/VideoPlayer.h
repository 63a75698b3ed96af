#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "media/MediaHandles.h"

struct SDL_Renderer;
struct SDL_Texture;

// The time one frame of a stream is shown, from its average frame rate (numerator over
// denominator); a rate that is missing, not positive or at most 1 fps gives the default.
double videoFrameIntervalMs(int rateNumerator, int rateDenominator);

// Decodes the picture of a local video file one frame at a time into an RGBA buffer of the
// video's own size and copies each frame into a streaming texture. It keeps no clock: the caller
// paces the frames with the interval and the accumulator. No sound. Main thread only.
class VideoPlayer
{
public:
    static constexpr double kDefaultFrameIntervalMs = 33.333;

    VideoPlayer() = default;
    ~VideoPlayer() = default;
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Opens the file and its first video stream and decodes nothing yet. A picture larger than
    // kMaxVideoSide on a side is refused. Every failure writes its line to stderr and returns false; the player then
    // stays finished. A renderer of null, or one that cannot make the texture, leaves the frames in the buffer only.
    // Every read of the file stops once `cancel` (when given; it must outlive the player) is set.
    bool open(SDL_Renderer* renderer, const std::string& path, const std::atomic<bool>* cancel = nullptr);

    // Converts the next frame into the buffer and the texture; false when none came (the end
    // of the file, or nothing open). Frames still held by the decoder at the end are not shown.
    bool decodeNextFrame();

    // Back to the first frame: seeks the video stream to timestamp 0 and flushes the decoder.
    void rewind();

    bool isOpen() const { return formatContext && codecContext; }
    bool isFinished() const { return finished; }
    bool hasFrame() const { return frameReady; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    SDL_Texture* getTexture() const { return texture.get(); }
    const uint8_t* getRgbaBuffer() const { return rgbaBuffer.get(); }
    int getRgbaBufferSize() const { return rgbaBufferSize; }
    double getFrameIntervalMs() const { return frameIntervalMs; }
    int getFramesDecoded() const { return framesDecoded; }
    const std::string& getPath() const { return path; }

    // Pacing state that the intro screen advances.
    double frameAccumulatorMs = 0.0;
    bool playing = false;

private:
    bool fail(const char* line);
    bool failTooLarge(int pictureWidth, int pictureHeight);
    void close();
    bool convert(const AVFrame& decoded);

    // Members are destroyed in reverse: texture, buffer, frame, scaler, decoder, file.
    AVFormatContextPtr formatContext;
    AVCodecContextPtr codecContext;
    SwsContextPtr scaler;
    AVFramePtr frame;
    AVBufferPtr rgbaBuffer;
    SDLTexturePtr texture;
    int videoStreamIndex = -1;
    double frameIntervalMs = kDefaultFrameIntervalMs;
    int width = 0;
    int height = 0;
    int rgbaBufferSize = 0;
    int framesDecoded = 0;
    bool frameReady = false;
    bool finished = true;
    std::string path;
};
