/*
 * Opens small generated clips in VideoPlayer and checks the frame count, the RGBA buffer, the
 * pacing interval and the state after the end, after a rewind and after a failed open. Most tests
 * pass no renderer and read the player's own buffer; one draws its texture with a software
 * renderer. The clips have a single colour, so any pixel tells whether the right picture arrived.
 * Failed opens are checked by the exact text on stderr. The tests that make clips fail, rather
 * than skip, without the ffmpeg tool.
 */
#include "media/VideoPlayer.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "media/MediaTestFiles.h"

namespace {

using namespace media_test;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Channels are ints so that they compare as numbers and not as characters.
struct Rgba
{
    int r, g, b, a;
};

// Reads the packed buffer: 4 bytes a pixel, rows without padding. In a 64 x 48 picture (63, 47) is
// at (47 * 64 + 63) * 4 = 12,284, the last pixel of 12,288 bytes. The position is not checked and
// a picture must be open.
Rgba pixelAt(const VideoPlayer& player, int x, int y)
{
    const uint8_t* p = player.getRgbaBuffer() + (static_cast<size_t>(y) * player.getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Colours survive YUV 4:2:0 only approximately.
void expectNear(const Rgba& got, const Rgba& want)
{
    EXPECT_NEAR(got.r, want.r, 24);
    EXPECT_NEAR(got.g, want.g, 24);
    EXPECT_NEAR(got.b, want.b, 24);
    // The video carries no alpha, so the conversion fills it in and it must match exactly.
    EXPECT_EQ(got.a, want.a);
}

// Decodes until the player reports no frame; returns how many came.
int decodeAll(VideoPlayer& player)
{
    int frames = 0;
    // The cap ends the loop if a player never reports its end, so the test fails on the count
    // instead of hanging.
    while (player.decodeNextFrame() && frames < 10000) {
        ++frames;
    }
    return frames;
}

// The interval is 1000 * den / num: 30000/1001 gives 33.367 ms. A rate that is missing, negative,
// zero or not above 1 frame per second falls back to 33.333, so exactly 1 fps does not give 1000
// ms.
TEST(VideoFrameIntervalTest, FollowsTheAverageRateAboveOneFramePerSecond)
{
    struct Row
    {
        const char* name;
        int num, den;
        double ms;
    };
    const Row rows[] = {
        {"25 fps", 25, 1, 40.0},          {"60 fps", 60, 1, 16.667},       {"NTSC 29.97", 30000, 1001, 33.367},
        {"2 fps", 2, 1, 500.0},           {"no rate (0/0)", 0, 0, 33.333}, {"rate 0", 0, 1, 33.333},
        {"denominator 0", 25, 0, 33.333}, {"negative", -25, 1, 33.333},    {"exactly 1 fps", 1, 1, 33.333},
        {"below 1 fps", 1, 2, 33.333},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(videoFrameIntervalMs(row.num, row.den), row.ms, 0.001);
    }
    EXPECT_EQ(videoFrameIntervalMs(0, 0), 33.333); // the written value, not 1000/30
}

TEST(VideoPlayerTest, ClipFrameIntervalComesFromTheStream)
{
    ASSERT_TRUE(haveFfmpeg());
    struct Row
    {
        int fps;
        double ms;
    };
    // The 1 fps clip takes the fallback, which shows that the rule also holds for a rate read from
    // a real file.
    for (const Row row : {Row{25, 40.0}, Row{60, 16.667}, Row{1, 33.333}}) {
        SCOPED_TRACE(row.fps);
        const std::string path = "clip" + std::to_string(row.fps) + ".mp4";
        // Three frames are enough, since only the stream's rate is looked at.
        ASSERT_TRUE(makeColourClip(path, "0x00FF00", 32, 32, row.fps, 3));
        VideoPlayer player;
        ASSERT_TRUE(player.open(nullptr, path));
        EXPECT_NEAR(player.getFrameIntervalMs(), row.ms, 0.001);
    }
}

TEST(VideoPlayerTest, GivesExactlyTheClipsFramesThenStaysFinished)
{
    ASSERT_TRUE(haveFfmpeg());
    ASSERT_TRUE(makeColourClip("red.mp4", "0xFF0000", 64, 48, 25, 10));
    VideoPlayer player;
    EXPECT_TRUE(player.isFinished()); // until opened
    EXPECT_FALSE(player.decodeNextFrame());

    ASSERT_TRUE(player.open(nullptr, "red.mp4"));
    EXPECT_FALSE(player.isFinished());
    // Opening finds the size and sets up the buffer, but no picture counts as present until the
    // first decode.
    EXPECT_FALSE(player.hasFrame());
    EXPECT_EQ(player.getWidth(), 64);
    EXPECT_EQ(player.getHeight(), 48);
    EXPECT_EQ(player.getRgbaBufferSize(), 64 * 48 * 4);
    EXPECT_EQ(player.getTexture(), nullptr); // no renderer given
    EXPECT_EQ(player.getFramesDecoded(), 0);

    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(player.decodeNextFrame());
        // Still unfinished after the tenth frame: the end is noticed only by the call that finds
        // no further one.
        EXPECT_FALSE(player.isFinished());
    }
    EXPECT_TRUE(player.hasFrame());
    EXPECT_EQ(player.getFramesDecoded(), 10);
    expectNear(pixelAt(player, 0, 0), {255, 0, 0, 255});
    // The first and the last pixel together show that the whole picture was converted.
    expectNear(pixelAt(player, 63, 47), {255, 0, 0, 255});

    EXPECT_FALSE(player.decodeNextFrame());
    EXPECT_TRUE(player.isFinished());
    // Asking again after the end neither restarts the clip nor adds to the count.
    EXPECT_FALSE(player.decodeNextFrame());
    EXPECT_EQ(player.getFramesDecoded(), 10);
    EXPECT_TRUE(player.hasFrame()); // the last picture stays
}

TEST(VideoPlayerTest, RewindStartsAgainFromTheFirstFrame)
{
    ASSERT_TRUE(haveFfmpeg());
    ASSERT_TRUE(makeColourClip("red.mp4", "0xFF0000", 32, 32, 25, 6));
    VideoPlayer player;
    ASSERT_TRUE(player.open(nullptr, "red.mp4"));
    ASSERT_TRUE(player.decodeNextFrame());
    ASSERT_TRUE(player.decodeNextFrame());
    player.rewind();
    // All 6 frames come again, not the 4 that were left after the first two.
    EXPECT_EQ(decodeAll(player), 6);
}

TEST(VideoPlayerTest, OpeningAgainStartsAfreshWithoutTheOldPictureOrPacing)
{
    ASSERT_TRUE(haveFfmpeg());
    ASSERT_TRUE(makeColourClip("red.mp4", "0xFF0000", 32, 32, 25, 3));
    VideoPlayer player;
    ASSERT_TRUE(player.open(nullptr, "red.mp4"));
    EXPECT_EQ(decodeAll(player), 3);
    ASSERT_TRUE(player.isFinished());
    // Sets by hand the state that playback could leave behind; the next open must clear both
    // fields, or the new clip would start with 25 ms already owed.
    player.playing = true;
    player.frameAccumulatorMs = 25.0;

    ASSERT_TRUE(player.open(nullptr, "red.mp4"));
    EXPECT_FALSE(player.isFinished());
    EXPECT_FALSE(player.hasFrame());
    EXPECT_FALSE(player.playing);
    EXPECT_EQ(player.frameAccumulatorMs, 0.0);
    EXPECT_EQ(player.getFramesDecoded(), 0);
    // A full second pass shows that the end state of the first one is gone from the decoder too.
    EXPECT_EQ(decodeAll(player), 3);
}

TEST(VideoPlayerTest, CopiesEachFrameIntoItsStreamingTexture)
{
    ASSERT_TRUE(haveFfmpeg());
    ASSERT_TRUE(makeColourClip("blue.mp4", "0x0000FF", 40, 30, 25, 2));
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Declared before the renderer, so that on an early return the renderer is destroyed first and
    // never outlives the surface it draws into.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    ASSERT_TRUE(surface);
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(SDL_CreateSoftwareRenderer(surface.get()),
                                                                           SDL_DestroyRenderer);
    ASSERT_TRUE(renderer);
    {
        // The inner block ends the player early: destroying an SDL renderer also frees its
        // textures, and the player must release its own before that.
        VideoPlayer player;
        ASSERT_TRUE(player.open(renderer.get(), "blue.mp4"));
        ASSERT_NE(player.getTexture(), nullptr);
        Uint32 format = 0;
        int access = 0, w = 0, h = 0;
        SDL_QueryTexture(player.getTexture(), &format, &access, &w, &h);
        EXPECT_EQ(format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        EXPECT_EQ(access, SDL_TEXTUREACCESS_STREAMING);
        EXPECT_EQ(w, 40);
        EXPECT_EQ(h, 30);

        ASSERT_TRUE(player.decodeNextFrame());
        // White has full red and green, so a blue pixel afterwards can only come from the copied
        // texture.
        SDL_SetRenderDrawColor(renderer.get(), 255, 255, 255, 255);
        SDL_RenderClear(renderer.get());
        SDL_RenderCopy(renderer.get(), player.getTexture(), nullptr, nullptr);
        Uint8 out[4] = {};
        const SDL_Rect at{20, 15, 1, 1};
        // RGBA32 names the byte order in memory on any machine, so out[0] is red and out[3] is
        // alpha.
        ASSERT_EQ(SDL_RenderReadPixels(renderer.get(), &at, SDL_PIXELFORMAT_RGBA32, out, 4), 0);
        expectNear({out[0], out[1], out[2], out[3]}, {0, 0, 255, 255});
    } // the player's texture goes before the renderer
    // Done by hand because the pointer would otherwise destroy the renderer after the video
    // subsystem has closed.
    renderer.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(VideoPlayerTest, UsesTheVideoStreamWhenTheAudioStreamComesFirst)
{
    ASSERT_TRUE(haveFfmpeg());
    // The map order makes the audio stream 0 and the video stream 1, so a player that simply took
    // the first stream would fail. 0.4 seconds at 25 fps are the 10 frames expected below.
    ASSERT_TRUE(runFfmpeg("-f lavfi -i color=c=0x00FF00:size=32x24:rate=25:d=0.4 -f lavfi -i sine=d=0.4 "
                          "-map 1:a -map 0:v -c:v libx264 -bf 0 -pix_fmt yuv420p -c:a aac audiofirst.mp4"));
    VideoPlayer player;
    ASSERT_TRUE(player.open(nullptr, "audiofirst.mp4"));
    EXPECT_NEAR(player.getFrameIntervalMs(), 40.0, 0.001);
    EXPECT_EQ(decodeAll(player), 10);
    expectNear(pixelAt(player, 16, 12), {0, 255, 0, 255});
}

// A stream that changes its picture size midway (two transport streams back to back, in both
// orders): frames of either size are scaled into the buffer of the size found at opening, which
// never changes, also when a later frame is smaller than the scaler was made for.
TEST(VideoPlayerTest, ScalesFramesOfAnotherSizeToTheFirstSize)
{
    ASSERT_TRUE(haveFfmpeg());
    // 0.2 seconds at 25 fps are 5 frames; each of the two files has as many.
    ASSERT_TRUE(runFfmpeg("-f lavfi -i color=c=0xFF0000:size=64x48:rate=25:d=0.2 -c:v libx264 -bf 0 "
                          "-pix_fmt yuv420p red64.ts"));
    ASSERT_TRUE(runFfmpeg("-f lavfi -i color=c=0x0000FF:size=16x12:rate=25:d=0.2 -c:v libx264 -bf 0 "
                          "-pix_fmt yuv420p blue16.ts"));
    struct Row
    {
        const char* first;
        const char* second;
        // Colour of the second part, which the final picture must show.
        Rgba last;
    };
    const Row rows[] = {
        {"red64.ts", "blue16.ts", {0, 0, 255, 255}},
        {"blue16.ts", "red64.ts", {255, 0, 0, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.first) + " then " + row.second);
        std::vector<char> joined = readFile(row.first);
        const std::vector<char> tail = readFile(row.second);
        // Transport streams are made of self-contained packets, so two files can be joined byte by
        // byte.
        joined.insert(joined.end(), tail.begin(), tail.end());
        writeFile("joined.ts", joined);

        VideoPlayer player;
        ASSERT_TRUE(player.open(nullptr, "joined.ts"));
        // The probe may report either size; frames of the other one must fit all the same.
        const int w = player.getWidth();
        const int h = player.getHeight();
        ASSERT_TRUE((w == 64 && h == 48) || (w == 16 && h == 12)) << w << "x" << h;
        // Five frames from each part: none is lost where the size changes.
        EXPECT_EQ(decodeAll(player), 10);
        EXPECT_EQ(player.getWidth(), w);
        EXPECT_EQ(player.getRgbaBufferSize(), w * h * 4);
        // The last frame fills the whole picture.
        expectNear(pixelAt(player, 0, 0), row.last);
        // A 16 x 12 blue frame copied unscaled into a 64 x 48 picture would leave the far corner
        // red, so both corners are checked.
        expectNear(pixelAt(player, w - 1, h - 1), row.last);
    }
}

TEST(VideoPlayerTest, FilesThatAreNoPlayableVideoFailWithTheirLine)
{
    ASSERT_TRUE(haveFfmpeg());
    // A valid media file that opens normally but holds sound alone.
    writeWav("sound.wav", std::vector<int16_t>(4410, 1000), 1, 44100);
    writeText("notes.mp4", "This is not a video, only a text file with a video's name.\n");
    // A transport stream that announces a video stream but carries none of its packets.
    ASSERT_TRUE(runFfmpeg("-f lavfi -i sine=d=0.5 -f lavfi -i color=c=red:size=64x48:d=0.5 -map 0:a -map 1:v "
                          "-frames:v 0 -c:v libx264 -c:a mp2 novideo.ts"));
    struct Row
    {
        const char* path;
        const char* line;
    };
    const Row rows[] = {
        {"sound.wav", "VideoPlayer: no video stream\n"},
        {"notes.mp4", "VideoPlayer: failed to open notes.mp4\n"},
        {"missing.mp4", "VideoPlayer: failed to open missing.mp4\n"},
        {"novideo.ts", "VideoPlayer: picture size or format unknown\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        VideoPlayer player;
        CaptureStderr();
        const bool opened = player.open(nullptr, row.path);
        // Ends the capture straight after the open, so err holds only what the open itself
        // printed.
        const std::string err = GetCapturedStderr();
        EXPECT_FALSE(opened);
        // The whole text must match, so a second message, from the player or from FFmpeg, fails
        // the row.
        EXPECT_EQ(err, row.line);
        EXPECT_TRUE(player.isFinished());
        EXPECT_FALSE(player.isOpen());
        EXPECT_FALSE(player.decodeNextFrame());
        EXPECT_FALSE(player.hasFrame());
        // The path is kept even when the open fails.
        EXPECT_EQ(player.getPath(), row.path);
    }
}

// Sets the picture size that an MP4's H.264 sample entry declares (its width and height fields).
void declareMp4PictureSize(const std::string& path, int width, int height)
{
    std::vector<char> bytes = readFile(path);
    const std::string data(bytes.begin(), bytes.end());
    // The search for the sample entry starts at "stsd". If that is absent, find gives npos, the
    // outer search from npos gives npos too, and the check below stops the helper.
    const std::size_t type = data.find("avc1", data.find("stsd")); // not the brand in "ftyp"
    // GoogleTest's ASSERT macros return without a value, which is why this helper is void.
    ASSERT_NE(type, std::string::npos);
    // After the box type: 6 reserved bytes, the data reference index, 16 bytes of zeros and
    // reserved fields; then width and height, 16 bits each, big-endian.
    const std::size_t at = type + 4 + 6 + 2 + 16;
    ASSERT_LT(at + 4, bytes.size());
    // Bytes are overwritten in place, so the file keeps its length and its stored offsets stay
    // right. 15000 is 0x3A98 and goes in as 0x3A, 0x98.
    bytes[at] = static_cast<char>(width >> 8);
    bytes[at + 1] = static_cast<char>(width & 0xFF);
    bytes[at + 2] = static_cast<char>(height >> 8);
    bytes[at + 3] = static_cast<char>(height & 0xFF);
    writeFile(path, bytes);
}

// A picture larger than any output shows is refused with its line before a frame of it is made
// (a real 15000 x 15000 intro took 3 GB); one at the bound plays.
TEST(VideoPlayerTest, PicturesLargerThanTheBoundAreRefused)
{
    ASSERT_TRUE(haveFfmpeg());
    ASSERT_TRUE(makeColourClip("claims.mp4", "0x00FF00", 64, 48, 25, 2));
    // Only the container's claim changes; the encoded pictures are still 64 x 48, so the refusal
    // must come from the declared size.
    declareMp4PictureSize("claims.mp4", 15000, 15000);
    // 4112 is one 16-pixel step past the bound and 4096 is exactly on it. A height of 16 keeps
    // both clips small and shows that width alone is enough to refuse.
    ASSERT_TRUE(makeColourClip("wide.mp4", "0x00FF00", 4112, 16, 25, 2));
    ASSERT_TRUE(makeColourClip("bound.mp4", "0x00FF00", 4096, 16, 25, 2));
    struct Row
    {
        const char* path;
        const char* line; // empty: it plays
    };
    const Row rows[] = {
        {"claims.mp4", "VideoPlayer: picture of 15000 x 15000 is larger than 4096 x 4096; not played\n"},
        {"wide.mp4", "VideoPlayer: picture of 4112 x 16 is larger than 4096 x 4096; not played\n"},
        {"bound.mp4", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        VideoPlayer player;
        CaptureStderr();
        const bool opened = player.open(nullptr, row.path);
        const std::string err = GetCapturedStderr();
        EXPECT_EQ(err, row.line);
        // An empty expected line means that the open must succeed.
        EXPECT_EQ(opened, *row.line == '\0');
        if (opened) {
            EXPECT_EQ(decodeAll(player), 2);
        } else {
            EXPECT_FALSE(player.isOpen());
            // No picture memory is held for a refused video.
            EXPECT_EQ(player.getRgbaBufferSize(), 0);
        }
    }
}

// With the quit flag set the open gives up at once, before it has read the file.
TEST(VideoPlayerTest, ASetCancelFlagEndsTheOpen)
{
    ASSERT_TRUE(haveFfmpeg());
    ASSERT_TRUE(makeColourClip("cancel.mp4", "0x0000FF", 32, 32, 25, 2));
    // Declared before the player, so the flag outlives the object that was given its address.
    std::atomic<bool> cancel{true};
    VideoPlayer player;
    CaptureStderr();
    EXPECT_FALSE(player.open(nullptr, "cancel.mp4", &cancel));
    // A cancelled open prints the same line as a file that cannot be opened.
    EXPECT_EQ(GetCapturedStderr(), "VideoPlayer: failed to open cancel.mp4\n");
    cancel = false;
    // Same player, flag and file: once the flag is cleared the earlier cancel leaves no trace.
    EXPECT_TRUE(player.open(nullptr, "cancel.mp4", &cancel));
    EXPECT_EQ(decodeAll(player), 2);
}

TEST(VideoPlayerTest, ReopeningAfterAFailurePlaysTheNewFile)
{
    ASSERT_TRUE(haveFfmpeg());
    ASSERT_TRUE(makeColourClip("red.mp4", "0xFF0000", 32, 32, 25, 4));
    VideoPlayer player;
    CaptureStderr();
    EXPECT_FALSE(player.open(nullptr, "missing.mp4"));
    // The text does not matter here, but the call is needed to give stderr back.
    GetCapturedStderr();
    ASSERT_TRUE(player.open(nullptr, "red.mp4"));
    // All 4 frames come, so the failed open left nothing behind that disturbs the next one.
    EXPECT_EQ(decodeAll(player), 4);
}

// A FIFO in place of the intro video would block FFmpeg's open for good: it fails at once.
TEST(VideoPlayerTest, FifoInPlaceOfTheVideoFailsWithoutBlocking)
{
    std::string folder = (std::filesystem::current_path() / "video.XXXXXX").string();
    // Fills in the X's in place, so each run gets a folder of its own and mkfifo does not meet an
    // old FIFO.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string fifo = folder + "/intro.mp4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::alarm(20); // a blocked open ends the test program instead of hanging it
    VideoPlayer player;
    // Nobody writes to the FIFO, so a plain blocking open for reading would wait here until the
    // alarm.
    EXPECT_FALSE(player.open(nullptr, fifo));
    ::alarm(0);
    std::filesystem::remove_all(folder);
}

} // namespace
