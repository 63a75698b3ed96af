/*
 * Opens local files for FFmpeg and gives the owning pointers of the media code their deleters.
 * Each deleter hands its raw pointer to the library call that matches the allocation; where that
 * call wants a pointer to a pointer, it gets the address of the by-value parameter, so only this
 * local copy is nulled. An audio device is a number and not a pointer, so it has a class of its
 * own, with 0 as the empty value.
 */
#include "media/MediaHandles.h"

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

AVFormatContextPtr openLocalMediaFile(const std::string& path)
{
    if (isNonRegularFile(path)) {
        return nullptr;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* rawFormat = nullptr;
    const int openResult = avformat_open_input(&rawFormat, path.c_str(), nullptr, &options);
    // FFmpeg swaps the dictionary for one with the options it did not use, so it is freed after
    // success and failure alike.
    av_dict_free(&options);
    if (openResult < 0) {
        return nullptr;
    }
    return AVFormatContextPtr(rawFormat);
}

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
    // Closes the previous device first; otherwise its id would be overwritten and the device could
    // no longer be closed.
    reset();
    SDL_AudioSpec obtained{};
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
