/*
 * Runs the image queue against real files and a software renderer, and follows who owns the
 * textures that come out of it. Paths are queued, loadNext works off one entry per call, and
 * getTexture then finds the result under the queued name. With a cache set, loader and cache share
 * textures; without one, the loader owns them itself. The ownership tests pass a counting destroy
 * function to both objects, so a leak or a double destroy shows up as a wrong count.
 */
#include "graphics/AssetLoader.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "TextureTestSupport.h"
#include "graphics/AssetLoaderRef.h"
#include "graphics/TextureCache.h"

namespace {

using namespace graphics_test;

// The paths are relative, so writing, loading and removing an image must all happen under the same
// working directory.
const std::string kLogo = "assets/images/nebulock.png";
const std::string kMenu = "assets/images/main_screen.png";
const std::string kBlocks = "assets/images/blocks90px_003.png";

class AssetLoaderTest : public ::testing::Test
{
protected:
    // Runs after the members below are constructed, so dir already exists when the images are
    // written.
    void SetUp() override
    {
        writeImage(kLogo, 8, 4);
        writeImage(kMenu, 6, 6);
        writeImage(kBlocks, 63, 9);
    }

    TempWorkDir dir;
    SoftwareTarget target{8, 8}; // outlives every cache and loader of a test
    DestroyCounter counter;
};

TEST_F(AssetLoaderTest, ProgressOverTwoImages)
{
    TextureCache cache(counter.fn());
    AssetLoader loader;
    loader.setRenderer(target.get());
    loader.setCache(&cache);
    EXPECT_FLOAT_EQ(loader.getProgress(), 1.0f) << "nothing queued";

    // The ref works on the loader it points to: what is queued through it appears in the loader's
    // own results further down.
    AssetLoaderRef ref(&loader);
    ref.enqueue(kLogo);
    ref.enqueue(kMenu);
    EXPECT_FLOAT_EQ(ref.getProgress(), 0.0f);
    // The return value tells whether the queue is finished, not whether the image loaded. Of two
    // entries the first call gives false with progress 1/2, and the second gives true.
    EXPECT_FALSE(ref.loadNext());
    EXPECT_FLOAT_EQ(ref.getProgress(), 0.5f);
    EXPECT_TRUE(ref.loadNext());
    EXPECT_FLOAT_EQ(ref.getProgress(), 1.0f);
    EXPECT_TRUE(ref.loadNext()) << "an empty queue stays finished";
    EXPECT_FLOAT_EQ(ref.getProgress(), 1.0f);

    EXPECT_TRUE(usable(loader.getTexture(kLogo)));
    EXPECT_TRUE(usable(ref.getTexture(kMenu)));
    EXPECT_NE(loader.getTexture(kLogo), loader.getTexture(kMenu));
    EXPECT_EQ(loader.getTexture("assets/images/other.png"), nullptr);
    EXPECT_TRUE(loader.errors().empty());
    EXPECT_EQ(loader.currentItem(), "");
}

TEST_F(AssetLoaderTest, TexturesMadeAfterSettingTheRendererFilterLinearly)
{
    // Clears any scale hint left in the process, so that linear filtering has to come from the
    // calls below.
    SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    TextureCache cache;
    AssetLoader loader;
    loader.setRenderer(target.get());
    loader.setCache(&cache);
    loader.enqueue(kBlocks);
    EXPECT_TRUE(loader.loadNext());
    // Starts with the other mode, so the final check can't pass on the initial value.
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    ASSERT_EQ(SDL_GetTextureScaleMode(loader.getTexture(kBlocks), &mode), 0);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
}

TEST_F(AssetLoaderTest, PathQueuedTwiceIsServedFromTheCache)
{
    TextureCache cache(counter.fn());
    AssetLoader loader;
    loader.setRenderer(target.get());
    loader.setCache(&cache);
    // Both entries stay in the queue and count towards progress; only the loading is shared.
    loader.enqueue(kLogo);
    loader.enqueue(kLogo);
    EXPECT_FALSE(loader.loadNext());
    SDL_Texture* first = loader.getTexture(kLogo);
    ASSERT_TRUE(usable(first));

    std::filesystem::remove(kLogo); // a second load from disk would now fail
    EXPECT_TRUE(loader.loadNext());
    EXPECT_EQ(loader.getTexture(kLogo), first);
    EXPECT_TRUE(loader.errors().empty());
    EXPECT_FLOAT_EQ(loader.getProgress(), 1.0f) << "both entries count";
    EXPECT_EQ(cache.size(), 1u);
    loader.clear();
    // Two entries led to one texture with one owner, so clearing destroys it a single time.
    EXPECT_EQ(counter.of(first), 1);
    EXPECT_EQ(counter.total(), 1);
}

TEST_F(AssetLoaderTest, MissingImageIsReportedAndStillFinishes)
{
    LogCapture log;
    TextureCache cache;
    AssetLoader loader;
    loader.setRenderer(target.get());
    loader.setCache(&cache);
    loader.enqueue("assets/images/missing.png");
    // A failed entry still counts as worked off. Otherwise a caller that loops until loadNext
    // returns true would never get past a missing file.
    EXPECT_TRUE(loader.loadNext());
    EXPECT_FLOAT_EQ(loader.getProgress(), 1.0f);
    EXPECT_EQ(loader.getTexture("assets/images/missing.png"), nullptr);
    ASSERT_EQ(loader.errors().size(), 1u);
    // Finding the text at position 0 means that the message starts with it. The reason after the
    // last colon is left open, as its wording isn't part of the check.
    EXPECT_EQ(loader.errors()[0].rfind("Image load failed: assets/images/missing.png (assets/images/missing.png): ", 0),
              0u);
    EXPECT_TRUE(log.contains("(resolved: assets/images/missing.png) exists=no: ", SDL_LOG_PRIORITY_ERROR));
    EXPECT_EQ(loader.currentItem(), "");
}

TEST_F(AssetLoaderTest, ExtensionFallbackIsStoredUnderTheQueuedName)
{
    // Only the .jpg exists, while the .png is what gets queued. Callers keep asking for the name
    // they queued and needn't know which file was used.
    writeImage("assets/images/asteroids_001.jpg", 5, 5);
    LogCapture log;
    TextureCache cache;
    AssetLoader loader;
    loader.setRenderer(target.get());
    loader.setCache(&cache);
    loader.enqueue("assets/images/asteroids_001.png");
    EXPECT_TRUE(loader.loadNext());
    EXPECT_TRUE(usable(loader.getTexture("assets/images/asteroids_001.png")));
    EXPECT_TRUE(log.contains("Loaded assets/images/asteroids_001.png via assets/images/asteroids_001.jpg",
                             SDL_LOG_PRIORITY_INFO));
}

TEST_F(AssetLoaderTest, WithoutRendererEveryPathCountsAndNothingLoads)
{
    AssetLoader loader;
    loader.enqueue(kLogo);
    loader.enqueue(kMenu);
    EXPECT_FALSE(loader.loadNext());
    EXPECT_TRUE(loader.loadNext());
    EXPECT_FLOAT_EQ(loader.getProgress(), 1.0f);
    // This counts entries worked off, not textures: it reaches 2 although neither path produced
    // one. A missing renderer is also not recorded as an error, unlike a missing file.
    EXPECT_EQ(loader.loadedCount(), 2);
    EXPECT_EQ(loader.getTexture(kLogo), nullptr);
    EXPECT_TRUE(loader.errors().empty());
}

TEST_F(AssetLoaderTest, RefWithoutLoaderIsAFinishedQueue)
{
    // A ref without a loader accepts the same calls and does nothing. It reports a finished queue,
    // so a loading loop ends at once instead of waiting forever.
    AssetLoaderRef ref;
    ref.enqueue(kLogo);
    EXPECT_TRUE(ref.loadNext());
    EXPECT_FLOAT_EQ(ref.getProgress(), 1.0f);
    EXPECT_EQ(ref.getTexture(kLogo), nullptr);
    ref.adoptTexture(kLogo, nullptr);
    EXPECT_EQ(ref.get(), nullptr);
}

// Every texture is destroyed exactly once across load, adopt, clear and shut-down.
TEST_F(AssetLoaderTest, EveryTextureIsDestroyedExactlyOnce)
{
    // These pointers are declared outside the block so that their counts can still be looked up
    // after the cache and loader are gone.
    SDL_Texture* made = makeTexture(target.get());
    SDL_Texture* replacement = makeTexture(target.get());
    SDL_Texture* logo = nullptr;
    SDL_Texture* menu = nullptr;
    {
        TextureCache cache(counter.fn());
        // Cache and loader report to the same counter, so it makes no difference which of them
        // lets a texture go, and a destroy by both would be seen.
        AssetLoader loader(counter.fn());
        loader.setRenderer(target.get());
        loader.setCache(&cache);
        loader.enqueue(kLogo);
        loader.enqueue(kLogo);
        loader.enqueue(kMenu);
        // The work is in the condition: each call handles one entry, and the call that handles the
        // last one returns true.
        while (!loader.loadNext()) {
        }
        logo = loader.getTexture(kLogo);
        menu = loader.getTexture(kMenu);
        ASSERT_TRUE(usable(logo));
        ASSERT_TRUE(usable(menu));

        // Adopting what the cache already holds under that name leaves it alive and usable.
        loader.adoptTexture(kLogo, logo);
        EXPECT_TRUE(usable(logo));
        // Adopting a cached texture under another name shares its owner.
        loader.adoptTexture("logo-alias", logo);
        EXPECT_EQ(loader.getTexture("logo-alias"), logo);
        // A texture made elsewhere gets one owner; adopting it twice adds none.
        loader.adoptTexture(kBlocks, made);
        loader.adoptTexture(kBlocks, made);
        // Adopting through the loader also stores the texture in the cache, under the same name.
        EXPECT_EQ(cache.get(kBlocks).get(), made);
        // A different texture under an existing name lets the old one go, once.
        loader.adoptTexture(kMenu, replacement);
        EXPECT_EQ(counter.of(menu), 1);
        EXPECT_EQ(loader.getTexture(kMenu), replacement);
        EXPECT_EQ(cache.get(kMenu).get(), replacement);
        loader.adoptTexture("nothing", nullptr);
        EXPECT_EQ(loader.getTexture("nothing"), nullptr);
        // So far only the replaced menu texture has gone; sharing, repeated adoption and the null
        // adoption destroyed nothing.
        EXPECT_EQ(counter.total(), 1);

        loader.clear();
        // The menu texture from before plus logo, made and replacement make 4. The alias adds
        // nothing, because it shares the logo's owner.
        EXPECT_EQ(counter.total(), 4);
        EXPECT_TRUE(counter.eachOnce());
        for (const std::string& name : {kLogo, kMenu, kBlocks, std::string("logo-alias")}) {
            EXPECT_EQ(loader.getTexture(name), nullptr) << name;
        }
        EXPECT_FLOAT_EQ(loader.getProgress(), 1.0f);
        EXPECT_EQ(cache.size(), 0u);
        // Clearing also detaches the renderer and the cache, so both have to be set again before
        // the loader can be used for another round of loading.
        EXPECT_EQ(loader.renderer(), nullptr);
        EXPECT_EQ(loader.cache(), nullptr);
        loader.clear(); // nothing left to do
    }
    EXPECT_EQ(counter.total(), 4) << "destroying the cleared cache and loader destroys nothing more";
    EXPECT_TRUE(counter.eachOnce());
    EXPECT_EQ(counter.of(logo) + counter.of(menu) + counter.of(made) + counter.of(replacement), 4);
}

// The owner may destroy the cache and the loader in either order, with or without a clear first.
TEST_F(AssetLoaderTest, CacheAndLoaderMayBeDestroyedInEitherOrder)
{
    struct Case
    {
        const char* name;
        bool cacheFirst;
        bool clearFirst;
    };
    const Case cases[] = {
        {"cache destroyed first, after clear", true, true},
        {"loader destroyed first, after clear", false, true},
        {"cache destroyed first, no clear", true, false},
        {"loader destroyed first, no clear", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh counter for each case keeps the totals of one order from mixing with the next.
        DestroyCounter local;
        SDL_Texture* made = makeTexture(target.get());
        // Held by pointer so that the resets below choose the order of destruction; plain locals
        // would always go in reverse order of declaration.
        auto cache = std::make_unique<TextureCache>(local.fn());
        auto loader = std::make_unique<AssetLoader>(local.fn());
        loader->setRenderer(target.get());
        loader->setCache(cache.get());
        loader->enqueue(kLogo);
        loader->enqueue(kMenu);
        while (!loader->loadNext()) {
        }
        loader->adoptTexture(kBlocks, made);
        // Four names now stand for three textures, since the alias shares the logo. That is why 3
        // is expected in all four cases.
        loader->adoptTexture("alias", loader->getTexture(kLogo));
        if (c.clearFirst) {
            loader->clear();
            EXPECT_EQ(local.total(), 3);
        }
        // With the cache gone first and no clear, the loader was never told to let go of it. Its
        // destructor must then manage without touching the cache it was given.
        if (c.cacheFirst) {
            cache.reset();
            loader.reset();
        } else {
            loader.reset();
            cache.reset();
        }
        EXPECT_EQ(local.total(), 3);
        EXPECT_TRUE(local.eachOnce());
    }
}

TEST_F(AssetLoaderTest, WithoutCacheTheLoaderOwnsItsTextures)
{
    SDL_Texture* made = makeTexture(target.get());
    SDL_Texture* firstLogo = nullptr;
    {
        // No cache is set here, so the loader alone has to keep the textures alive and destroy
        // them.
        AssetLoader loader(counter.fn());
        loader.setRenderer(target.get());
        loader.enqueue(kLogo);
        EXPECT_TRUE(loader.loadNext());
        firstLogo = loader.getTexture(kLogo);
        ASSERT_TRUE(usable(firstLogo));

        // One texture under two names still has one owner.
        loader.adoptTexture("one", made);
        loader.adoptTexture("two", made);
        EXPECT_EQ(counter.total(), 0);

        loader.clear();
        EXPECT_EQ(counter.of(firstLogo), 1);
        EXPECT_EQ(counter.of(made), 1);
    }
    // Still one for the logo and one for made: the loader's destructor finds nothing left after
    // the clear.
    EXPECT_EQ(counter.total(), 2);
}

TEST_F(AssetLoaderTest, WithoutCacheReloadingAPathReplacesTheOldTexture)
{
    AssetLoader loader(counter.fn());
    loader.setRenderer(target.get());
    loader.enqueue(kMenu);
    loader.enqueue(kLogo);
    loader.enqueue(kLogo); // the last load, so no later texture can reuse the replaced one's address
    EXPECT_FALSE(loader.loadNext());
    EXPECT_FALSE(loader.loadNext());
    SDL_Texture* first = loader.getTexture(kLogo);
    // With no cache to answer, the second logo entry is loaded from disk again. The new texture
    // takes over the name and the old one is destroyed at that moment, so first may only be
    // compared from here on, not used.
    EXPECT_TRUE(loader.loadNext());
    SDL_Texture* second = loader.getTexture(kLogo);
    EXPECT_NE(first, second);
    EXPECT_EQ(counter.of(first), 1);
    loader.clear();
    // The menu, the replaced logo and the second logo make 3.
    EXPECT_EQ(counter.total(), 3);
    EXPECT_TRUE(counter.eachOnce());
}

} // namespace
