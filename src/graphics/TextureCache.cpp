/*
 * Shares textures by name through reference-counted handles, so a texture taken from the map stays
 * alive while a caller holds its handle. Lookups and changes take one mutex, while put and clear
 * move old handles out first and let them go after unlocking.
 */
#include "graphics/TextureCache.h"

#include <utility>

#include <SDL.h>

TextureCache::TextureCache(TextureDestroyFn destroy)
    : destroy_(destroy ? std::move(destroy) : TextureDestroyFn(SDL_DestroyTexture))
{
}

TextureHandle TextureCache::get(const std::string& name)
{
    std::lock_guard lock(mutex_);
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        return {};
    }
    if (!it->second) {
        entries_.erase(it);
        return {};
    }
    return it->second;
}

void TextureCache::put(const std::string& name, TextureHandle handle)
{
    TextureHandle replaced;
    {
        std::lock_guard lock(mutex_);
        TextureHandle& entry = entries_[name];
        replaced = std::exchange(entry, std::move(handle));
    }
    // Released outside the lock: destroying a texture is an SDL call.
}

void TextureCache::clear()
{
    // The swap empties the map under the lock; the textures are released when this local goes out
    // of scope.
    std::map<std::string, TextureHandle> released;
    {
        std::lock_guard lock(mutex_);
        released.swap(entries_);
    }
}

TextureHandle TextureCache::makeHandle(SDL_Texture* texture) const
{
    if (!texture) {
        return {};
    }
    // The handle carries its own copy of the destroy function, so it may outlive the cache.
    return TextureHandle(texture, destroy_);
}

TextureHandle TextureCache::findByTexture(const SDL_Texture* texture) const
{
    if (!texture) {
        return {};
    }
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
        if (entry.second.get() == texture) {
            return entry.second;
        }
    }
    return {};
}

std::size_t TextureCache::size() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}
