/*
 * Feeds decodeAudioFile and convertToDecoderFormat with generated inputs and checks the sound they
 * give back: interleaved 16-bit stereo at 44,100 Hz. The fixture encodes its MP3s once per suite
 * into the working directory and skips its tests when the ffmpeg tool is absent; the conversion,
 * special-file and limit tests build their own inputs without that tool. Each test that decodes a
 * file has startAudioDecoder called first. Output vectors often start with junk in them, so an
 * empty vector after a failure shows that the call cleared it.
 */
#include "media/AudioDecoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "media/MediaTestFiles.h"
#include "media/SoundEffect.h"

namespace {

using namespace media_test;

// Largest absolute sample of one channel in interleaved sound: first picks the channel and step is
// the channel count, so (pcm, 1, 2) looks at indices 1, 3, 5 and so on. Empty input gives 0.
int16_t peak(const std::vector<int16_t>& pcm, size_t first, size_t step)
{
    int peakValue = 0;
    for (size_t i = first; i < pcm.size(); i += step) {
        peakValue = std::max(peakValue, std::abs(static_cast<int>(pcm[i])));
    }
    return static_cast<int16_t>(peakValue);
}

class AudioDecoderFiles : public ::testing::Test
{
protected:
    // GoogleTest calls this once before the first test of the suite, so the tests share the files
    // and must leave them as they are.
    static void SetUpTestSuite()
    {
        // Returning here leaves made false, which SetUp turns into a skip of each test.
        if (!haveFfmpeg()) {
            return;
        }
        // The two stereo channels differ in level and pitch, so swapped or mixed channels show up
        // in the peaks.
        made = makeMp3("stereo44.mp3", "0.5*sin(2*PI*440*t)|0.25*sin(2*PI*660*t)", 44100, 1.0) &&
               makeMp3("mono48.mp3", "0.5*sin(2*PI*440*t)", 48000, 1.0);
        if (made) {
            std::vector<char> whole = readFile("stereo44.mp3");
            // Cutting the encoded bytes in half keeps the leading MP3 frames whole and makes the
            // data stop partway through the track.
            whole.resize(whole.size() / 2);
            writeFile("truncated.mp3", whole);
            writeFile("empty.mp3", {});
            writeText("notes.mp3", "This is not an MP3 file, only a few lines of text.\nSecond line.\n");
        }
    }
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so no test meets a file
        // that was not made.
        if (!made) {
            GTEST_SKIP() << "the ffmpeg tool is needed to make the test files";
        }
        // Runs before each test of the suite, so the decoder gets started several times in one
        // process.
        startAudioDecoder();
    }
    // Static because SetUpTestSuite has no fixture object; it carries the result over to each
    // test's SetUp.
    static inline bool made = false;
};

// One input file and what decoding it must give. The bounds are inclusive and count frames (left
// and right pairs); they are not looked at when ok is false.
struct DecodeCase
{
    const char* name;
    const char* path;
    bool ok;
    size_t minFrames;
    size_t maxFrames;
};

TEST_F(AudioDecoderFiles, DecodesOrFailsByFile)
{
    // One second at 44,100 Hz plus the encoder's padding; half a file gives about half.
    const DecodeCase cases[] = {
        {"44.1 kHz stereo", "stereo44.mp3", true, 44100, 47000},
        {"48 kHz mono", "mono48.mp3", true, 44100, 47000},
        {"truncated", "truncated.mp3", true, 15000, 30000},
        {"zero bytes", "empty.mp3", false, 0, 0},
        {"text named .mp3", "notes.mp3", false, 0, 0},
        {"missing", "no-such-file.mp3", false, 0, 0},
        {"empty path", "", false, 0, 0},
        {"network address", "http://127.0.0.1:9/music.mp3", false, 0, 0},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Old content that a failed decode has to remove.
        std::vector<int16_t> pcm{1, 2, 3};
        EXPECT_EQ(decodeAudioFile(c.path, pcm), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(pcm.empty());
            continue;
        }
        // An odd count would mean half a frame, and every later sample would then sit on the wrong
        // side.
        EXPECT_EQ(pcm.size() % 2, 0u);
        EXPECT_GE(pcm.size() / 2, c.minFrames);
        // The upper bound also catches a missing rate conversion: one second at 48 kHz left as it
        // is would be 48,000 frames, above 47,000.
        EXPECT_LE(pcm.size() / 2, c.maxFrames);
    }
}

TEST_F(AudioDecoderFiles, StereoKeepsItsChannels)
{
    std::vector<int16_t> pcm;
    // Fatal, because the peaks of an empty vector are 0 and would only add misleading failures.
    ASSERT_TRUE(decodeAudioFile("stereo44.mp3", pcm));
    // Left at 0.5 of full scale, right at 0.25.
    EXPECT_NEAR(peak(pcm, 0, 2), 16384, 1200);
    // The tolerances leave room for lossy coding but do not overlap: the right side may reach
    // 9,092 and the left may fall to 15,184, so swapped channels fail.
    EXPECT_NEAR(peak(pcm, 1, 2), 8192, 900);
}

TEST_F(AudioDecoderFiles, MonoIsTheSameOnBothSidesAtFullLevel)
{
    std::vector<int16_t> pcm;
    ASSERT_TRUE(decodeAudioFile("mono48.mp3", pcm));
    // Written as i + 1 < size rather than i < size - 1, which would wrap around for an empty
    // vector.
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        ASSERT_EQ(pcm[i], pcm[i + 1]) << "frame " << i / 2;
    }
    // A source at half scale stays at half scale, not 0.707 of it.
    EXPECT_NEAR(peak(pcm, 0, 2), 16384, 1200);
}

TEST_F(AudioDecoderFiles, CancelledDecodeFails)
{
    // Set before the call, so the decode meets the request from its very start.
    std::atomic<bool> cancel{true};
    std::vector<int16_t> pcm;
    EXPECT_FALSE(decodeAudioFile("stereo44.mp3", pcm, &cancel));
    EXPECT_TRUE(pcm.empty());
}

// A constant sound to convert and the inclusive range its length may fall in afterwards.
struct ConvertCase
{
    const char* name;
    int channels;
    int rate;
    size_t frames;
    size_t minOut; // output frames
    size_t maxOut;
};

// Output length follows frames * 44,100 / rate: 512 frames at 22,050 Hz make 1,024 and 4,800 at 48
// kHz make 4,410. The few frames of slack are for the resampler; the short case shows best if
// samples still held in its filter were dropped at the end.
TEST(AudioDecoderConvert, KeepsTheWholeSound)
{
    const ConvertCase cases[] = {
        {"stereo 44.1 kHz as it is", 2, 44100, 1000, 1000, 1000},
        {"mono 44.1 kHz", 1, 44100, 1000, 1000, 1000},
        {"mono 22.05 kHz", 1, 22050, 22050, 44090, 44110},
        {"short mono 22.05 kHz", 1, 22050, 512, 1020, 1030},
        {"stereo 48 kHz", 2, 48000, 4800, 4405, 4415},
        {"six channels 44.1 kHz", 6, 44100, 100, 100, 100},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The vector holds samples, not frames: 100 frames of six channels are 600 values, and
        // in.size() passes that sample count on.
        std::vector<int16_t> in(c.frames * static_cast<size_t>(c.channels), 8000);
        std::vector<int16_t> out;
        ASSERT_TRUE(convertToDecoderFormat(in.data(), in.size(), c.channels, c.rate, out));
        EXPECT_EQ(out.size() % 2, 0u);
        EXPECT_GE(out.size() / 2, c.minOut);
        EXPECT_LE(out.size() / 2, c.maxOut);
    }
}

TEST(AudioDecoderConvert, MonoGoesToBothSidesAtFullLevel)
{
    // 44,100 Hz needs no rate change and 22,050 Hz goes through the resampler, so both routes from
    // mono to stereo are covered.
    for (int rate : {44100, 22050}) {
        SCOPED_TRACE(rate);
        std::vector<int16_t> in(4000, 12000);
        std::vector<int16_t> out;
        ASSERT_TRUE(convertToDecoderFormat(in.data(), in.size(), 1, rate, out));
        // Guards against a loop that checks next to nothing because the output came out far too
        // short; about 8,000 and 16,000 samples are expected.
        ASSERT_GE(out.size(), 400u);
        // Away from the edges, where the resampler's filter rings.
        for (size_t i = 200; i + 200 < out.size(); i += 2) {
            // i starts even and moves by 2, so it is always a left sample and i + 1 its right
            // partner.
            ASSERT_EQ(out[i], out[i + 1]);
            ASSERT_NEAR(out[i], 12000, 40);
        }
    }
}

// Zero channels and a zero rate must be refused before either is used as a divisor or a size; the
// output is checked once, after both calls.
TEST(AudioDecoderConvert, RejectsBadFormats)
{
    const std::vector<int16_t> in(100, 1);
    std::vector<int16_t> out{1};
    EXPECT_FALSE(convertToDecoderFormat(in.data(), in.size(), 0, 44100, out));
    EXPECT_FALSE(convertToDecoderFormat(in.data(), in.size(), 2, 0, out));
    EXPECT_TRUE(out.empty());
}

// A FIFO would block the decoder's open for good and a device never ends: both fail at once.
TEST(AudioDecoderSpecialFiles, FifoAndEndlessDeviceFailWithoutBlocking)
{
    std::string folder = (std::filesystem::current_path() / "special.XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so folder holds the real name afterwards.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string fifo = folder + "/fifo.mp3";
    const std::string zero = folder + "/zero.mp3";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link gives the device a music file's name, so the refusal has to come from what the path
    // leads to.
    std::filesystem::create_symlink("/dev/zero", zero);
    startAudioDecoder();
    ::alarm(20); // a blocked open ends the test program instead of hanging it
    for (const std::string& path : {fifo, zero}) {
        SCOPED_TRACE(path);
        std::vector<int16_t> pcm{1, 2, 3};
        EXPECT_FALSE(decodeAudioFile(path, pcm));
        EXPECT_TRUE(pcm.empty());
        // The sound effect loader takes the same paths and must not block either.
        SoundEffect effect;
        EXPECT_FALSE(effect.load(path));
    }
    ::alarm(0);
    // Removes the link itself, not the device it points to.
    std::filesystem::remove_all(folder);
}

} // namespace

namespace {

// The decoder's log lines while it lives.
class DecoderLog
{
public:
    DecoderLog()
    {
        // The old function and its data are saved as a pair, since the destructor must put both
        // back together.
        SDL_LogGetOutputFunction(&previous_, &previousData_);
        // SDL takes a plain function pointer, so the lambda captures nothing and gets the vector
        // through the user data.
        SDL_LogSetOutputFunction(
            [](void* out, int, SDL_LogPriority, const char* message) {
                static_cast<std::vector<std::string>*>(out)->emplace_back(message);
            },
            &lines);
    }
    ~DecoderLog() { SDL_LogSetOutputFunction(previous_, previousData_); }
    // SDL holds the address of this object's lines, so a copy would not receive anything and would
    // restore the old function a second time.
    DecoderLog(const DecoderLog&) = delete;
    DecoderLog& operator=(const DecoderLog&) = delete;

    std::vector<std::string> lines;

private:
    SDL_LogOutputFunction previous_ = nullptr;
    void* previousData_ = nullptr;
};

// Files past a sensible music track (a sparse 2 GB file, a track of 31 minutes) are refused with a
// line at once, without being read or decoded into memory.
TEST(AudioDecoderLimits, OversizedFilesAreRefusedUnreadWithALine)
{
    startAudioDecoder();
    const std::string huge = "huge.mp3";
    writeFile(huge, {});
    // Growing an empty file writes no data. The shift is done in 64 bits because 2 << 30 does not
    // fit an int.
    std::filesystem::resize_file(huge, std::uintmax_t{2} << 30);
    writeWav("long.wav", std::vector<int16_t>(31 * 60 * 1000, 0), 1, 1000); // 31 min at 1 kHz, 3.7 MB
    struct Case
    {
        const char* path;
        bool opened;
        const char* line;
    };
    const Case cases[] = {
        {"huge.mp3", false, "[Media] huge.mp3 is 2048 MB, more than the 96 MB a game file may be; not read"},
        {"long.wav", true, "[Audio] long.wav plays longer than 30 minutes; not decoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DecoderLog log;
        std::vector<int16_t> pcm;
        // Starts as the opposite of what is expected, so the check passes only if the call really
        // writes it.
        bool opened = !c.opened;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(decodeAudioFile(c.path, pcm, nullptr, &opened));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(pcm.empty());
        // Clearing a vector keeps its capacity, so 0 shows that no memory was taken, not merely
        // that the samples were dropped.
        EXPECT_EQ(pcm.capacity(), 0u) << "nothing was reserved for it";
        EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), c.line), log.lines.end())
            << (log.lines.empty() ? "(no line)" : log.lines.back());
    }
    std::filesystem::remove(huge);
    std::filesystem::remove("long.wav");
}

// A damaged file within the size bound keeps FFmpeg probing for a long time (one of 90 MB of zeros
// for about a second); the stop request ends the probe where it is, not only between packets.
TEST(AudioDecoderLimits, StopRequestEndsTheProbeOfADamagedFile)
{
    startAudioDecoder();
    const std::string zeros = "zeros.mp3";
    writeFile(zeros, {});
    // 90 MB stays under the 96 MB bound, so the file is not turned away by its size and the probe
    // does start.
    std::filesystem::resize_file(zeros, std::uintmax_t{90} << 20);
    std::atomic<bool> cancel{false};
    std::vector<int16_t> pcm;
    bool ok = true;
    // The thread writes ok and pcm without a lock; the test reads ok only after the join.
    std::thread decoding([&] { ok = decodeAudioFile(zeros, pcm, &cancel); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // well inside the probe
    const auto stoppedAt = std::chrono::steady_clock::now();
    cancel = true;
    decoding.join();
    // Far below the second or so that the whole probe takes, so a request noticed only at its end
    // fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::milliseconds(150));
    EXPECT_FALSE(ok);
    std::filesystem::remove(zeros);
}

} // namespace
