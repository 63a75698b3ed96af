// A picture drawn through its copy at the drawn size must look as the picture drawn scaled: held
// here against SDL_RenderCopyF of the picture itself, over a patterned frame, under the scales
// and viewports the play screen uses.
#include "graphics/SizedCopy.h"

#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "graphics/FrameDifference.h"
#include "graphics/GraphicsTestSupport.h"

namespace {

constexpr int kOutW = 400;
constexpr int kOutH = 300;

// A panel like the game's: transparent corners, a bright opaque rim, a translucent body with a
// gradient and fine lines that any blur or shift would show.
SurfacePtr makePanel(int w, int h)
{
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) {
        return s;
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            Uint8* p = row + x * 4;
            const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            const bool corner = (x < 12 || x >= w - 12) && (y < 12 || y >= h - 12);
            if (corner) {
                p[0] = p[1] = p[2] = p[3] = 0;
            } else if (edge < 3) {
                p[0] = 120, p[1] = 200, p[2] = 255, p[3] = 255;
            } else {
                p[0] = static_cast<Uint8>(10 + x * 40 / w);
                p[1] = static_cast<Uint8>(20 + y * 60 / h);
                p[2] = static_cast<Uint8>((y % 24 == 0) ? 220 : 60);
                p[3] = 190;
            }
        }
    }
    return s;
}

struct Case
{
    const char* name;
    float scale;
    SDL_Rect viewport;
    SDL_FRect dst; // in canvas units, under the scale
};

class SizedCopyTest : public ::testing::Test
{
protected:
    graphics_test::SoftwareTarget target{kOutW, kOutH, SDL_PIXELFORMAT_RGBA8888};
    TexturePtr panel;
    SizedCopy copy;

    void SetUp() override
    {
        ASSERT_NE(target.get(), nullptr) << SDL_GetError();
        SurfacePtr s = makePanel(224, 406);
        ASSERT_NE(s, nullptr);
        panel.reset(SDL_CreateTextureFromSurface(target.get(), s.get()));
        ASSERT_NE(panel, nullptr);
        SDL_SetTextureBlendMode(panel.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(panel.get(), SDL_ScaleModeLinear);
    }
    void TearDown() override
    {
        copy.reset(); // before the renderer
        panel.reset();
    }

    // A frame that blending shows through: diagonal stripes of colour.
    void paintBackdrop()
    {
        SDL_Renderer* r = target.get();
        SDL_RenderSetScale(r, 1.0f, 1.0f);
        SDL_RenderSetViewport(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        for (int x = 0; x < kOutW; ++x) {
            SDL_SetRenderDrawColor(r, static_cast<Uint8>(x * 255 / kOutW), static_cast<Uint8>(80 + (x / 7) % 2 * 60),
                                   120, 255);
            SDL_RenderDrawLine(r, x, 0, x, kOutH - 1);
        }
    }

    void setView(const Case& c)
    {
        SDL_Renderer* r = target.get();
        SDL_RenderSetScale(r, 1.0f, 1.0f);
        SDL_RenderSetViewport(r, &c.viewport);
        SDL_RenderSetScale(r, c.scale, c.scale);
    }

    std::vector<Uint32> direct(const Case& c)
    {
        paintBackdrop();
        setView(c);
        SDL_RenderCopyF(target.get(), panel.get(), nullptr, &c.dst);
        return target.pixels();
    }

    std::vector<Uint32> throughCopy(const Case& c, bool* drawn)
    {
        paintBackdrop();
        setView(c);
        *drawn = copy.draw(target.get(), panel.get(), c.dst);
        return target.pixels();
    }

    void expectSamePicture(const Case& c)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Uint32> before = direct(c);
        bool drawn = false;
        throughCopy(c, &drawn); // the copy is made on the first draw; the second is every later frame
        const std::vector<Uint32> after = throughCopy(c, &drawn);
        ASSERT_TRUE(drawn);
        const graphics_test::Difference d = graphics_test::compare(before, after, kOutW, kOutH);
        for (std::size_t ch = 0; ch < 3; ++ch) {
            SCOPED_TRACE("channel " + std::to_string(ch));
            EXPECT_LE(d.meanAbs[ch], 1.0) << "mean grey-level difference";
            EXPECT_LE(std::abs(d.meanBias[ch]), 0.5) << "lighter or darker on the whole";
        }
        EXPECT_LE(d.outside, 0.002) << "pixels off by more than a grey level and half a pixel";
        EXPECT_LE(std::abs(d.shiftX), 0.5) << "moved sideways";
        EXPECT_LE(std::abs(d.shiftY), 0.5) << "moved up or down";
    }
};

const Case kCases[] = {
    {"shrunk at a 1280 x 720 window's scale, inside an offset viewport",
     0.72f,
     {13, 7, 380, 290},
     {31.3f, 20.6f, 150.5f, 290.2f}},
    {"shrunk on whole pixels", 1.0f, {0, 0, kOutW, kOutH}, {40.0f, 10.0f, 112.0f, 203.0f}},
    {"enlarged at a fractional place", 1.5f, {0, 0, kOutW, kOutH}, {20.25f, 4.75f, 150.0f, 180.0f}},
    {"halved", 0.5f, {5, 5, 390, 290}, {100.5f, 50.5f, 224.0f, 406.0f}},
};

TEST_F(SizedCopyTest, DrawsThePictureAsTheScaledCopyWould)
{
    for (const Case& c : kCases) {
        copy.reset();
        expectSamePicture(c);
    }
}

TEST_F(SizedCopyTest, CarriesTheSourcesModulation)
{
    SDL_SetTextureAlphaMod(panel.get(), 120);
    SDL_SetTextureColorMod(panel.get(), 255, 180, 90);
    expectSamePicture(kCases[0]);
}

// The copy is the picture's scaling done once: made again only for another size, another place
// within a pixel or another picture.
TEST_F(SizedCopyTest, MadeOnceForAPlacement)
{
    SDL_Renderer* r = target.get();
    const SDL_FRect at{30.4f, 12.3f, 100.0f, 180.0f};
    ASSERT_TRUE(copy.draw(r, panel.get(), at));
    const unsigned first = copy.serial();
    EXPECT_TRUE(copy.draw(r, panel.get(), at));
    EXPECT_EQ(copy.serial(), first) << "the same placement";
    EXPECT_TRUE(copy.draw(r, panel.get(), SDL_FRect{at.x + 7.0f, at.y - 3.0f, at.w, at.h}));
    EXPECT_EQ(copy.serial(), first) << "moved by whole pixels: the same texels";
    EXPECT_TRUE(copy.draw(r, panel.get(), SDL_FRect{at.x + 0.5f, at.y, at.w, at.h}));
    EXPECT_EQ(copy.serial(), first + 1) << "moved within a pixel";
    EXPECT_TRUE(copy.draw(r, panel.get(), SDL_FRect{at.x + 0.5f, at.y, at.w + 20.0f, at.h}));
    EXPECT_EQ(copy.serial(), first + 2) << "another size";
}

// Making the copy draws into a texture of its own: the frame's target, viewport, scale, draw
// colour and blend mode are as they were.
TEST_F(SizedCopyTest, LeavesTheRenderersStateAsItWas)
{
    SDL_Renderer* r = target.get();
    setView(kCases[0]);
    SDL_SetRenderDrawColor(r, 11, 22, 33, 44);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_ADD);
    ASSERT_TRUE(copy.draw(r, panel.get(), kCases[0].dst));
    Uint8 cr = 0, cg = 0, cb = 0, ca = 0;
    SDL_GetRenderDrawColor(r, &cr, &cg, &cb, &ca);
    EXPECT_EQ((std::vector<int>{cr, cg, cb, ca}), (std::vector<int>{11, 22, 33, 44}));
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(r, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_ADD);
    float sx = 0.0f, sy = 0.0f;
    SDL_RenderGetScale(r, &sx, &sy);
    EXPECT_FLOAT_EQ(sx, kCases[0].scale);
    EXPECT_FLOAT_EQ(sy, kCases[0].scale);
    SDL_RenderSetScale(r, 1.0f, 1.0f);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(r, &viewport);
    EXPECT_EQ(viewport.x, kCases[0].viewport.x);
    EXPECT_EQ(viewport.y, kCases[0].viewport.y);
    EXPECT_EQ(SDL_GetRenderTarget(r), nullptr);
}

// Nothing to copy: the caller draws the source itself.
TEST_F(SizedCopyTest, RefusesWhatItCannotCopy)
{
    SDL_Renderer* r = target.get();
    EXPECT_FALSE(copy.draw(nullptr, panel.get(), {0, 0, 10, 10}));
    EXPECT_FALSE(copy.draw(r, nullptr, {0, 0, 10, 10}));
    EXPECT_FALSE(copy.draw(r, panel.get(), {0, 0, 0, 10}));
    EXPECT_FALSE(copy.draw(r, panel.get(), {0, 0, 10, -4}));
    EXPECT_FALSE(copy.draw(r, panel.get(), {0, 0, 1.0e9f, 10}));
    EXPECT_EQ(copy.prepare(r, panel.get(), {0, 0, 40000, 10}).texture, nullptr);
}

} // namespace
