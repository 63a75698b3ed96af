/*
 * Turns an image name into a texture: resolve the path, try the cache, decode to a surface,
 * upload, then store the result. Progress is reported along the way, and each exit after the
 * current item is set clears it and counts the request once, whether it succeeded or failed. The
 * cache and the records are borrowed and must outlive the loader.
 */
#include "graphics/TextureLoader.h"

#include <filesystem>
#include <system_error>

#include <SDL.h>

#include "graphics/AssetPaths.h"
#include "graphics/ImageFile.h"
#include "graphics/SdlHandles.h"
#include "graphics/TextureCache.h"

TextureLoader::TextureLoader(std::atomic<int>* loadedCount, std::string* currentItem, std::mutex* currentItemMutex,
                             std::vector<std::string>* errors, std::mutex* errorsMutex, TextureCache* cache)
    : loadedCount_(loadedCount), currentItem_(currentItem), currentItemMutex_(currentItemMutex), errors_(errors),
      errorsMutex_(errorsMutex), cache_(cache)
{
}

void TextureLoader::setCurrentItem(const std::string& item)
{
    if (!currentItem_) {
        return;
    }
    // Without a mutex the write is unguarded, so no other thread may use the string meanwhile.
    if (currentItemMutex_) {
        std::lock_guard lock(*currentItemMutex_);
        *currentItem_ = item;
    } else {
        *currentItem_ = item;
    }
}

void TextureLoader::countLoaded()
{
    if (loadedCount_) {
        loadedCount_->fetch_add(1);
    }
}

void TextureLoader::recordError(const std::string& text)
{
    if (!errors_) {
        return;
    }
    if (errorsMutex_) {
        std::lock_guard lock(*errorsMutex_);
        errors_->push_back(text);
    } else {
        errors_->push_back(text);
    }
}

SDL_Texture* TextureLoader::loadFromImage(SDL_Renderer* renderer, const std::string& name, int* width, int* height)
{
    if (!renderer) {
        return nullptr;
    }
    std::string file = resolveImagePath(name);
    // An unresolved name is tried as a path itself.
    if (file.empty()) {
        file = name;
    }
    setCurrentItem(file);

    // The cache key is the name as asked, not the resolved file.
    if (cache_) {
        // A hit leaves width and height untouched. The raw pointer stays valid through the cache's
        // own handle, not this local one.
        if (TextureHandle cached = cache_->get(name)) {
            setCurrentItem({});
            countLoaded();
            return cached.get();
        }
    }

    SurfacePtr surface = loadImageSurface(file, textureLimitOf(renderer));
    if (!surface) {
        // Copied at once, because later SDL calls can replace the message.
        const std::string error = SDL_GetError();
        recordError("Image load failed: " + name + " (" + file + "): " + error);
        countLoaded();
        setCurrentItem({});
        std::error_code ec;
        // The error_code overload keeps a file system error from throwing; the answer only feeds
        // the log.
        const bool exists = std::filesystem::exists(file, ec);
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Failed to load image %s (resolved: %s) exists=%s: %s", name.c_str(),
                     file.c_str(), exists ? "yes" : "no", error.c_str());
        return nullptr;
    }

    // The sizes must be read before the surface is freed, and they are set even if the upload then
    // fails.
    if (width) {
        *width = surface->w;
    }
    if (height) {
        *height = surface->h;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface.get());
    surface.reset();
    if (!texture) {
        const std::string error = SDL_GetError();
        recordError("Texture create failed: " + file + ": " + error);
        countLoaded();
        setCurrentItem({});
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Failed to create texture from %s: %s", file.c_str(), error.c_str());
        return nullptr;
    }

    if (cache_) {
        // From here the cache owns the texture, and replacing or clearing the entry can invalidate
        // the returned pointer.
        cache_->put(name, cache_->makeHandle(texture));
    }
    countLoaded();
    setCurrentItem({});
    if (file != name) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Loaded %s via %s", name.c_str(), file.c_str());
    }
    return texture;
}
