#include "app/LoadingSequence.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Textures are never dereferenced here: distinct fake addresses stand for them.
SDL_Texture* fakeTexture(int n)
{
    // Only addresses into this array are handed out, so n must stay below 64. The array is static
    // so that they stay valid for the whole run.
    static char storage[64];
    return reinterpret_cast<SDL_Texture*>(&storage[n]);
}

// A queue that "loads" every present file, one per call, and a shell loader that fails for
// missing files, recording each attempt.
class LoadingImagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        services.enqueue = [this](const std::string& p) { queue.push_back(p); };
        services.loadNext = [this] {
            if (!queue.empty()) {
                const std::string p = queue.front();
                queue.erase(queue.begin());
                // A missing file still uses up one call and leaves the queue, but gets no entry in
                // loaded, so a later getTexture returns null for it.
                if (!missing.count(p)) {
                    loaded[p] = fakeTexture(static_cast<int>(loaded.size()) + 1);
                }
            }
            // The call that takes the last path already reports true: nine paths give eight times
            // false, then true.
            return queue.empty();
        };
        services.getTexture = [this](const std::string& p) {
            // Counted so that a test can show that no slot is looked up too early or a second
            // time.
            ++lookups;
            auto it = loaded.find(p);
            return it == loaded.end() ? nullptr : it->second;
        };
        services.adoptTexture = [this](const std::string& p, SDL_Texture* t) { adopted[p] = t; };
        // Fails for every path, so an image that the queue did not deliver stays without a texture
        // from here as well.
        services.loadTextureSlot = [this](const std::string& p, int*, int*) -> SDL_Texture* {
            slotLoads.push_back(p);
            return nullptr;
        };
        services.textureSize = [](SDL_Texture*, int* w, int* h) {
            *w = 640;
            *h = 200;
        };
        services.buildPlaceholderAtlas = [this] {
            ++placeholders;
            // Loaded images get low numbers, at most 9 here, so address 40 in a slot can only be
            // the placeholder.
            return fakeTexture(40);
        };
    }

    LoadingImageServices services;
    std::vector<std::string> queue;
    std::set<std::string> missing;
    std::map<std::string, SDL_Texture*> loaded;
    std::map<std::string, SDL_Texture*> adopted;
    std::vector<std::string> slotLoads;
    int lookups = 0;
    int placeholders = 0;
    LoadingImages images;
    TextureSlots slots;
};

TEST_F(LoadingImagesTest, QueuesTheNineImagesInOrder)
{
    images.queueAll(services);
    EXPECT_EQ(images.imageCount(), 9u);
    // nebulock.png is queued twice. The loaded map keeps one entry per path, so the logo and the
    // sized logo end up as the same pointer.
    const std::vector<std::string> expected = {
        "assets/images/nebulock.png",       "assets/images/nebulock.png",    "assets/images/main_screen.png",
        "assets/images/blocks90px_003.png", "assets/images/panel_score.png", "assets/images/statistics_panel.png",
        "assets/images/next_panel.png",     "assets/images/hold_panel.png",  "assets/images/asteroids_001.png",
    };
    EXPECT_EQ(queue, expected);
}

TEST_F(LoadingImagesTest, NoSlotIsTakenBeforeTheQueueIsEmptyAndTheSlotsAreTakenOnce)
{
    images.queueAll(services);
    for (int frame = 0; frame < 8; ++frame) {
        EXPECT_FALSE(images.step(services, slots)) << frame;
        EXPECT_EQ(slots.logo, nullptr);
        EXPECT_EQ(lookups, 0);
    }
    EXPECT_TRUE(images.step(services, slots));
    EXPECT_NE(slots.logo, nullptr);
    EXPECT_EQ(slots.logo, slots.sizedLogo);
    EXPECT_EQ(slots.sizedLogoW, 640);
    EXPECT_EQ(slots.sizedLogoH, 200);
    EXPECT_NE(slots.mainScreen, nullptr);
    EXPECT_NE(slots.holdPanel, nullptr);
    EXPECT_EQ(slots.spare, nullptr);
    EXPECT_EQ(placeholders, 0);
    EXPECT_TRUE(slotLoads.empty());

    // The count is saved after the slots are filled; one more step must leave it unchanged.
    const int lookupsAfter = lookups;
    EXPECT_TRUE(images.step(services, slots));
    EXPECT_EQ(lookups, lookupsAfter) << "later frames do not take the slots again";
}

TEST_F(LoadingImagesTest, MissingImagesAreTriedOnceAndTheAtlasGetsItsPlaceholder)
{
    missing = {"assets/images/nebulock.png", "assets/images/blocks90px_003.png", "assets/images/next_panel.png"};
    images.queueAll(services);
    // The loop ends because missing paths are removed from the queue too, so the ninth call
    // returns true.
    while (!images.step(services, slots)) {
    }
    EXPECT_EQ(slots.logo, nullptr);
    EXPECT_EQ(slots.nextPanel, nullptr);
    EXPECT_EQ(slots.blocks, fakeTexture(40));
    // The placeholder is also handed over under the atlas's own path, not just put into the slot.
    EXPECT_EQ(adopted["assets/images/blocks90px_003.png"], fakeTexture(40));
    EXPECT_EQ(placeholders, 1);
    // nebulock.png appears once here, although it was queued twice and serves two slots.
    const std::vector<std::string> expectedLoads = {"assets/images/nebulock.png", "assets/images/blocks90px_003.png",
                                                    "assets/images/next_panel.png"};
    EXPECT_EQ(slotLoads, expectedLoads);

    for (int frame = 0; frame < 5; ++frame) {
        images.step(services, slots);
    }
    EXPECT_EQ(slotLoads, expectedLoads) << "no retry every frame";
    EXPECT_EQ(placeholders, 1);
}

} // namespace
