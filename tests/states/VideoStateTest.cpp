#include "states/VideoState.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "graphics/SoftwareTarget.h"
#include "media/MediaTestFiles.h"
#include "media/VideoPlayer.h"
#include "support/RecordingAudio.h"
#include "support/RendererViewState.h"
#include "support/SdlEvents.h"

namespace {

using media_test::haveFfmpeg;
using media_test::makeColourClip;
using media_test::runFfmpeg;
using Phase = VideoState::Phase;

constexpr double kStepMs = 16.0;

// A sound track decoder that waits until the test lets it finish, so that the test decides in
// which phase the sound becomes ready.
class HeldDecoder
{
public:
    ~HeldDecoder() { release(); }

    VideoState::SoundTrackDecoder decoder()
    {
        return [this](const std::string&, std::vector<int16_t>& pcm, int& rate, int& channels) {
            std::unique_lock lock(mutex);
            cv.wait(lock, [this] { return released; });
            pcm.assign(44100 * 2 / 10, 1000);
            rate = 44100;
            channels = 2;
            return true;
        };
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        cv.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
};

// The screen as the shell wires it: a state manager whose Video hooks call the screen, the fade
// from black it arms, a software renderer for its texture and an audio system that records.
class VideoStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(haveFfmpeg());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        target = std::make_unique<graphics_test::SoftwareTarget>(160, 100);
        ASSERT_NE(target->get(), nullptr);
        ctx.stateManager = &manager;
        ctx.fadeFromBlackActive = &fadeActive;
        ctx.fadeFromBlackAlpha = &fadeAlpha;
        screen = std::make_unique<VideoState>(&ctx);
        screen->setAudioOutput(&audio);
        manager.registerEnterHook(AppState::Video, [this] { screen->onEnter(); });
        manager.registerExitHook(AppState::Video, [this] { screen->onExit(); });
    }

    void TearDown() override
    {
        held.release();
        screen.reset(); // its texture before the renderer
        target.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // What the shell's Video enter hook does after loading.
    bool enter(const std::string& path)
    {
        if (!screen->begin(target->get(), path)) {
            return false;
        }
        manager.setState(AppState::Video);
        return true;
    }

    bool waitForSoundTrack()
    {
        for (int i = 0; i < 1000 && !screen->isAudioReady(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return screen->isAudioReady();
    }

    // Updates until the phase differs from `phase`; returns how many updates that took.
    int updatesWhile(Phase phase, double ms = kStepMs)
    {
        int n = 0;
        while (screen->getPhase() == phase && n < 100000) {
            screen->update(ms);
            ++n;
        }
        return n;
    }

    std::unique_ptr<graphics_test::SoftwareTarget> target;
    StateManager manager{AppState::Loading};
    bool fadeActive = false;
    float fadeAlpha = 0.0f;
    StateContext ctx;
    RecordingAudio audio;
    HeldDecoder held;
    std::unique_ptr<VideoState> screen;
};

// A 25 fps clip of 10 frames at 16 ms updates: 57 updates of fade-in (912 ms), the last frame 23
// updates into playing (it is due at 360 ms), the end found at 400 ms, then 29 updates of fade-out
// (464 ms) before the switch to the menu with its fade from black armed.
TEST_F(VideoStateTest, PhasesAtSixteenMillisecondUpdates)
{
    ASSERT_TRUE(makeColourClip("red.mp4", "0xFF0000", 32, 32, 25, 10));
    ASSERT_TRUE(enter("red.mp4"));
    const VideoPlayer* player = screen->getPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getFramesDecoded(), 1); // the first picture, under the fade-in
    EXPECT_EQ(screen->getPhase(), Phase::FadeIn);
    EXPECT_EQ(screen->getOverlayAlpha(), 1.0f);

    int updates = 0;
    int fadeInEnd = 0, lastFrame = 0, fadeOutStart = 0, menuAt = 0;
    int framesSeen = player->getFramesDecoded();
    while (manager.getState() == AppState::Video && updates < 1000) {
        const Phase before = screen->getPhase();
        // Keys change nothing, in any phase.
        screen->handleEvent(keyDown(updates % 2 ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_SPACE));
        EXPECT_EQ(screen->getPhase(), before);
        screen->update(kStepMs);
        ++updates;
        if (before == Phase::FadeIn && screen->getPhase() == Phase::Playing) {
            fadeInEnd = updates;
            EXPECT_EQ(screen->getOverlayAlpha(), 0.0f);
            EXPECT_TRUE(player->playing);
        }
        if (screen->getPlayer() != nullptr && player->getFramesDecoded() != framesSeen) {
            framesSeen = player->getFramesDecoded();
            lastFrame = updates;
        }
        if (before == Phase::Playing && screen->getPhase() == Phase::FadeOut) {
            fadeOutStart = updates;
            EXPECT_EQ(framesSeen, 10);
            EXPECT_FALSE(fadeActive); // not before the fade-out ends
        }
        if (manager.getState() == AppState::Menu) {
            menuAt = updates;
        }
    }
    EXPECT_EQ(fadeInEnd, 57);
    EXPECT_EQ(lastFrame, 57 + 23);
    EXPECT_EQ(fadeOutStart, 57 + 25);
    EXPECT_EQ(menuAt - lastFrame, 2 + 29);
    EXPECT_EQ(screen->getPhase(), Phase::Done);
    EXPECT_EQ(screen->getOverlayAlpha(), 1.0f);
    EXPECT_TRUE(fadeActive);
    EXPECT_EQ(fadeAlpha, 1.0f);
    // Leaving released the player and its texture, long before the renderer goes.
    EXPECT_EQ(screen->getPlayer(), nullptr);

    screen->update(kStepMs); // done: nothing more happens
    EXPECT_EQ(manager.getState(), AppState::Menu);
}

TEST_F(VideoStateTest, OverlayFollowsTheFades)
{
    ASSERT_TRUE(makeColourClip("red.mp4", "0xFF0000", 32, 32, 25, 2));
    ASSERT_TRUE(enter("red.mp4"));
    screen->update(450.0);
    EXPECT_FLOAT_EQ(screen->getOverlayAlpha(), 0.5f);
    screen->update(450.0);
    EXPECT_EQ(screen->getPhase(), Phase::Playing);
    EXPECT_EQ(updatesWhile(Phase::Playing, 40.0), 2); // the second frame, then the end
    EXPECT_EQ(screen->getOverlayAlpha(), 0.0f);
    screen->update(225.0);
    EXPECT_FLOAT_EQ(screen->getOverlayAlpha(), 0.5f);
    EXPECT_EQ(manager.getState(), AppState::Video);
    screen->update(225.0);
    EXPECT_EQ(manager.getState(), AppState::Menu);
}

// A 100 ms update of a 60 fps clip decodes 4 frames and keeps about 33.3 ms for later: frames are
// delayed, never skipped.
TEST_F(VideoStateTest, DecodesAtMostFourFramesPerUpdate)
{
    ASSERT_TRUE(makeColourClip("fast.mp4", "0x00FF00", 32, 32, 60, 20));
    ASSERT_TRUE(enter("fast.mp4"));
    updatesWhile(Phase::FadeIn);
    const VideoPlayer* player = screen->getPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->getFramesDecoded(), 1);

    screen->update(100.0);
    EXPECT_EQ(player->getFramesDecoded(), 5);
    EXPECT_NEAR(player->frameAccumulatorMs, 100.0 - 4 * 16.6667, 0.01);
    screen->update(16.0); // 49.3 ms due: two more, 16 ms kept
    EXPECT_EQ(player->getFramesDecoded(), 7);
    EXPECT_NEAR(player->frameAccumulatorMs, 16.0, 0.01);

    // The rest of the clip still comes, every frame of it, four at most per update.
    int previous = player->getFramesDecoded();
    while (screen->getPhase() == Phase::Playing) {
        screen->update(100.0);
        if (screen->getPhase() == Phase::Playing) {
            EXPECT_LE(player->getFramesDecoded() - previous, 4);
            previous = player->getFramesDecoded();
        }
    }
    EXPECT_EQ(player->getFramesDecoded(), 20); // the player lives until the switch to the menu
}

TEST_F(VideoStateTest, SoundTrackStartsOnceWhenPlayingBegins)
{
    ASSERT_TRUE(runFfmpeg("-f lavfi -i color=c=0x0000FF:size=32x32:rate=25:d=0.4 -f lavfi -i sine=f=440:d=0.4 "
                          "-c:v libx264 -bf 0 -pix_fmt yuv420p -c:a aac sound.mp4"));
    ASSERT_TRUE(enter("sound.mp4"));
    ASSERT_TRUE(waitForSoundTrack()); // ready long before the fade-in ends
    EXPECT_EQ(updatesWhile(Phase::FadeIn), 57);
    ASSERT_EQ(audio.calls.size(), 1u); // on the update that ends the fade-in
    EXPECT_EQ(audio.calls[0].channels, 2);
    EXPECT_EQ(audio.calls[0].sampleRate, 44100);
    EXPECT_EQ(audio.calls[0].volume, 1.0f);
    EXPECT_GT(audio.calls[0].samples, 44100u / 2);
    EXPECT_TRUE(screen->isAudioStarted());
    while (manager.getState() == AppState::Video) {
        screen->update(kStepMs);
    }
    EXPECT_EQ(audio.calls.size(), 1u);
}

TEST_F(VideoStateTest, ClipWithoutSoundPlaysSilently)
{
    ASSERT_TRUE(makeColourClip("silent.mp4", "0xFF0000", 32, 32, 25, 5));
    ASSERT_TRUE(enter("silent.mp4"));
    ASSERT_TRUE(waitForSoundTrack());
    while (manager.getState() == AppState::Video) {
        screen->update(kStepMs);
    }
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_FALSE(screen->isAudioStarted());
}

TEST_F(VideoStateTest, SoundReadyDuringTheFadeInWaitsAndLateSoundStartsWhileStillPlaying)
{
    ASSERT_TRUE(makeColourClip("long.mp4", "0xFF0000", 32, 32, 25, 20));
    screen->setSoundTrackDecoder(held.decoder());
    ASSERT_TRUE(enter("long.mp4"));
    updatesWhile(Phase::FadeIn);
    for (int i = 0; i < 5; ++i) {
        screen->update(kStepMs);
    }
    EXPECT_TRUE(audio.calls.empty()); // not ready yet
    held.release();
    ASSERT_TRUE(waitForSoundTrack());
    ASSERT_EQ(screen->getPhase(), Phase::Playing);
    screen->update(kStepMs);
    EXPECT_EQ(audio.calls.size(), 1u);
}

TEST_F(VideoStateTest, SoundReadyOnlyAfterThePictureNeverPlays)
{
    ASSERT_TRUE(makeColourClip("short.mp4", "0xFF0000", 32, 32, 25, 3));
    screen->setSoundTrackDecoder(held.decoder());
    ASSERT_TRUE(enter("short.mp4"));
    updatesWhile(Phase::FadeIn);
    updatesWhile(Phase::Playing);
    ASSERT_EQ(screen->getPhase(), Phase::FadeOut);
    held.release();
    ASSERT_TRUE(waitForSoundTrack());
    while (manager.getState() == AppState::Video) {
        screen->update(kStepMs);
    }
    EXPECT_TRUE(audio.calls.empty());
}

TEST_F(VideoStateTest, UnplayableFilesAreRefusedWithTheirLine)
{
    media_test::writeText("notes.mp4", "not a video\n");
    for (const char* path : {"missing.mp4", "notes.mp4"}) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(screen->begin(target->get(), path));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("VideoPlayer: failed to open ") + path + "\n"), std::string::npos) << err;
        EXPECT_NE(err.find(std::string("[VideoState] Failed to open intro video: ") + path + "\n"), std::string::npos)
            << err;
    }
}

// Without a player (begin never ran) the screen fades over black and still reaches the menu.
TEST_F(VideoStateTest, PlayingWithoutAPlayerEndsAtOnce)
{
    manager.setState(AppState::Video);
    updatesWhile(Phase::FadeIn);
    EXPECT_EQ(screen->getPhase(), Phase::Playing);
    screen->update(kStepMs);
    EXPECT_EQ(screen->getPhase(), Phase::FadeOut);
    updatesWhile(Phase::FadeOut);
    EXPECT_EQ(manager.getState(), AppState::Menu);
    EXPECT_TRUE(fadeActive);
}

// Entering again joins the previous sound track thread before its fields are cleared.
TEST_F(VideoStateTest, EnteringAgainWaitsForThePreviousSoundTrack)
{
    ASSERT_TRUE(makeColourClip("red.mp4", "0xFF0000", 32, 32, 25, 3));
    std::atomic<int> decodes{0};
    screen->setSoundTrackDecoder([&decodes](const std::string&, std::vector<int16_t>& pcm, int&, int&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pcm.assign(4410 * 2, 500);
        ++decodes;
        return true;
    });
    ASSERT_TRUE(screen->begin(target->get(), "red.mp4"));
    screen->onEnter();
    screen->onEnter(); // the first decode is still running
    ASSERT_TRUE(waitForSoundTrack());
    EXPECT_EQ(decodes.load(), 2);
    updatesWhile(Phase::FadeIn);
    ASSERT_EQ(audio.calls.size(), 1u);
    EXPECT_EQ(audio.calls[0].samples, 4410u * 2);
    screen->onExit();
}

class VideoStateRenderTest : public VideoStateTest
{
protected:
    // The shell's canvas set-up for a window of the surface's size: a scale below 1 and an
    // offset viewport, which the screen must ignore and then put back.
    void drawWithCanvasSetUp()
    {
        SDL_Renderer* r = target->get();
        SDL_SetRenderDrawColor(r, 200, 200, 200, 255);
        SDL_RenderClear(r);
        const SDL_Rect canvas{20, 0, 120, 100};
        SDL_RenderSetScale(r, 1.0f, 1.0f);
        SDL_RenderSetViewport(r, &canvas);
        SDL_RenderSetScale(r, 0.1f, 0.1f);
        const RendererViewState before = RendererViewState::of(r);
        screen->render(r, 0.1f, SDL_Rect{0, 0, 160, 100});
        EXPECT_TRUE(sameViewState(before, RendererViewState::of(r)));
        SDL_RenderSetScale(r, 1.0f, 1.0f);
        SDL_RenderSetViewport(r, nullptr);
    }

    SDL_Color pixel(int x, int y) const { return target->colour(x, y); }

    void expectPixel(int x, int y, int r, int g, int b)
    {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const SDL_Color c = pixel(x, y);
        EXPECT_NEAR(c.r, r, 24);
        EXPECT_NEAR(c.g, g, 24);
        EXPECT_NEAR(c.b, b, 24);
    }

    void expectWholeWindow(int r, int g, int b)
    {
        for (const SDL_Point p :
             {SDL_Point{0, 0}, SDL_Point{159, 0}, SDL_Point{0, 99}, SDL_Point{159, 99}, SDL_Point{80, 50}}) {
            expectPixel(p.x, p.y, r, g, b);
        }
    }

    // A red picture of the canvas's shape (6:5) in the 160 x 100 window: 120 x 100 from x 20 at
    // red level r, black beside.
    void expectCanvasShapedPicture(int r)
    {
        for (const SDL_Point p :
             {SDL_Point{22, 1}, SDL_Point{137, 1}, SDL_Point{22, 98}, SDL_Point{137, 98}, SDL_Point{80, 50}}) {
            expectPixel(p.x, p.y, r, 0, 0);
        }
        for (const SDL_Point p : {SDL_Point{0, 0}, SDL_Point{17, 50}, SDL_Point{142, 50}, SDL_Point{159, 99}}) {
            expectPixel(p.x, p.y, 0, 0, 0);
        }
    }
};

TEST_F(VideoStateRenderTest, BlackOverTheWholeWindowBeforeAFrame)
{
    drawWithCanvasSetUp();
    expectWholeWindow(0, 0, 0);
}

TEST_F(VideoStateRenderTest, FrameFittedToTheWindowUnderTheFades)
{
    // A picture of the canvas's shape (6:5) in a 160 x 100 window: 120 x 100 from x 20, black beside.
    ASSERT_TRUE(makeColourClip("red.mp4", "0xFF0000", 48, 40, 25, 4));
    ASSERT_TRUE(enter("red.mp4"));
    drawWithCanvasSetUp();
    expectWholeWindow(0, 0, 0); // fully black at the start of the fade-in
    screen->update(450.0);
    drawWithCanvasSetUp();
    expectCanvasShapedPicture(128);
    screen->update(450.0);
    ASSERT_EQ(screen->getPhase(), Phase::Playing);
    drawWithCanvasSetUp();
    expectCanvasShapedPicture(255);
}

// Frames without a renderer draw nothing and change nothing: the phase, the fade from black and
// the picture are still there for the next frame that has one.
TEST_F(VideoStateRenderTest, NothingWithoutARenderer)
{
    screen->render(nullptr, 1.0f, SDL_Rect{0, 0, 160, 100});
    ASSERT_TRUE(makeColourClip("red.mp4", "0xFF0000", 48, 40, 25, 4));
    ASSERT_TRUE(enter("red.mp4"));
    screen->update(900.0);
    ASSERT_EQ(screen->getPhase(), Phase::Playing);
    for (int i = 0; i < 3; ++i) {
        screen->render(nullptr, 1.0f, SDL_Rect{0, 0, 160, 100});
    }
    EXPECT_EQ(screen->getPhase(), Phase::Playing);
    EXPECT_FALSE(fadeActive);
    drawWithCanvasSetUp();
    expectCanvasShapedPicture(255);
}

} // namespace
