#pragma once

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

// A container in a local file, opened for reading with FFmpeg's file protocol alone, also for
// anything the container refers to; never a FIFO or a device, which that protocol would block on
// or read forever. Null when it cannot be opened.
AVFormatContextPtr openLocalMediaFile(const std::string& path);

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
