#include "media/VideoPlayer.h"

#include <cstdio>

#include <SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace {

// The scaler's vector code stores whole registers and runs up to 32 bytes past the last pixel of
// a picture whose row is not a multiple of that (a 40-pixel width does); the buffer keeps room.
constexpr size_t kScalerSlack = 64;

} // namespace

// A rate of 30000 over 1001 is about 29.97 fps and gives 33.37 ms; 25 over 1 gives 40 ms. Dividing
// as doubles keeps the fraction that integers would lose.
double videoFrameIntervalMs(int rateNumerator, int rateDenominator)
{
    if (rateNumerator > 0 && rateDenominator > 0) {
        const double fps = static_cast<double>(rateNumerator) / static_cast<double>(rateDenominator);
        if (fps > 1.0) {
            return 1000.0 / fps;
        }
    }
    return VideoPlayer::kDefaultFrameIntervalMs;
}

// Prints the line, then undoes a partly finished open, and returns false so that open can leave in
// one statement.
bool VideoPlayer::fail(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
    close();
    return false;
}

bool VideoPlayer::failTooLarge(int pictureWidth, int pictureHeight)
{
    char line[160];
    std::snprintf(line, sizeof line, "VideoPlayer: picture of %d x %d is larger than %d x %d; not played", pictureWidth,
                  pictureHeight, kMaxVideoSide, kMaxVideoSide);
    return fail(line);
}

// Releases everything in the order the destructor would, and works on an empty or half-opened
// player too. The path and the frame interval keep their values.
void VideoPlayer::close()
{
    texture.reset();
    rgbaBuffer.reset();
    frame.reset();
    scaler.reset();
    codecContext.reset();
    formatContext.reset();
    videoStreamIndex = -1;
    width = height = rgbaBufferSize = 0;
    framesDecoded = 0;
    frameReady = false;
    finished = true;
    playing = false;
    frameAccumulatorMs = 0.0;
}

bool VideoPlayer::open(SDL_Renderer* renderer, const std::string& filePath, const std::atomic<bool>* cancel)
{
    close();
    path = filePath;
    av_log_set_level(AV_LOG_QUIET);
    formatContext = openLocalMediaFile(path, cancel);
    if (!formatContext) {
        std::fprintf(stderr, "VideoPlayer: failed to open %s\n", path.c_str());
        return false;
    }
    // A picture too large to decode is refused by its header, before anything is decoded for it.
    for (unsigned i = 0; i < formatContext->nb_streams; ++i) {
        const AVCodecParameters* declared = formatContext->streams[i]->codecpar;
        if (declared->codec_type == AVMEDIA_TYPE_VIDEO && (declared->width > 0 || declared->height > 0) &&
            !videoSizeAllowed(declared->width, declared->height)) {
            return failTooLarge(declared->width, declared->height);
        }
    }
    if (!findStreamInfoBounded(formatContext.get())) {
        return fail("VideoPlayer: failed to find stream info");
    }
    for (unsigned i = 0; i < formatContext->nb_streams; ++i) {
        if (formatContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            videoStreamIndex = static_cast<int>(i);
            break;
        }
    }
    if (videoStreamIndex < 0) {
        return fail("VideoPlayer: no video stream");
    }
    const AVStream* stream = formatContext->streams[videoStreamIndex];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (decoder == nullptr) {
        return fail("VideoPlayer: decoder not found");
    }
    codecContext.reset(avcodec_alloc_context3(decoder));
    if (!codecContext) {
        return fail("VideoPlayer: failed to alloc codec ctx");
    }
    if (avcodec_parameters_to_context(codecContext.get(), stream->codecpar) < 0) {
        return fail("VideoPlayer: param to ctx failed");
    }
    // Also a later frame that grows past the bound is refused by the decoder itself.
    codecContext->max_pixels = kMaxVideoPixels;
    if (avcodec_open2(codecContext.get(), decoder, nullptr) < 0) {
        return fail("VideoPlayer: open codec failed");
    }

    width = codecContext->width;
    height = codecContext->height;
    // The scaler and the buffer are made for this size and format; without them nothing fits.
    if (width <= 0 || height <= 0 || codecContext->pix_fmt == AV_PIX_FMT_NONE) {
        return fail("VideoPlayer: picture size or format unknown");
    }
    if (!videoSizeAllowed(width, height)) {
        return failTooLarge(width, height);
    }
    frame.reset(av_frame_alloc());
    if (!frame) {
        return fail("VideoPlayer: failed to alloc frame");
    }
    scaler.reset(sws_getContext(width, height, codecContext->pix_fmt, width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                nullptr, nullptr, nullptr));
    if (!scaler) {
        return fail("VideoPlayer: failed to create scaler");
    }
    rgbaBufferSize = av_image_get_buffer_size(AV_PIX_FMT_RGBA, width, height, 1);
    if (rgbaBufferSize > 0) {
        rgbaBuffer.reset(static_cast<uint8_t*>(av_malloc(static_cast<size_t>(rgbaBufferSize) + kScalerSlack)));
    }
    if (!rgbaBuffer) {
        return fail("VideoPlayer: failed to alloc buffer");
    }

    if (renderer != nullptr) {
        // RGBA32 names the byte order R, G, B, A in memory on either endianness.
        texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height));
        if (!texture) {
            std::fprintf(stderr, "VideoPlayer: failed create texture\n");
        }
    }

    // close() above cleared the frame and the pacing; only the end of the file is not reached yet.
    finished = false;
    frameIntervalMs = videoFrameIntervalMs(stream->avg_frame_rate.num, stream->avg_frame_rate.den);
    rewind();
    return true;
}

void VideoPlayer::rewind()
{
    if (!isOpen()) {
        return;
    }
    av_seek_frame(formatContext.get(), videoStreamIndex, 0, AVSEEK_FLAG_BACKWARD);
    // Drops the frames and references the decoder holds from the old position, which would
    // otherwise mix with the packets read after the seek.
    avcodec_flush_buffers(codecContext.get());
}

// Scales one picture into the buffer. On failure the frame count and the ready flag stay as they
// were.
bool VideoPlayer::convert(const AVFrame& decoded)
{
    // A frame of another size or format than the first is scaled to the buffer's fixed size.
    SwsContext* cached = sws_getCachedContext(scaler.release(), decoded.width, decoded.height,
                                              static_cast<AVPixelFormat>(decoded.format), width, height,
                                              AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The call above returns the old context when it still fits, or frees it and makes another.
    // The owner therefore lets go before the call and takes the result after it; otherwise the old
    // context could be freed twice.
    scaler.reset(cached);
    if (!scaler) {
        return false;
    }
    uint8_t* planes[4] = {rgbaBuffer.get(), nullptr, nullptr, nullptr};
    // RGBA is a packed format, so only the first plane and stride are used; a width of 640 gives
    // 2,560 bytes per row.
    const int strides[4] = {width * 4, 0, 0, 0};
    if (sws_scale(scaler.get(), decoded.data, decoded.linesize, 0, decoded.height, planes, strides) <= 0) {
        return false;
    }
    frameReady = true;
    ++framesDecoded;
    if (texture) {
        SDL_UpdateTexture(texture.get(), nullptr, rgbaBuffer.get(), width * 4);
    }
    return true;
}

bool VideoPlayer::decodeNextFrame()
{
    if (finished || !isOpen()) {
        return false;
    }
    // A frame the decoder already holds comes first; sending more before taking it is refused.
    if (avcodec_receive_frame(codecContext.get(), frame.get()) == 0) {
        const bool shown = convert(*frame);
        av_frame_unref(frame.get());
        if (shown) {
            return true;
        }
    }
    AVPacketPtr packet(av_packet_alloc());
    if (!packet) {
        finished = true;
        return false;
    }
    // One packet need not give a picture: decoders that reorder frames want several first. Packets
    // of other streams, refused packets and pictures that fail to convert are passed over, and
    // reading goes on.
    while (av_read_frame(formatContext.get(), packet.get()) >= 0) {
        bool shown = false;
        if (packet->stream_index == videoStreamIndex && avcodec_send_packet(codecContext.get(), packet.get()) >= 0 &&
            avcodec_receive_frame(codecContext.get(), frame.get()) == 0) {
            shown = convert(*frame);
            av_frame_unref(frame.get());
        }
        // Each read fills the packet with a new reference, so the old one is let go before the
        // next round.
        av_packet_unref(packet.get());
        if (shown) {
            return true;
        }
    }
    // A read error ends the loop just as the end of the file does, so both finish the video.
    finished = true;
    return false;
}
