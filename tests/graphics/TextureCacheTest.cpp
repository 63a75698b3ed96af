/*
 * Checks when the cache lets go of textures, using a DestroyCounter as its destroy function so
 * that each release can be counted. Handles share ownership: a texture dies when the last handle
 * to it goes, whether that handle sits in the cache or in a test. The caches with a counter live
 * in an inner block, so their destruction can be checked too.
 */
#include "graphics/TextureCache.h"

#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "TextureTestSupport.h"

namespace {

using namespace graphics_test;

TEST(TextureCache, PutGetReplaceAndClearReleaseEachTextureOnce)
{
    SoftwareTarget target(8, 8);
    // The destroy function keeps a pointer to this counter, so the counter must outlive the cache
    // and every handle made by it.
    DestroyCounter counter;
    SDL_Texture* first = makeTexture(target.get());
    SDL_Texture* second = makeTexture(target.get());
    SDL_Texture* third = makeTexture(target.get());
    {
        TextureCache cache(counter.fn());
        EXPECT_FALSE(cache.get("logo"));

        cache.put("logo", cache.makeHandle(first));
        EXPECT_EQ(cache.get("logo").get(), first);
        EXPECT_EQ(cache.findByTexture(first).get(), first);
        EXPECT_FALSE(cache.findByTexture(second));

        // Putting the handle that is already there destroys nothing.
        cache.put("logo", cache.get("logo"));
        EXPECT_EQ(counter.total(), 0);

        // Replacing releases the old texture; a handle still held elsewhere keeps it alive.
        TextureHandle held = cache.get("logo");
        cache.put("logo", cache.makeHandle(second));
        EXPECT_EQ(counter.of(first), 0);
        // The cache has already moved on to the second texture, so this is the last handle to the
        // first.
        held.reset();
        EXPECT_EQ(counter.of(first), 1);

        cache.put("panel", cache.makeHandle(third));
        EXPECT_EQ(cache.size(), 2u);
        cache.clear();
        EXPECT_EQ(cache.size(), 0u);
        EXPECT_FALSE(cache.get("logo"));
        EXPECT_EQ(counter.of(second), 1);
        EXPECT_EQ(counter.of(third), 1);
    }
    EXPECT_EQ(counter.total(), 3) << "destroying an empty cache destroys nothing more";
}

TEST(TextureCache, EntryWithoutTextureIsErasedOnGet)
{
    TextureCache cache;
    // An empty handle takes up an entry until someone asks for it: the size is 1 after put and 0
    // after get.
    cache.put("empty", TextureHandle());
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_FALSE(cache.get("empty"));
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_FALSE(cache.makeHandle(nullptr));
    EXPECT_FALSE(cache.findByTexture(nullptr));
}

TEST(TextureCache, DestructionReleasesRemainingEntries)
{
    SoftwareTarget target(8, 8);
    DestroyCounter counter;
    SDL_Texture* texture = makeTexture(target.get());
    {
        TextureCache cache(counter.fn());
        cache.put("a", cache.makeHandle(texture));
        cache.put("b", cache.get("a")); // one texture under two names: still one owner
    }
    EXPECT_EQ(counter.of(texture), 1);
}

} // namespace
