/*
 * Checks how a level's background picture is loaded, faded, drawn and released, using a software
 * renderer whose pixels can be read back. The fixture writes small one-colour pictures, builds the
 * renderer and redirects SDL's log into a vector; the tests then drive the background through
 * setLevel and update and look at its phase, its levels and the centre pixel. Each picture has its
 * own colour, so a pixel tells which picture is showing and how strongly. Textures depend on their
 * renderer, so the background has to be reset before the target goes.
 */
#include "view/LevelBackground.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "graphics/GraphicsTestSupport.h"
#include "graphics/SdlHandles.h"

namespace {

struct Fixture
{
    int level;
    SDL_Color colour;
};

// Solid-colour RGB pictures (like the game's JPEGs, they carry no alpha) as .bmp files, found
// through the image-extension fallback of "assets/images/levels/level%d.jpg".
const Fixture kFixtures[] = {
    {0, {0, 0, 250, 255}},   {1, {250, 0, 0, 255}},    {2, {0, 250, 0, 255}},
    {3, {250, 250, 0, 255}}, {32, {0, 250, 250, 255}},
};

// Points at the running test's log between SetUp and TearDown and is null otherwise, because SDL's
// callback is a plain function that cannot capture a test object.
std::vector<std::string>* capturedLog = nullptr;

void captureLog(void*, int, SDL_LogPriority, const char* message)
{
    if (capturedLog) {
        capturedLog->emplace_back(message);
    }
}

class LevelBackgroundTest : public ::testing::Test
{
protected:
    static constexpr int kW = 120, kH = 100;

    // The pictures go into a private working folder that is removed afterwards.
    graphics_test::TempWorkDir workDir;

    void SetUp() override
    {
        // The path is relative, so it lands in the working folder that workDir set up when the
        // fixture was constructed, before SetUp runs.
        std::filesystem::create_directories("assets/images/levels");
        for (const Fixture& f : kFixtures) {
            SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 24, SDL_PIXELFORMAT_RGB24));
            ASSERT_NE(s, nullptr);
            SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, f.colour.r, f.colour.g, f.colour.b));
            const std::string path = "assets/images/levels/level" + std::to_string(f.level) + ".bmp";
            ASSERT_EQ(SDL_SaveBMP(s.get(), path.c_str()), 0) << SDL_GetError();
        }
        target = std::make_unique<graphics_test::SoftwareTarget>(kW, kH, SDL_PIXELFORMAT_RGBA8888);
        ASSERT_NE(target->get(), nullptr) << SDL_GetError();
        // The previous log function is saved before it is replaced so that TearDown can put it
        // back. Doing this last keeps messages from the set-up work out of the log vector.
        SDL_LogGetOutputFunction(&oldLog, &oldLogData);
        capturedLog = &log;
        SDL_LogSetOutputFunction(captureLog, nullptr);
    }

    void TearDown() override
    {
        // SDL must stop calling captureLog before the fixture, and the vector the pointer refers
        // to, is destroyed.
        SDL_LogSetOutputFunction(oldLog, oldLogData);
        capturedLog = nullptr;
        background.reset(); // textures before the renderer
        target.reset();
    }

    // Draws a frame over a black canvas and reads the centre pixel.
    SDL_Color drawCentre(float timeMs = 0)
    {
        // The canvas is made opaque black first, so the pixel comes from this one render call.
        // Without the clear, a half-transparent frame would mix with the frame before it.
        SDL_SetRenderDrawBlendMode(target->get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target->get(), 0, 0, 0, 255);
        SDL_RenderClear(target->get());
        background.render(target->get(), kW, kH, timeMs);
        return target->colour(kW / 2, kH / 2);
    }

    int logCount(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : log) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a starts-with test whose bool adds 1 or 0.
            n += line.rfind(prefix, 0) == 0;
        }
        return n;
    }

    std::unique_ptr<graphics_test::SoftwareTarget> target;
    LevelBackground background;
    std::vector<std::string> log;
    SDL_LogOutputFunction oldLog = nullptr;
    void* oldLogData = nullptr;
};

// Walks one complete change from level 1 to level 2: fade-out, swap, fade-in, idle. Red stands for
// the old picture and green for the new one.
TEST_F(LevelBackgroundTest, PhaseScript)
{
    SDL_Renderer* r = target->get();
    background.setLevel(r, 1);
    EXPECT_EQ(background.getPhase(), LevelBackground::Idle) << "the first picture is shown at once";
    EXPECT_EQ(background.getCurrentLevel(), 1);
    SDL_Color c = drawCentre();
    EXPECT_GT(c.r, 150);
    EXPECT_LT(c.g, 30);

    background.setLevel(r, 1);
    EXPECT_EQ(background.getPhase(), LevelBackground::Idle) << "the shown level costs nothing";

    background.setLevel(r, 2);
    EXPECT_EQ(background.getPhase(), LevelBackground::FadeOut);
    EXPECT_EQ(background.getNextLevel(), 2);
    EXPECT_FLOAT_EQ(background.getDuration(), 540.0f);
    // One millisecond short of the 540 ms fade, so the swap must not have happened yet.
    background.update(539);
    EXPECT_EQ(background.getPhase(), LevelBackground::FadeOut);
    EXPECT_EQ(background.getCurrentLevel(), 1);
    c = drawCentre();
    EXPECT_GT(c.r, 20) << "the old picture, darkening";
    EXPECT_LT(c.r, 100);

    // 539 + 1 reaches the duration exactly: the waiting picture becomes the current one and the
    // next slot is emptied in the same update.
    background.update(1);
    EXPECT_EQ(background.getPhase(), LevelBackground::FadeIn);
    EXPECT_EQ(background.getCurrentLevel(), 2);
    EXPECT_EQ(background.getNextLevel(), -1);
    EXPECT_FALSE(background.hasNext());
    c = drawCentre();
    // Fade-in starts at alpha 0.4 over black: a texture that ignored alpha would be at full strength.
    EXPECT_NEAR(c.g, 0.4 * 250, 8);
    EXPECT_LT(c.r, 10);

    background.update(540);
    EXPECT_EQ(background.getPhase(), LevelBackground::Idle);
    c = drawCentre();
    EXPECT_GT(c.g, 150);
}

TEST_F(LevelBackgroundTest, LevelIsClamped)
{
    struct Row
    {
        int asked, loaded;
    };
    for (Row row : {Row{40, 32}, Row{-3, 0}, Row{32, 32}, Row{0, 0}}) {
        SCOPED_TRACE(row.asked);
        // Each row must start empty, so that its picture is shown at once. Without the reset,
        // asking for -3 after 40 would only start a fade and the current level would still be 32.
        background.reset();
        background.setLevel(target->get(), row.asked);
        EXPECT_EQ(background.getCurrentLevel(), row.loaded);
    }
}

// A newer request during the fade-out takes the waiting slot without restarting the clock, so
// level 2 is dropped without being shown.
TEST_F(LevelBackgroundTest, SecondChangeDuringFadeOutReplacesWaitingPicture)
{
    SDL_Renderer* r = target->get();
    background.setLevel(r, 1);
    background.setLevel(r, 2);
    background.update(200);
    background.setLevel(r, 3);
    EXPECT_EQ(background.getPhase(), LevelBackground::FadeOut);
    EXPECT_FLOAT_EQ(background.getElapsed(), 200.0f) << "the running fade goes on";
    EXPECT_EQ(background.getNextLevel(), 3);
    // 200 + 340 = 540 ms, which ends the fade only if the second request left the elapsed time
    // alone.
    background.update(340);
    EXPECT_EQ(background.getCurrentLevel(), 3);
    EXPECT_EQ(background.getPhase(), LevelBackground::FadeIn);
}

// During a fade-in the new picture has to wait, because the current one is still appearing. When
// the fade-in ends, the waiting picture starts a fade-out directly instead of passing through
// Idle.
TEST_F(LevelBackgroundTest, ChangeDuringFadeInChainsIntoNextFade)
{
    SDL_Renderer* r = target->get();
    background.setLevel(r, 1);
    background.setLevel(r, 2);
    background.update(540);
    ASSERT_EQ(background.getPhase(), LevelBackground::FadeIn);
    background.setLevel(r, 3);
    EXPECT_EQ(background.getPhase(), LevelBackground::FadeIn);
    EXPECT_EQ(background.getNextLevel(), 3);
    background.update(540);
    EXPECT_EQ(background.getPhase(), LevelBackground::FadeOut) << "the waiting picture is not left behind";
    background.update(540);
    EXPECT_EQ(background.getPhase(), LevelBackground::FadeIn);
    EXPECT_EQ(background.getCurrentLevel(), 3);
    background.update(540);
    EXPECT_EQ(background.getPhase(), LevelBackground::Idle);
    const SDL_Color c = drawCentre();
    // Level 3 is yellow, so red and green must both be strong; levels 1 and 2 would each light
    // only one of them.
    EXPECT_GT(c.r, 150);
    EXPECT_GT(c.g, 150);
}

TEST_F(LevelBackgroundTest, MissingImageIsLoggedOnceUntilLevelChanges)
{
    SDL_Renderer* r = target->get();
    background.setLevel(r, 1);
    // Level 7 lies inside the range of 0 to 32, so it is not clamped, but no picture was written
    // for it. Repeated requests, as from a per-frame call, must not repeat the log line.
    for (int i = 0; i < 5; ++i) {
        background.setLevel(r, 7);
    }
    EXPECT_EQ(logCount("Background load failed: assets/images/levels/level7.jpg"), 1);
    EXPECT_EQ(background.getCurrentLevel(), 1);
    EXPECT_EQ(background.getPhase(), LevelBackground::Idle) << "left as it was";
    // Asking for the level already shown loads nothing, yet it ends the run of requests for level
    // 7, so the next one tries the file again and logs a second failure.
    background.setLevel(r, 1);
    background.setLevel(r, 7);
    EXPECT_EQ(logCount("Background load failed"), 2) << "retried after the level changed";
}

TEST_F(LevelBackgroundTest, ResetReleasesAndRendersBlack)
{
    SDL_Renderer* r = target->get();
    background.setLevel(r, 1);
    // Starts a fade so that reset has both a current and a waiting picture to release.
    background.setLevel(r, 2);
    background.reset();
    EXPECT_FALSE(background.hasCurrent());
    EXPECT_FALSE(background.hasNext());
    EXPECT_EQ(background.getCurrentLevel(), -1);
    EXPECT_EQ(background.getPhase(), LevelBackground::Idle);
    const SDL_Color c = drawCentre();
    EXPECT_EQ(c.r | c.g | c.b, 0);
    background.setLevel(r, 2);
    EXPECT_EQ(background.getPhase(), LevelBackground::Idle) << "first picture after reset shows at once";
    EXPECT_EQ(background.getCurrentLevel(), 2);
}

// Null arguments must leave the state untouched: no level is taken on, and a long update with
// nothing loaded does not start a phase.
TEST_F(LevelBackgroundTest, NullRendererAndNullTextureDoNothing)
{
    background.setLevel(nullptr, 1);
    EXPECT_EQ(background.getCurrentLevel(), -1);
    background.render(nullptr, kW, kH, 0);
    background.drawLayer(target->get(), nullptr, kW, kH, 1, 0, 1);
    background.update(1000);
    EXPECT_EQ(background.getPhase(), LevelBackground::Idle);
}

// The drift (zoom, pan and rotation) never uncovers the area, for the idle zoom and for the ends
// of both fades (zoom 1), over several minutes of the running clock.
TEST_F(LevelBackgroundTest, DriftAlwaysCoversTheWholeArea)
{
    SurfacePtr red(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 24, SDL_PIXELFORMAT_RGB24));
    ASSERT_NE(red, nullptr);
    SDL_FillRect(red.get(), nullptr, SDL_MapRGB(red->format, 250, 0, 0));
    TexturePtr texture(SDL_CreateTextureFromSurface(target->get(), red.get()));
    ASSERT_NE(texture, nullptr);
    // A zoomed, moved and rotated rectangle is still convex, so if it covers the four corner
    // pixels it covers everything between them.
    const SDL_Point corners[] = {{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}};
    for (const float scale : {1.0f, 1.02f, 1.1f}) {
        int uncovered = 0;
        for (int step = 0; step < 800; ++step) {
            // 800 steps of 450 ms sample the clock from 0 to 359,550 ms, about six minutes.
            const float timeMs = static_cast<float>(step) * 450.0f;
            SDL_SetRenderDrawColor(target->get(), 0, 0, 0, 255);
            SDL_RenderClear(target->get());
            background.drawLayer(target->get(), texture.get(), kW, kH, scale, timeMs, 1.0f);
            for (const SDL_Point& p : corners) {
                const SDL_Color c = target->colour(p.x, p.y);
                // Full red is 250, so a value below 200 means the black canvas shows through. Only
                // the first gap of each scale is reported in detail; the counter covers the rest.
                if (c.r < 200 && uncovered++ == 0) {
                    ADD_FAILURE() << "scale " << scale << ", " << timeMs << " ms: corner (" << p.x << ", " << p.y
                                  << ") shows red " << int(c.r);
                }
            }
        }
        EXPECT_EQ(uncovered, 0) << "scale " << scale;
    }
}

TEST_F(LevelBackgroundTest, IdleVeilBreathes)
{
    background.setLevel(target->get(), 1);
    // Veil alpha runs from 31 (sin = -1) to 54 (sin = 1): the red picture shows through more or less.
    const float quietMs = 3.0f * 3.14159265f * 1000.0f; // sin(1.5 pi) = -1
    const float deepMs = 1.0f * 3.14159265f * 1000.0f;  // sin(0.5 pi) = 1
    const SDL_Color light = drawCentre(quietMs);
    const SDL_Color dark = drawCentre(deepMs);
    EXPECT_GT(light.r, dark.r);
    // The veil's own red is 5, so the mix is about 219.6 + 0.6 = 220 here and 197.1 + 1.1 = 198
    // below. The gap of 22 is well beyond the tolerance of 4.
    EXPECT_NEAR(light.r, 250 * (255 - 31) / 255.0 + 5 * 31 / 255.0, 4);
    EXPECT_NEAR(dark.r, 250 * (255 - 54) / 255.0 + 5 * 54 / 255.0, 4);
}

} // namespace
