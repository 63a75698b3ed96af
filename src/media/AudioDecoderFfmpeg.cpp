/*
 * Turns a local media file, or 16-bit samples already in memory, into interleaved 16-bit stereo at
 * 44,100 Hz by way of FFmpeg. For a file, packets go from the container to the codec, and the
 * decoded frames go through a resampler whose output is appended to the caller's vector. Codec and
 * resampler can both hold samples back, so at the end of input the codec is emptied first and the
 * resampler after it. Samples in memory use the same resampling helpers, or are copied directly
 * when the rate matches and there are one or two channels. A failure leaves the caller with false
 * and an empty vector.
 */
#include "media/AudioDecoder.h"
#include "media/MediaHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

#include <SDL.h>

namespace {

// A layout the resampler accepts: an unspecified order becomes the default for its count.
AVChannelLayout usableLayout(const AVChannelLayout& layout)
{
    AVChannelLayout result{};
    // A layout that names no channels is treated as stereo. The result may own memory, so the
    // caller must uninit it.
    if (layout.nb_channels <= 0) {
        av_channel_layout_default(&result, kDecoderChannels);
    } else if (layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&result, &layout) < 0) {
        av_channel_layout_default(&result, layout.nb_channels);
    }
    return result;
}

// Returns an initialised resampler to the output format, or null on failure. The caller keeps
// ownership of inLayout and may release it as soon as this returns.
SwrContextPtr makeResampler(AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate)
{
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, kDecoderSampleRate, &inLayout, inFormat, inRate, 0,
                            nullptr) < 0) {
        swr_free(&raw);
        return {};
    }
    SwrContextPtr resampler(raw);
    // The matrix has one row per output side and one column per input channel, hence the stride of
    // 1. It has to be set before swr_init, which otherwise builds the default one.
    if (inLayout.nb_channels == 1) {
        // The default matrix lowers mono by 3 dB per side; keep it at full level.
        const double matrix[2] = {1.0, 1.0};
        if (swr_set_matrix(resampler.get(), matrix, 1) < 0) {
            return {};
        }
    }
    if (swr_init(resampler.get()) < 0) {
        return {};
    }
    return resampler;
}

// Converts inFrames frames (none: drains the resampler) and appends the output to pcm.
bool appendConverted(SwrContext* resampler, const uint8_t* const* in, int inFrames, int inRate,
                     std::vector<int16_t>& pcm)
{
    for (;;) {
        // Room for what the resampler still holds plus the new input, counted in output frames.
        // For 1024 frames at 48,000 Hz with no delay: 1024 * 44100 / 48000 rounds up to 941, plus
        // 16 gives 957 frames, so pcm grows by 1914 samples.
        const int64_t capacity =
            av_rescale_rnd(swr_get_delay(resampler, inRate) + inFrames, kDecoderSampleRate, inRate, AV_ROUND_UP) + 16;
        const size_t start = pcm.size();
        pcm.resize(start + static_cast<size_t>(capacity) * kDecoderChannels);
        auto* out = reinterpret_cast<uint8_t*>(pcm.data() + start);
        const int got =
            swr_convert(resampler, &out, static_cast<int>(capacity), const_cast<const uint8_t**>(in), inFrames);
        // Cuts the vector back to what was really written. An error counts as zero frames, so pcm
        // then ends where it did before the call.
        pcm.resize(start + static_cast<size_t>(std::max(got, 0)) * kDecoderChannels);
        if (got < 0) {
            return false;
        }
        // Input is consumed by the first call; only a drain needs to loop until empty.
        if (in != nullptr || got == 0) {
            return true;
        }
    }
}

// Feeds decoded frames to a resampler that is built from the first frame and rebuilt whenever the
// sample format, rate or channel layout changes mid-stream. It appends to the vector it was given,
// which must outlive it.
class FrameConverter
{
public:
    explicit FrameConverter(std::vector<int16_t>& output) : pcm(output) {}

    bool add(const AVFrame& frame)
    {
        const auto format = static_cast<AVSampleFormat>(frame.format);
        if (!resampler || format != inFormat || frame.sample_rate != inRate ||
            av_channel_layout_compare(&frame.ch_layout, &inLayout) != 0) {
            // The old resampler's tail must come out before the new one is made, or the end of the
            // earlier section would be lost. It also has to happen while inRate still holds the
            // old rate, which finish uses.
            if (resampler && !finish()) {
                return false;
            }
            av_channel_layout_uninit(&inLayout);
            // The frame's own layout is remembered, not the one usableLayout makes of it.
            // Otherwise a frame with an unspecified order would never match, and the resampler
            // would be rebuilt for each such frame.
            if (av_channel_layout_copy(&inLayout, &frame.ch_layout) < 0) {
                return false;
            }
            inFormat = format;
            inRate = frame.sample_rate;
            AVChannelLayout layout = usableLayout(frame.ch_layout);
            resampler = makeResampler(layout, inFormat, inRate);
            av_channel_layout_uninit(&layout);
            if (!resampler) {
                return false;
            }
        }
        return appendConverted(resampler.get(), frame.extended_data, frame.nb_samples, inRate, pcm);
    }

    // Keeps the tail that the resampler still holds.
    bool finish()
    {
        // No resampler means that no frame has arrived since the start or the last finish, so
        // there is nothing to flush.
        if (!resampler) {
            return true;
        }
        const bool ok = appendConverted(resampler.get(), nullptr, 0, inRate, pcm);
        // A drained resampler is dropped, so a second finish adds nothing and a later add builds a
        // new one.
        resampler.reset();
        return ok;
    }

    ~FrameConverter() { av_channel_layout_uninit(&inLayout); }
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

private:
    std::vector<int16_t>& pcm;
    SwrContextPtr resampler;
    AVChannelLayout inLayout{};
    AVSampleFormat inFormat = AV_SAMPLE_FMT_NONE;
    int inRate = 0;
};

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}

// Takes every frame the decoder has ready.
bool drainDecoder(AVCodecContext* codec, AVFrame* frame, FrameConverter& converter)
{
    for (;;) {
        const int rc = avcodec_receive_frame(codec, frame);
        // EAGAIN means that the codec wants another packet, EOF that it has been flushed
        // completely. Neither is an error, so false from this function means that the conversion
        // failed.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) {
            return true;
        }
        if (rc < 0) {
            return true; // a damaged frame: keep what came before it
        }
        const bool ok = converter.add(*frame);
        av_frame_unref(frame);
        if (!ok) {
            return false;
        }
    }
}

// The output's sample count from the declared duration, a little over so that the vector never
// grows mid-track (growing copies the whole decoded track); 0 when no duration is declared.
// Bounded, so that a file claiming hours reserves no more than a long track needs.
// The duration the file declares; 0 when it declares none.
double declaredSeconds(const AVFormatContext* format, const AVStream* stream)
{
    // The stream's duration counts in its own time base: 441,000 ticks of 1/44100 s are 10
    // seconds. The container's duration, in units of AV_TIME_BASE, is the fallback. An unknown
    // duration is not positive and fails both tests.
    if (stream->duration > 0 && stream->time_base.num > 0 && stream->time_base.den > 0) {
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    }
    if (format->duration > 0) {
        return static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    return 0.0;
}

size_t expectedSamples(const AVFormatContext* format, const AVStream* stream)
{
    double seconds = declaredSeconds(format, stream);
    if (!(seconds > 0.0)) {
        return 0;
    }
    // A declared 100 s becomes 101.5 s, which is 4,476,150 frames or 8,952,300 samples to reserve.
    seconds = std::min(seconds, static_cast<double>(kMaxDecodedSeconds)) * 1.01 + 0.5;
    return static_cast<size_t>(seconds * kDecoderSampleRate) * kDecoderChannels;
}

bool decodeInto(const std::string& path, std::vector<int16_t>& pcm, const std::atomic<bool>* cancel, bool& opened)
{
    AVFormatContextPtr format = openLocalMediaFile(path, cancel);
    if (!format) {
        return false;
    }
    // Set as soon as the container opens, so a file without an audio stream or a usable codec
    // still counts as opened.
    opened = true;
    if (!findStreamInfoBounded(format.get())) {
        return false;
    }

    int streamIndex = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            streamIndex = static_cast<int>(i);
            break;
        }
    }
    if (streamIndex < 0) {
        return false;
    }
    const AVCodecParameters* parameters = format->streams[streamIndex]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (decoder == nullptr) {
        return false;
    }
    AVCodecContextPtr codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), parameters) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        return false;
    }

    AVPacketPtr packet(av_packet_alloc());
    AVFramePtr frame(av_frame_alloc());
    if (!packet || !frame) {
        return false;
    }
    // Refuses by the declared length before any memory is reserved or a packet is decoded.
    if (declaredSeconds(format.get(), format->streams[streamIndex]) > kMaxDecodedSeconds) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Audio] %s plays longer than %d minutes; not decoded", path.c_str(),
                    kMaxDecodedSeconds / 60);
        return false;
    }
    pcm.reserve(expectedSamples(format.get(), format->streams[streamIndex]));
    FrameConverter converter(pcm);
    // The declared length can be missing or too short, so the real output is also measured, before
    // each packet is decoded. The limit is 1800 * 44100 * 2 = 158,760,000 samples.
    constexpr size_t kMaxSamples = static_cast<size_t>(kMaxDecodedSeconds) * kDecoderSampleRate * kDecoderChannels;
    // A read error ends the loop just as the end of the file does, and what was decoded up to
    // there is kept.
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (cancelled(cancel)) {
            av_packet_unref(packet.get());
            return false;
        }
        if (pcm.size() > kMaxSamples) {
            av_packet_unref(packet.get());
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Audio] %s plays longer than %d minutes; not decoded",
                        path.c_str(), kMaxDecodedSeconds / 60);
            return false;
        }
        if (packet->stream_index == streamIndex) {
            // A packet the decoder refuses is skipped.
            if (avcodec_send_packet(codec.get(), packet.get()) >= 0 &&
                !drainDecoder(codec.get(), frame.get(), converter)) {
                av_packet_unref(packet.get());
                return false;
            }
        }
        av_packet_unref(packet.get());
    }
    // A null packet tells the codec that no more input comes, so that it releases its delayed
    // frames. These must reach the converter before finish flushes it.
    if (avcodec_send_packet(codec.get(), nullptr) >= 0 && !drainDecoder(codec.get(), frame.get(), converter)) {
        return false;
    }
    return converter.finish();
}

} // namespace

bool startAudioDecoder()
{
    // The log level is one setting for the whole process, so it also silences FFmpeg's messages
    // from other code that uses the library.
    av_log_set_level(AV_LOG_QUIET);
    return true;
}

// Nothing to undo: starting only sets the log level.
void stopAudioDecoder() {}

bool decodeAudioFile(const std::string& path, std::vector<int16_t>& pcm, const std::atomic<bool>* cancel, bool* opened)
{
    pcm.clear();
    bool wasOpened = false;
    // The flag is tested once more because cancelling makes a blocked read fail, which the packet
    // loop takes for the end of the file. Without this a partial track would be reported as a
    // success.
    const bool ok = !path.empty() && decodeInto(path, pcm, cancel, wasOpened) && !cancelled(cancel);
    if (opened != nullptr) {
        *opened = wasOpened;
    }
    if (!ok) {
        pcm.clear();
        return false;
    }
    // Only a reservation far above the result is worth the copy that shrinking makes.
    if (pcm.capacity() > pcm.size() + pcm.size() / 4) {
        pcm.shrink_to_fit();
    }
    return !pcm.empty();
}

bool convertToDecoderFormat(const int16_t* samples, size_t count, int channels, int sampleRate,
                            std::vector<int16_t>& out)
{
    out.clear();
    if (channels <= 0 || channels > 64 || sampleRate <= 0) {
        return false;
    }
    // An incomplete last frame is dropped: 5 stereo samples give 2 frames. Input without one whole
    // frame succeeds with empty output.
    const size_t frames = count / static_cast<size_t>(channels);
    if (frames == 0) {
        return true;
    }
    // At the right rate no resampler is needed. The right side reads index channels - 1, which is
    // the second sample for stereo and the same sample again for mono.
    if (sampleRate == kDecoderSampleRate && channels <= 2) {
        out.resize(frames * kDecoderChannels);
        for (size_t f = 0; f < frames; ++f) {
            out[2 * f] = samples[f * channels];
            out[2 * f + 1] = samples[f * channels + (channels - 1)];
        }
        return true;
    }
    // The resampler takes its frame count as an int.
    if (frames > static_cast<size_t>(INT32_MAX / 2)) {
        return false;
    }
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    SwrContextPtr resampler = makeResampler(layout, AV_SAMPLE_FMT_S16, sampleRate);
    av_channel_layout_uninit(&layout);
    if (!resampler) {
        return false;
    }
    const auto* in = reinterpret_cast<const uint8_t*>(samples);
    // The first call converts all the input, the second drains the tail that the resampler holds
    // back.
    if (!appendConverted(resampler.get(), &in, static_cast<int>(frames), sampleRate, out) ||
        !appendConverted(resampler.get(), nullptr, 0, sampleRate, out)) {
        out.clear();
        return false;
    }
    return true;
}
