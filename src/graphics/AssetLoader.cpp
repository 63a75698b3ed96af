/*
 * Loads queued image files one per loadNext call, so a caller can draw progress in between, and
 * keeps the textures by name. Each texture ends up behind a shared handle, which the optional
 * cache may hold too. Queue, textures, errors and current item have separate mutexes, while the
 * progress counts are atomic.
 */
#include "graphics/AssetLoader.h"

#include <utility>

#include <SDL.h>

#include "graphics/SdlHandles.h"
#include "graphics/TextureLoader.h"

// The destroy function serves only textures stored without a cache; an empty one means
// SDL_DestroyTexture.
AssetLoader::AssetLoader(TextureDestroyFn destroy)
    : destroy_(destroy ? std::move(destroy) : TextureDestroyFn(SDL_DestroyTexture))
{
}

// Releases only the loader's own handles: the cache may already be gone.
AssetLoader::~AssetLoader() = default;

void AssetLoader::setRenderer(SDL_Renderer* renderer)
{
    if (renderer) {
        enableLinearTextureFiltering();
    }
    renderer_ = renderer;
}

void AssetLoader::setCache(TextureCache* cache)
{
    cache_ = cache;
}

void AssetLoader::setCurrentItem(const std::string& item)
{
    std::lock_guard lock(currentItemMutex_);
    currentItem_ = item;
}

void AssetLoader::enqueue(const std::string& path)
{
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(path);
    }
    total_.fetch_add(1);
}

// Returns true once nothing is left to load, also when the queue was empty from the start. A
// failed image stores no texture and does not stop the queue.
bool AssetLoader::loadNext()
{
    std::string path;
    {
        // Released before the image is loaded, so enqueue need not wait for the load.
        std::lock_guard lock(queueMutex_);
        if (queue_.empty()) {
            return true;
        }
        path = std::move(queue_.front());
        queue_.pop_front();
    }
    setCurrentItem(path);

    TextureLoader loader(&loaded_, &currentItem_, &currentItemMutex_, &errors_, &errorsMutex_, cache_);
    if (SDL_Texture* texture = loader.loadFromImage(renderer_, path, nullptr, nullptr)) {
        std::lock_guard lock(texturesMutex_);
        storeLocked(path, texture);
    }
    // The loader counts every load it attempts; without a renderer it attempts none.
    if (!renderer_) {
        loaded_.fetch_add(1);
    }

    setCurrentItem({});
    std::lock_guard lock(queueMutex_);
    return queue_.empty();
}

// The caller must hold texturesMutex_. A second handle made for the same pointer would destroy the
// texture twice, so existing owners are searched first.
void AssetLoader::storeLocked(const std::string& name, SDL_Texture* texture)
{
    TextureHandle& slot = textures_[name];
    // One owner per texture: share whatever handle already owns it, under any name.
    TextureHandle handle;
    if (slot.get() == texture) {
        handle = slot;
    } else {
        for (const auto& entry : textures_) {
            if (entry.second.get() == texture) {
                handle = entry.second;
                break;
            }
        }
    }
    if (!handle && cache_) {
        handle = cache_->findByTexture(texture);
    }
    if (!handle) {
        handle = cache_ ? cache_->makeHandle(texture) : TextureHandle(texture, destroy_);
    }
    if (cache_ && cache_->get(name).get() != texture) {
        cache_->put(name, handle);
    }
    slot = std::move(handle);
}

void AssetLoader::adoptTexture(const std::string& name, SDL_Texture* texture)
{
    if (!texture) {
        return;
    }
    std::lock_guard lock(texturesMutex_);
    storeLocked(name, texture);
}

// The pointer is borrowed: the loader keeps ownership, and clear may destroy the texture.
SDL_Texture* AssetLoader::getTexture(const std::string& name)
{
    std::lock_guard lock(texturesMutex_);
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

float AssetLoader::getProgress() const
{
    const int total = total_.load();
    // An empty queue counts as finished and avoids dividing by zero; one of four loaded gives
    // 0.25.
    if (total <= 0) {
        return 1.0f;
    }
    return static_cast<float>(loaded_.load()) / static_cast<float>(total);
}

void AssetLoader::clear()
{
    {
        // Declared before the lock and so destroyed after it: the handles are released with the
        // mutex already free.
        std::map<std::string, TextureHandle> released;
        std::lock_guard lock(texturesMutex_);
        released.swap(textures_);
    }
    if (cache_) {
        cache_->clear();
    }
    {
        std::lock_guard lock(queueMutex_);
        queue_.clear();
    }
    {
        std::lock_guard lock(errorsMutex_);
        errors_.clear();
    }
    total_.store(0);
    loaded_.store(0);
    // Loading again after a clear needs setRenderer, and setCache if a cache is wanted.
    renderer_ = nullptr;
    // Detached so that a later clear, or the loader's destruction, never reaches a cache that the
    // owner has destroyed in the meantime.
    cache_ = nullptr;
}

std::vector<std::string> AssetLoader::errors() const
{
    std::lock_guard lock(errorsMutex_);
    return errors_;
}

std::string AssetLoader::currentItem() const
{
    std::lock_guard lock(currentItemMutex_);
    return currentItem_;
}
