#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <SDL_audio.h>

// Owners for the SDL and FFmpeg handles of the media subsystem.

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;
struct SwsContext;
struct SDL_Texture;

struct AVFormatContextCloser
{
    void operator()(AVFormatContext* context) const;
};
struct AVCodecContextFreer
{
    void operator()(AVCodecContext* context) const;
};
struct AVPacketFreer
{
    void operator()(AVPacket* packet) const;
};
struct AVFrameFreer
{
    void operator()(AVFrame* frame) const;
};
struct SwrContextFreer
{
    void operator()(SwrContext* context) const;
};
struct SwsContextFreer
{
    void operator()(SwsContext* context) const;
};
// Buffers from av_malloc.
struct AVMallocFreer
{
    void operator()(uint8_t* buffer) const;
};
// Destroy before the renderer that made it: SDL_DestroyRenderer already frees its textures.
struct SDLTextureDestroyer
{
    void operator()(SDL_Texture* texture) const;
};
struct SDLAudioStreamFreer
{
    void operator()(SDL_AudioStream* stream) const;
};
struct SDLWavFreer
{
    void operator()(Uint8* buffer) const;
};

using AVFormatContextPtr = std::unique_ptr<AVFormatContext, AVFormatContextCloser>;
using AVCodecContextPtr = std::unique_ptr<AVCodecContext, AVCodecContextFreer>;
using AVPacketPtr = std::unique_ptr<AVPacket, AVPacketFreer>;
using AVFramePtr = std::unique_ptr<AVFrame, AVFrameFreer>;
using SwrContextPtr = std::unique_ptr<SwrContext, SwrContextFreer>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextFreer>;
using AVBufferPtr = std::unique_ptr<uint8_t, AVMallocFreer>;
using SDLTexturePtr = std::unique_ptr<SDL_Texture, SDLTextureDestroyer>;
using SDLAudioStreamPtr = std::unique_ptr<SDL_AudioStream, SDLAudioStreamFreer>;
using SDLWavPtr = std::unique_ptr<Uint8, SDLWavFreer>;

// No game file comes near this (half an hour of MP3 at 320 kbit/s is 72 MB): a larger one is
// refused unread, since probing a damaged file can read and hold all of it (a 2 GB file took
// 2.1 GB and 13 s; this size about 200 MB and half a second).
inline constexpr std::int64_t kMaxMediaFileBytes = 96LL << 20;
// The largest picture worth decoding: nothing shows more than a 4K output, and a 15000 x 15000
// intro took gigabytes in its frames and buffers.
inline constexpr int kMaxVideoSide = 4096;
inline constexpr std::int64_t kMaxVideoPixels = static_cast<std::int64_t>(kMaxVideoSide) * kMaxVideoSide;

// A container in a local file, opened for reading with FFmpeg's file protocol alone, also for
// anything the container refers to; never a FIFO or a device, which that protocol would block on
// or read forever, nor a file past kMaxMediaFileBytes (logged). Every read of the context stops
// as soon as `cancel` (when given; it must outlive the context) is set. Null when it cannot be
// opened.
AVFormatContextPtr openLocalMediaFile(const std::string& path, const std::atomic<bool>* cancel = nullptr);

// avformat_find_stream_info with every stream's decoder held to kMaxVideoPixels, so that probing a
// huge picture allocates nothing for it. False on failure.
bool findStreamInfoBounded(AVFormatContext* format);

// Whether a picture of that size may be decoded (both sides positive, within kMaxVideoSide).
bool videoSizeAllowed(int width, int height);

// An open SDL playback device. Closing waits for a running callback to return, so never reset
// it while holding a lock that the callback takes. After SDL_Quit the device is already gone
// and reset only forgets it.
class AudioDeviceHandle
{
public:
    AudioDeviceHandle() = default;
    ~AudioDeviceHandle() { reset(); }
    AudioDeviceHandle(const AudioDeviceHandle&) = delete;
    AudioDeviceHandle& operator=(const AudioDeviceHandle&) = delete;

    // Opens the default playback device; SDL converts to the hardware format when it differs.
    bool open(const SDL_AudioSpec& wanted);
    void reset();
    SDL_AudioDeviceID get() const { return id; }
    explicit operator bool() const { return id != 0; }

private:
    SDL_AudioDeviceID id = 0;
};
