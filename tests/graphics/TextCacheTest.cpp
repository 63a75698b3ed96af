/*
 * Draws text through a Font with a TextCache attached and judges the cache by its hit, miss and
 * entry counts and by the pixels drawn. The fixture starts SDL_ttf and loads the font for each
 * test; a test then attaches a local cache bound to one renderer, draws, and ends frames where
 * ageing matters. Each test detaches the cache before it returns, because the font belongs to the
 * fixture and outlives it.
 */
#include "graphics/TextCache.h"

#include <algorithm>
#include <filesystem>

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "graphics/Font.h"

namespace {

using graphics_test::kDejaVuSans;
using graphics_test::SoftwareTarget;

constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kGold{255, 200, 40, 255};

class TextCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SDL_ttf must be running before the font is opened. A failed assertion here makes gtest
        // skip the test body, so no test draws with an unloaded font.
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        ASSERT_TRUE(std::filesystem::exists(kDejaVuSans)) << "fonts-dejavu-core is required";
        font.init(kDejaVuSans, 22);
    }
    void TearDown() override
    {
        // The font is closed while SDL_ttf is still running, since TTF_Quit ends the library the
        // font depends on.
        font.close();
        TTF_Quit();
    }

    Font font;
};

TEST_F(TextCacheTest, CachedTextDrawsTheSamePixelsAsFreshText)
{
    SoftwareTarget fresh(320, 80);
    SoftwareTarget cachedTarget(320, 80);
    TextCache cache(cachedTarget.get());

    fresh.clear(10, 20, 40);
    font.drawText(fresh.get(), 7.5f, 11.25f, "Score 12345 — ÅÄÖ", 1.3f, kGold);

    font.setTextCache(&cache);
    // The first frame has to render the text and counts as the miss; the next two reuse it, giving
    // 1 miss and 2 hits. The last frame, drawn from the cache, is the one compared.
    for (int frame = 0; frame < 3; ++frame) {
        cachedTarget.clear(10, 20, 40);
        font.drawText(cachedTarget.get(), 7.5f, 11.25f, "Score 12345 — ÅÄÖ", 1.3f, kGold);
        cache.endFrame();
    }
    font.setTextCache(nullptr);

    EXPECT_EQ(fresh.pixels(), cachedTarget.pixels());
    EXPECT_EQ(cache.stats().misses, 1u);
    EXPECT_EQ(cache.stats().hits, 2u);
}

TEST_F(TextCacheTest, TextSizeAndColourEachMakeTheirOwnEntry)
{
    SoftwareTarget target(320, 80);
    TextCache cache(target.get());
    font.setTextCache(&cache);

    struct Draw
    {
        const char* name;
        const char* text;
        float scale;
        SDL_Color color;
        bool hit;
    };
    // The font was loaded at size 22, so scale 1.01 gives 22.22, truncated to 22, and shares the
    // first entry, while 1.5 gives 33 and needs its own. Four of the six draws miss, which makes
    // the four entries.
    const Draw draws[] = {
        {"first draw", "LEVEL", 1.0f, kWhite, false},
        {"same again", "LEVEL", 1.0f, kWhite, true},
        {"other colour", "LEVEL", 1.0f, kGold, false},
        {"other point size", "LEVEL", 1.5f, kWhite, false},
        {"scale truncating to the same point size", "LEVEL", 1.01f, kWhite, true},
        {"other text", "LINES", 1.0f, kWhite, false},
    };
    std::uint64_t hits = 0;
    for (const Draw& d : draws) {
        SCOPED_TRACE(d.name);
        font.drawText(target.get(), 0, 0, d.text, d.scale, d.color);
        // The statistics add up over the whole test, so a hit shows as a rise since the previous
        // draw.
        const bool wasHit = cache.stats().hits > hits;
        hits = cache.stats().hits;
        EXPECT_EQ(wasHit, d.hit);
    }
    EXPECT_EQ(cache.stats().entries, 4u);
    font.setTextCache(nullptr);
}

TEST_F(TextCacheTest, IdleEntriesAreDroppedWhileDrawnOnesStay)
{
    SoftwareTarget target(200, 60);
    TextCache cache(target.get(), /*maxIdleFrames=*/3);
    font.setTextCache(&cache);

    font.drawText(target.get(), 0, 0, "once", 1.0f, kWhite);
    for (int frame = 0; frame < 10; ++frame) {
        font.drawText(target.get(), 0, 0, "every frame", 1.0f, kWhite);
        cache.endFrame();
        // At this point three frames have ended since "once" was drawn, which equals the limit and
        // must not drop it yet.
        if (frame == 2) {
            EXPECT_EQ(cache.stats().entries, 2u) << "still within the idle limit";
        }
    }
    EXPECT_EQ(cache.stats().entries, 1u);
    font.drawText(target.get(), 0, 0, "every frame", 1.0f, kWhite);
    // One miss for each text: the final draw of "every frame" still finds its entry.
    EXPECT_EQ(cache.stats().misses, 2u);
    font.setTextCache(nullptr);
}

TEST_F(TextCacheTest, EntryCountStaysWithinItsBound)
{
    SoftwareTarget target(200, 60);
    TextCache cache(target.get(), 120, /*maxEntries=*/8);
    font.setTextCache(&cache);
    // No frame ends in this loop, so idle ageing cannot shrink the cache; the bound has to hold as
    // the 50 different texts are added.
    for (int i = 0; i < 50; ++i) {
        font.drawText(target.get(), 0, 0, std::to_string(i), 1.0f, kWhite);
    }
    EXPECT_EQ(cache.stats().entries, 8u);
    font.setTextCache(nullptr);
}

TEST_F(TextCacheTest, AnotherRendererDrawsUncached)
{
    SoftwareTarget cacheTarget(200, 60);
    SoftwareTarget other(200, 60);
    TextCache cache(cacheTarget.get());
    font.setTextCache(&cache);

    other.clear(0, 0, 0);
    font.drawText(other.get(), 0, 0, "elsewhere", 1.0f, kWhite);
    EXPECT_EQ(cache.stats().entries, 0u);
    const auto px = other.pixels();
    // The mask drops the alpha byte, because the cleared background is opaque and 0x000000FF would
    // otherwise pass as text.
    EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](Uint32 p) { return (p & 0xFFFFFF00u) != 0; }))
        << "text still drawn";
    font.setTextCache(nullptr);
}

TEST_F(TextCacheTest, EmptyTextIsRememberedAsNothing)
{
    SoftwareTarget target(200, 60);
    TextCache cache(target.get());
    font.setTextCache(&cache);
    font.drawText(target.get(), 0, 0, "", 1.0f, kWhite);
    font.drawText(target.get(), 0, 0, "", 1.0f, kWhite);
    EXPECT_EQ(cache.stats().misses, 1u);
    EXPECT_EQ(cache.stats().hits, 1u);
    font.setTextCache(nullptr);
}

} // namespace
