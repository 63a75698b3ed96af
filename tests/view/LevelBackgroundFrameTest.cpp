// The level background draws each frame from a copy of its picture at the output size with the
// idle veil already laid over it. These tests hold its frames against the frames of the picture
// drawn directly (LevelBackground::drawLayer on the full-size texture, blended, and the veil
// filled over it): the same picture to within one grey level on average and half a pixel of
// position, through the drift, the breathing veil, both fades and a change of output size.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "graphics/FrameDifference.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/SdlHandles.h"
#include "view/LevelBackground.h"

namespace {

using graphics_test::compare;
using graphics_test::Difference;

constexpr int kPictureW = 960;
constexpr int kPictureH = 540;

// A picture like the game's: smooth clouds of colour with a few sharp one-texel stars, and a
// horizontal and a vertical ramp so that any shift shows.
SurfacePtr makePicture(int seed)
{
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, kPictureW, kPictureH, 24, SDL_PIXELFORMAT_RGB24));
    if (!s) {
        return s;
    }
    auto* pixels = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < kPictureH; ++y) {
        for (int x = 0; x < kPictureW; ++x) {
            const double fx = x / static_cast<double>(kPictureW);
            const double fy = y / static_cast<double>(kPictureH);
            const double cloud = std::sin(fx * 11.0 + seed) * std::cos(fy * 7.0 - seed) * 0.5 + 0.5;
            Uint8* p = pixels + y * s->pitch + x * 3;
            p[0] = static_cast<Uint8>(30 + 120 * cloud * fx);
            p[1] = static_cast<Uint8>(20 + 90 * fy + 40 * cloud);
            p[2] = static_cast<Uint8>(60 + 150 * cloud);
        }
    }
    std::srand(static_cast<unsigned>(seed));
    for (int i = 0; i < 300; ++i) {
        const int x = std::rand() % kPictureW;
        const int y = std::rand() % kPictureH;
        Uint8* p = pixels + y * s->pitch + x * 3;
        p[0] = p[1] = p[2] = 250;
    }
    return s;
}

// Resampling in another order moves a few star texels' values past the bound (about 0.07 % of the
// pixels here); a blurred, shifted or differently darkened picture moves a great many.
constexpr double kOutsideShare = 0.002;

class LevelBackgroundFrameTest : public ::testing::Test
{
protected:
    graphics_test::TempWorkDir workDir;
    std::unique_ptr<graphics_test::SoftwareTarget> target;
    LevelBackground background;
    std::array<TexturePtr, 2> pictures; // levels 5 and 6 as the old drawing used them: blended

    void SetUp() override
    {
        std::filesystem::create_directories("assets/images/levels");
        for (int i = 0; i < 2; ++i) {
            SurfacePtr s = makePicture(5 + i);
            ASSERT_NE(s, nullptr);
            const std::string path = "assets/images/levels/level" + std::to_string(5 + i) + ".png";
            ASSERT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0) << SDL_GetError();
        }
        useOutput(640, 360);
    }

    void TearDown() override
    {
        background.reset(); // textures before the renderer
        for (TexturePtr& p : pictures) {
            p.reset();
        }
        target.reset();
    }

    // A new output of w x h, with both pictures loaded on its renderer and the background reset.
    void useOutput(int w, int h)
    {
        background.reset();
        for (TexturePtr& p : pictures) {
            p.reset();
        }
        target = std::make_unique<graphics_test::SoftwareTarget>(w, h, SDL_PIXELFORMAT_RGBA8888);
        ASSERT_NE(target->get(), nullptr) << SDL_GetError();
        for (int i = 0; i < 2; ++i) {
            SurfacePtr s(IMG_Load(("assets/images/levels/level" + std::to_string(5 + i) + ".png").c_str()));
            ASSERT_NE(s, nullptr);
            pictures[static_cast<std::size_t>(i)].reset(SDL_CreateTextureFromSurface(target->get(), s.get()));
            ASSERT_NE(pictures[static_cast<std::size_t>(i)], nullptr);
            SDL_SetTextureBlendMode(pictures[static_cast<std::size_t>(i)].get(), SDL_BLENDMODE_BLEND);
        }
    }

    void clearBlack()
    {
        SDL_SetRenderDrawBlendMode(target->get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target->get(), 0, 0, 0, 255);
        SDL_RenderClear(target->get());
    }

    // Blends c over the whole output.
    void fill(SDL_Color c)
    {
        const SDL_FRect whole{0, 0, static_cast<float>(target->width()), static_cast<float>(target->height())};
        SDL_SetRenderDrawBlendMode(target->get(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(target->get(), c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(target->get(), &whole);
        SDL_SetRenderDrawBlendMode(target->get(), SDL_BLENDMODE_NONE);
    }

    // The frame as the picture drawn straight from its full-size texture gives it.
    std::vector<Uint32> directFrame(int picture, float timeMs)
    {
        SDL_Texture* texture = pictures[static_cast<std::size_t>(picture)].get();
        const float p = std::clamp(background.getElapsed() / std::max(background.getDuration(), 1.0f), 0.0f, 1.0f);
        const int w = target->width();
        const int h = target->height();
        clearBlack();
        switch (background.getPhase()) {
        case LevelBackground::FadeOut:
            background.drawLayer(target->get(), texture, w, h, 1.0f + 0.15f * p, timeMs, 1.0f - 0.4f * p);
            fill({0, 0, 0, static_cast<Uint8>(p * 200.0f)});
            break;
        case LevelBackground::FadeIn:
            background.drawLayer(target->get(), texture, w, h, 1.1f - 0.1f * p, timeMs,
                                 static_cast<float>(static_cast<Uint8>((0.4f + 0.6f * p) * 255.0f)) / 255.0f);
            break;
        default:
            background.drawLayer(target->get(), texture, w, h, 1.02f, timeMs, 1.0f);
            fill({5, 12, 28, LevelBackground::veilAlpha(timeMs)});
            break;
        }
        return target->pixels();
    }

    std::vector<Uint32> drawnFrame(float timeMs)
    {
        clearBlack();
        background.render(target->get(), target->width(), target->height(), timeMs);
        return target->pixels();
    }

    void expectSameFrame(int picture, float timeMs)
    {
        // The copy is made on the first frame and kept: the second frame is what later frames are.
        drawnFrame(timeMs);
        const std::vector<Uint32> after = drawnFrame(timeMs);
        const std::vector<Uint32> before = directFrame(picture, timeMs);
        const Difference d = compare(before, after, target->width(), target->height());
        for (std::size_t c = 0; c < 3; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            EXPECT_LE(d.meanAbs[c], 1.0) << "mean grey-level difference";
            EXPECT_LE(std::abs(d.meanBias[c]), 0.5) << "lighter or darker on the whole";
        }
        EXPECT_LE(d.outside, kOutsideShare) << "pixels off by more than a grey level and half a pixel";
        EXPECT_LE(std::abs(d.shiftX), 0.5) << "moved sideways";
        EXPECT_LE(std::abs(d.shiftY), 0.5) << "moved up or down";
    }
};

// Through minutes of the running clock: the drift's zoom, pan and turn, and the veil from its
// lightest (31) to its darkest (54).
TEST_F(LevelBackgroundFrameTest, IdleFramesMatchThePictureUnderItsVeil)
{
    background.setLevel(target->get(), 5);
    ASSERT_EQ(background.getPhase(), LevelBackground::Idle);
    for (const float timeMs : {0.0f, 3141.6f, 9424.8f, 61000.0f, 187000.0f}) {
        SCOPED_TRACE("clock " + std::to_string(timeMs) + " ms, veil " +
                     std::to_string(int(LevelBackground::veilAlpha(timeMs))));
        expectSameFrame(0, timeMs);
    }
}

TEST_F(LevelBackgroundFrameTest, FadeFramesMatchTheTranslucentPicture)
{
    SDL_Renderer* r = target->get();
    background.setLevel(r, 5);
    background.setLevel(r, 6);
    const struct
    {
        float advanceMs;
        int phase;
        int picture;
    } steps[] = {
        {0.0f, LevelBackground::FadeOut, 0},   {270.0f, LevelBackground::FadeOut, 0},
        {260.0f, LevelBackground::FadeOut, 0}, {10.0f, LevelBackground::FadeIn, 1},
        {135.0f, LevelBackground::FadeIn, 1},  {400.0f, LevelBackground::FadeIn, 1},
        {10.0f, LevelBackground::Idle, 1},
    };
    float clock = 40000.0f;
    for (const auto& step : steps) {
        background.update(step.advanceMs);
        clock += step.advanceMs;
        SCOPED_TRACE("phase " + std::to_string(step.phase) + " at " + std::to_string(background.getElapsed()) + " ms");
        ASSERT_EQ(background.getPhase(), step.phase);
        expectSameFrame(step.picture, clock);
    }
}

// Outputs of other shapes: a squarer one, and one larger than the picture.
TEST_F(LevelBackgroundFrameTest, OtherOutputShapes)
{
    for (const SDL_Point size : {SDL_Point{500, 400}, SDL_Point{1100, 620}}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        useOutput(size.x, size.y);
        background.setLevel(target->get(), 5);
        expectSameFrame(0, 20000.0f);
    }
}

// A window that grows on one renderer: the frame is drawn from a copy at the new size, not from
// the small one stretched (which would smear every star).
TEST_F(LevelBackgroundFrameTest, GrowingOutputOnOneRenderer)
{
    background.setLevel(target->get(), 5);
    clearBlack();
    background.render(target->get(), 160, 90, 5000.0f);
    const std::vector<Uint32> after = drawnFrame(5000.0f);
    const std::vector<Uint32> before = directFrame(0, 5000.0f);
    const Difference d = compare(before, after, target->width(), target->height());
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_LE(d.meanAbs[c], 1.0) << "channel " << c;
    }
    EXPECT_LE(d.outside, kOutsideShare) << "the stars smeared";
}

} // namespace

namespace {

constexpr bool underSanitizer()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// The GL renderer of a hidden window on SDL's offscreen driver (Mesa's software rasteriser
// through EGL, no display needed): the renderer players without a GPU driver get.
class LevelBackgroundGlTest : public ::testing::Test
{
protected:
    static constexpr int kW = 640;
    static constexpr int kH = 360;
    graphics_test::TempWorkDir workDir;
    WindowPtr window;
    RendererPtr renderer;
    TexturePtr frame; // drawn into, so that it can be read back
    LevelBackground background;

    void SetUp() override
    {
        if (underSanitizer()) {
            // Mesa's GL driver leaves allocations the leak checker cannot attribute (the driver is
            // unloaded before the check) and runs threads the race checker does not know.
            GTEST_SKIP() << "Mesa's GL is not run under the sanitizers";
        }
        if (SDL_VideoInit("offscreen") != 0) {
            GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
        }
        window.reset(SDL_CreateWindow("test", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
        renderer.reset(window ? SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_TARGETTEXTURE) : nullptr);
        SDL_RendererInfo info{};
        if (!renderer || SDL_GetRendererInfo(renderer.get(), &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) {
            GTEST_SKIP() << "no GL renderer: " << SDL_GetError();
        }
        frame.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH));
        ASSERT_NE(frame, nullptr) << SDL_GetError();
        std::filesystem::create_directories("assets/images/levels");
        SurfacePtr s = makePicture(5);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(IMG_SavePNG(s.get(), "assets/images/levels/level5.png"), 0) << SDL_GetError();
        background.setLevel(renderer.get(), 5);
        ASSERT_TRUE(background.hasCurrent());
    }

    void TearDown() override
    {
        background.reset();
        frame.reset();
        renderer.reset();
        window.reset();
        SDL_VideoQuit();
    }

    // One frame at timeMs, over a clear of magenta that a left-out rectangle keeps.
    std::vector<Uint32> draw(float timeMs, const SDL_Rect* covered)
    {
        SDL_Renderer* r = renderer.get();
        SDL_SetRenderTarget(r, frame.get());
        SDL_SetRenderDrawColor(r, 255, 0, 255, 255);
        SDL_RenderClear(r);
        background.render(r, kW, kH, timeMs, covered);
        std::vector<Uint32> pixels(static_cast<std::size_t>(kW * kH));
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), kW * 4);
        SDL_SetRenderTarget(r, nullptr);
        return pixels;
    }
};

// The well covers its rectangle of the frame: the picture is left out there and is the same
// picture everywhere else, through the drift, the veil and both fades.
TEST_F(LevelBackgroundGlTest, LeavesOutTheCoveredRectangleAndNothingElse)
{
    const SDL_Rect well{203, 41, 187, 301};
    SurfacePtr next = makePicture(6);
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(IMG_SavePNG(next.get(), "assets/images/levels/level6.png"), 0);
    const struct
    {
        float advanceMs;
        int phase;
    } steps[] = {
        {0.0f, LevelBackground::Idle},      {9424.8f, LevelBackground::Idle},  {0.0f, -1},
        {260.0f, LevelBackground::FadeOut}, {400.0f, LevelBackground::FadeIn}, {600.0f, LevelBackground::Idle},
    };
    float clock = 61000.0f;
    for (const auto& step : steps) {
        if (step.phase < 0) {
            background.setLevel(renderer.get(), 6);
            continue;
        }
        background.update(step.advanceMs);
        clock += step.advanceMs;
        SCOPED_TRACE("phase " + std::to_string(step.phase) + " at clock " + std::to_string(clock));
        ASSERT_EQ(background.getPhase(), step.phase);
        const std::vector<Uint32> whole = draw(clock, nullptr);
        const std::vector<Uint32> around = draw(clock, &well);
        int differing = 0;
        int leftOut = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * kW + x);
                const SDL_Point p{x, y};
                if (SDL_PointInRect(&p, &well)) {
                    leftOut += around[i] == 0xff00ffffu;
                    continue;
                }
                const auto a = graphics_test::channels(around[i]);
                const auto b = graphics_test::channels(whole[i]);
                for (std::size_t c = 0; c < 3; ++c) {
                    differing += std::abs(a[c] - b[c]) > 1 ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(leftOut, well.w * well.h) << "the picture is drawn under the well";
        EXPECT_EQ(differing, 0) << "channel values off by more than a grey level outside the well";
    }
}

} // namespace
