#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct SDL_Texture;

// Shared owning handle of a texture: the last release destroys it.
using TextureHandle = std::shared_ptr<SDL_Texture>;
// How an owning handle destroys its texture (SDL_DestroyTexture unless a test counts).
using TextureDestroyFn = std::function<void(SDL_Texture*)>;

// Name-keyed shared textures under a lock. Handles are made, released and destroyed on the main
// thread only (textures belong to the renderer's thread); the lock only guards the map.
class TextureCache
{
public:
    explicit TextureCache(TextureDestroyFn destroy = {});
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Empty when the name is absent; an entry without a texture is erased.
    TextureHandle get(const std::string& name);
    // Inserts or replaces; the replaced handle is released.
    void put(const std::string& name, TextureHandle handle);
    void clear();

    // A new owning handle destroying through this cache's destroy function; empty for null.
    TextureHandle makeHandle(SDL_Texture* texture) const;
    // The handle already owning this texture under any name, or empty: a texture must never get
    // a second owner.
    TextureHandle findByTexture(const SDL_Texture* texture) const;
    std::size_t size() const;

private:
    TextureDestroyFn destroy_;
    mutable std::mutex mutex_;
    std::map<std::string, TextureHandle> entries_;
};
