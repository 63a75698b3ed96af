/*
 * Loads images from disk through a TextureLoader and checks both the returned texture and the
 * records the loader keeps: a finished count, the current path and a list of errors. The fixture
 * owns these records and makeLoader lends them out by address. With a cache, a loaded texture is
 * stored under the path that was asked for and the cache owns it; without one, ownership passes to
 * the caller. Failures return null and leave the cache empty, but still count as finished.
 */
#include "graphics/TextureLoader.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "TextureTestSupport.h"
#include "graphics/TextureCache.h"

namespace {

using namespace graphics_test;

// The loader writes into records it borrows, as the application's loading screen does.
class TextureLoaderTest : public ::testing::Test
{
protected:
    // The loader holds plain pointers, so it stays valid when returned by value but must not
    // outlive the fixture or the cache passed in.
    TextureLoader makeLoader(TextureCache* cache)
    {
        return TextureLoader(&loaded, &current, &currentMutex, &errors, &errorsMutex, cache);
    }

    TempWorkDir dir;
    SoftwareTarget target{8, 8};
    std::atomic<int> loaded{0};
    // This starting text tells a loader that wrote nothing from one that cleared the field, which
    // leaves it empty.
    std::string current = "untouched";
    std::mutex currentMutex;
    std::vector<std::string> errors;
    std::mutex errorsMutex;
};

TEST_F(TextureLoaderTest, FreshLoadReportsSizeAndCachedLoadDoesNot)
{
    writeImage("assets/images/main_screen.png", 12, 7);
    DestroyCounter counter;
    {
        TextureCache cache(counter.fn());
        TextureLoader loader = makeLoader(&cache);
        int w = 0;
        int h = 0;
        SDL_Texture* texture = loader.loadFromImage(target.get(), "assets/images/main_screen.png", &w, &h);
        ASSERT_TRUE(usable(texture));
        EXPECT_EQ(w, 12);
        EXPECT_EQ(h, 7);
        EXPECT_EQ(cache.get("assets/images/main_screen.png").get(), texture);
        EXPECT_EQ(loaded.load(), 1);
        EXPECT_EQ(current, "") << "cleared after the load";

        // Served from the cache although the file is gone; the outputs are left alone.
        std::filesystem::remove("assets/images/main_screen.png");
        // No image has a size of -1, so any write to the outputs would show.
        w = -1;
        h = -1;
        EXPECT_EQ(loader.loadFromImage(target.get(), "assets/images/main_screen.png", &w, &h), texture);
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
        EXPECT_EQ(loaded.load(), 2);
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(counter.total(), 0);
    }
    // The cache was the sole owner, so both loads together lead to one destruction, at the end of
    // the block.
    EXPECT_EQ(counter.total(), 1);
}

TEST_F(TextureLoaderTest, NullRendererDoesNothing)
{
    // The file exists, so the null renderer is the one thing that can stop this load.
    writeImage("assets/images/logo.png", 4, 4);
    TextureCache cache;
    TextureLoader loader = makeLoader(&cache);
    EXPECT_EQ(loader.loadFromImage(nullptr, "assets/images/logo.png"), nullptr);
    EXPECT_EQ(loaded.load(), 0);
    EXPECT_EQ(current, "untouched");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextureLoaderTest, FailuresAreRecordedCountedAndLogged)
{
    touchFile("assets/images/damaged.png"); // not an image
    struct Case
    {
        const char* name;
        const char* path;
        const char* exists;
    };
    const Case cases[] = {
        {"missing file", "assets/images/missing.png", "exists=no"},
        {"damaged file", "assets/images/damaged.png", "exists=yes"},
    };
    // The finished count belongs to the fixture and runs on across the cases, 1 and then 2, while
    // the error list is cleared and the cache made anew for each.
    int expectedCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TextureCache cache;
        TextureLoader loader = makeLoader(&cache);
        errors.clear();
        EXPECT_EQ(loader.loadFromImage(target.get(), c.path), nullptr);
        EXPECT_EQ(loaded.load(), ++expectedCount) << "a failure still counts as finished";
        EXPECT_EQ(current, "");
        ASSERT_EQ(errors.size(), 1u);
        // The path appears twice, first as asked for and then as resolved; the two are the same
        // for these files.
        const std::string prefix = std::string("Image load failed: ") + c.path + " (" + c.path + "): ";
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the reason after it open.
        EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
        EXPECT_TRUE(log.contains(std::string("Failed to load image ") + c.path + " (resolved: " + c.path + ") " +
                                     c.exists + ": ",
                                 SDL_LOG_PRIORITY_ERROR));
        EXPECT_EQ(cache.size(), 0u);
    }
}

TEST_F(TextureLoaderTest, ExtensionFallbackIsCachedUnderTheAskedName)
{
    // Only the .jpg exists, so asking for the .png succeeds by way of the other extension.
    writeImage("assets/images/panel.jpg", 6, 5);
    LogCapture log;
    TextureCache cache;
    TextureLoader loader = makeLoader(&cache);
    int w = 0;
    SDL_Texture* texture = loader.loadFromImage(target.get(), "assets/images/panel.png", &w, nullptr);
    ASSERT_TRUE(usable(texture));
    EXPECT_EQ(w, 6);
    EXPECT_EQ(cache.get("assets/images/panel.png").get(), texture);
    EXPECT_FALSE(cache.get("assets/images/panel.jpg"));
    EXPECT_TRUE(log.contains("Loaded assets/images/panel.png via assets/images/panel.jpg", SDL_LOG_PRIORITY_INFO));
}

TEST_F(TextureLoaderTest, WithoutRecordsOrCacheTheCallerOwnsTheTexture)
{
    writeImage("assets/images/x.bmp", 3, 3);
    TextureLoader loader(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // No cache keeps this texture, so the TexturePtr has to destroy it.
    TexturePtr texture(loader.loadFromImage(target.get(), "assets/images/x.bmp"));
    EXPECT_TRUE(usable(texture.get()));
    // A failure has an error to report and a count to raise, so this also exercises the loader's
    // handling of null records.
    EXPECT_EQ(loader.loadFromImage(target.get(), "assets/images/none.bmp"), nullptr);
    loader.recordError("ignored without a list");
}

TEST_F(TextureLoaderTest, RecordErrorAppends)
{
    TextureLoader loader = makeLoader(nullptr);
    loader.recordError("one");
    loader.recordError("two");
    EXPECT_EQ(errors, (std::vector<std::string>{"one", "two"}));
}

} // namespace
