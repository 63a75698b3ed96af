#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/TextureCache.h"

struct SDL_Renderer;
struct SDL_Texture;

// A queue of image paths loaded one per loadNext call (so the loading screen can draw between
// images), a path -> texture map and the progress loaded / queued.
//
// Ownership: every texture has one owning handle. With a cache attached, the map shares the
// cache's handle for the name; without one, the map's handles own. The destructor never touches
// the cache, so the cache and the loader may be destroyed in either order; clear() (shut-down,
// before the renderer goes) releases everything and detaches renderer and cache.
class AssetLoader
{
public:
    explicit AssetLoader(TextureDestroyFn destroy = {});
    ~AssetLoader();
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    void setRenderer(SDL_Renderer* renderer);
    void setCache(TextureCache* cache);
    SDL_Renderer* renderer() const { return renderer_; }
    TextureCache* cache() const { return cache_; }

    void enqueue(const std::string& path);
    // Loads the next queued image; true when the queue is empty afterwards (or was before).
    bool loadNext();
    // Registers a texture made elsewhere under a name; nothing for null.
    void adoptTexture(const std::string& name, SDL_Texture* texture);
    SDL_Texture* getTexture(const std::string& name);
    // loaded / total, 1.0 when nothing was queued.
    float getProgress() const;
    void clear();

    int totalCount() const { return total_.load(); }
    int loadedCount() const { return loaded_.load(); }
    std::vector<std::string> errors() const;
    std::string currentItem() const;

private:
    // Stores the handle already owning the texture (map or cache), else a new one; the caller holds texturesMutex_.
    void storeLocked(const std::string& name, SDL_Texture* texture);
    void setCurrentItem(const std::string& item);

    TextureDestroyFn destroy_;
    SDL_Renderer* renderer_ = nullptr;
    TextureCache* cache_ = nullptr;

    mutable std::mutex queueMutex_;
    std::deque<std::string> queue_;
    mutable std::mutex texturesMutex_;
    std::map<std::string, TextureHandle> textures_;
    mutable std::mutex errorsMutex_;
    std::vector<std::string> errors_;
    std::atomic<int> total_{0};
    std::atomic<int> loaded_{0};
    mutable std::mutex currentItemMutex_;
    std::string currentItem_;
};
