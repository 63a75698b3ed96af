/*
 * Queues the loading images, has one loaded per call and then fills the shared texture slots in
 * one go. queueAll belongs before step, because step takes the slots the first time loadNext
 * returns true. Each slot prefers a texture that getTexture already finds and otherwise asks for a
 * direct load. publishTextureSlots then copies the pointers and sizes into the context.
 */
#include "app/LoadingSequence.h"

#include <set>

#include "app/StateContext.h"

namespace {

// A path whose own load failed is not tried again for its second slot.
SDL_Texture* takeOrLoad(const LoadingImageServices& services, std::set<std::string>& failed, const char* path, int* w,
                        int* h)
{
    SDL_Texture* texture = services.getTexture(path);
    // The size is asked for only when the caller wants it and either dimension is still below 1.
    if (texture && w && h && (*w < 1 || *h < 1)) {
        services.textureSize(texture, w, h);
    }
    if (!texture && !failed.count(path)) {
        texture = services.loadTextureSlot(path, w, h);
        if (texture) {
            // Registers the direct load under its path for later lookups, such as the logo's
            // second slot.
            services.adoptTexture(path, texture);
        } else {
            failed.insert(path);
        }
    }
    return texture;
}

} // namespace

void LoadingImages::queueAll(const LoadingImageServices& services)
{
    for (const char* path : kLoadingImages) {
        services.enqueue(path);
    }
    imageCount_ = kLoadingImages.size();
}

bool LoadingImages::step(const LoadingImageServices& services, TextureSlots& slots)
{
    // Once the slots are taken, further calls touch neither the services nor the slots.
    if (slotsTaken_) {
        return true;
    }
    if (!services.loadNext()) {
        return false;
    }
    takeSlots(services, slots);
    slotsTaken_ = true;
    return true;
}

void LoadingImages::takeSlots(const LoadingImageServices& services, TextureSlots& slots)
{
    std::set<std::string> failed;
    slots.logo = takeOrLoad(services, failed, kLogoImage, nullptr, nullptr);
    // Same path as the slot above: if that load failed, this one repeats the lookup but not the
    // load, and stays null.
    slots.sizedLogo = takeOrLoad(services, failed, kLogoImage, &slots.sizedLogoW, &slots.sizedLogoH);
    slots.mainScreen = takeOrLoad(services, failed, kMainScreenImage, &slots.mainScreenW, &slots.mainScreenH);
    slots.blocks = takeOrLoad(services, failed, kBlocksImage, nullptr, nullptr);
    slots.asteroids = takeOrLoad(services, failed, kAsteroidsImage, nullptr, nullptr);
    slots.scorePanel = takeOrLoad(services, failed, kScorePanelImage, nullptr, nullptr);
    slots.statisticsPanel = takeOrLoad(services, failed, kStatisticsPanelImage, nullptr, nullptr);
    slots.nextPanel = takeOrLoad(services, failed, kNextPanelImage, nullptr, nullptr);
    slots.holdPanel = takeOrLoad(services, failed, kHoldPanelImage, nullptr, nullptr);
    // Only the blocks have a fallback; other missing images leave their slot null. If the
    // placeholder cannot be built either, this slot is null too.
    if (!slots.blocks) {
        slots.blocks = services.buildPlaceholderAtlas();
        if (slots.blocks) {
            services.adoptTexture(kBlocksImage, slots.blocks);
        }
    }
}

void publishTextureSlots(const TextureSlots& slots, StateContext& context)
{
    context.logoTex = slots.logo;
    context.sizedLogoTex = slots.sizedLogo;
    context.sizedLogoW = slots.sizedLogoW;
    context.sizedLogoH = slots.sizedLogoH;
    context.spareTex = slots.spare;
    context.blocksTex = slots.blocks;
    context.asteroidsTex = slots.asteroids;
    context.scorePanelTex = slots.scorePanel;
    context.statisticsPanelTex = slots.statisticsPanel;
    context.nextPanelTex = slots.nextPanel;
    context.holdPanelTex = slots.holdPanel;
    context.mainScreenTex = slots.mainScreen;
    context.mainScreenTexW = slots.mainScreenW;
    context.mainScreenTexH = slots.mainScreenH;
}
