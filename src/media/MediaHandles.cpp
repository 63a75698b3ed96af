/*
 * Opens media files for FFmpeg under fixed limits and implements the deleters and the device
 * handle that own the library objects. A file is checked for its kind and size before FFmpeg
 * touches it, then opened with a cancel flag attached that stays in use for later reads. The
 * caller then has the streams probed with a bound on picture size. Release is left to the owning
 * types, each of which calls its library's matching free function.
 */
#include "media/MediaHandles.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "data/RegularFile.h"

namespace {

// FFmpeg's interrupt callback: non-zero ends the blocking call it is in.
int interruptRequested(void* flag)
{
    // Without a flag the call is never interrupted.
    return flag != nullptr && static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

} // namespace

AVFormatContextPtr openLocalMediaFile(const std::string& path, const std::atomic<bool>* cancel)
{
    if (isNonRegularFile(path)) {
        return nullptr;
    }
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    // The limit is 96 << 20 = 100,663,296 bytes, and a file of exactly that size still passes.
    // When the size cannot be read, the open below decides.
    if (!error && bytes > static_cast<std::uintmax_t>(kMaxMediaFileBytes)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "[Media] %s is %ju MB, more than the %lld MB a game file may be; not read", path.c_str(),
                    static_cast<std::uintmax_t>(bytes >> 20), static_cast<long long>(kMaxMediaFileBytes >> 20));
        return nullptr;
    }
    // The context is allocated here, not by avformat_open_input, so that the interrupt callback is
    // already in place while the file is being opened.
    AVFormatContext* rawFormat = avformat_alloc_context();
    if (rawFormat == nullptr) {
        return nullptr;
    }
    rawFormat->interrupt_callback.callback = &interruptRequested;
    // FFmpeg keeps this pointer for the life of the context. The cast only drops const to fit the
    // field; the callback just reads the flag.
    rawFormat->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancel);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // On failure avformat_open_input frees the context it was given.
    const int openResult = avformat_open_input(&rawFormat, path.c_str(), nullptr, &options);
    // The open call leaves the options it did not use in the dictionary, so it is freed on success
    // and on failure.
    av_dict_free(&options);
    if (openResult < 0) {
        return nullptr;
    }
    return AVFormatContextPtr(rawFormat);
}

bool findStreamInfoBounded(AVFormatContext* format)
{
    const unsigned count = format->nb_streams;
    // FFmpeg expects one dictionary per stream present at the call, in stream order. They stay
    // owned here and are freed whatever the result.
    std::vector<AVDictionary*> options(count, nullptr);
    for (AVDictionary*& streamOptions : options) {
        av_dict_set_int(&streamOptions, "max_pixels", kMaxVideoPixels, 0);
    }
    const int result = avformat_find_stream_info(format, count > 0 ? options.data() : nullptr);
    for (AVDictionary*& streamOptions : options) {
        av_dict_free(&streamOptions);
    }
    return result >= 0;
}

// Each side is tested by itself: 4096 x 4096 passes, 4097 x 1 does not.
bool videoSizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxVideoSide && height <= kMaxVideoSide;
}

// FFmpeg's free functions take the pointer's address to null it. Here that clears just the local
// parameter.
void AVFormatContextCloser::operator()(AVFormatContext* context) const
{
    avformat_close_input(&context);
}

void AVCodecContextFreer::operator()(AVCodecContext* context) const
{
    avcodec_free_context(&context);
}

void AVPacketFreer::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

void AVFrameFreer::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

void SwrContextFreer::operator()(SwrContext* context) const
{
    swr_free(&context);
}

void SwsContextFreer::operator()(SwsContext* context) const
{
    sws_freeContext(context);
}

void AVMallocFreer::operator()(uint8_t* buffer) const
{
    av_free(buffer);
}

void SDLTextureDestroyer::operator()(SDL_Texture* texture) const
{
    SDL_DestroyTexture(texture);
}

void SDLAudioStreamFreer::operator()(SDL_AudioStream* stream) const
{
    SDL_FreeAudioStream(stream);
}

void SDLWavFreer::operator()(Uint8* buffer) const
{
    SDL_FreeWAV(buffer);
}

bool AudioDeviceHandle::open(const SDL_AudioSpec& wanted)
{
    // Closes a device that is already open, so the handle never owns two. If the new open fails,
    // the handle is left empty.
    reset();
    SDL_AudioSpec obtained{};
    // The last argument allows no format changes, so the callback gets the wanted format and
    // obtained need not be kept. SDL opens the device paused.
    id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    return id != 0;
}

void AudioDeviceHandle::reset()
{
    if (id != 0 && SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        SDL_CloseAudioDevice(id);
    }
    id = 0;
}
