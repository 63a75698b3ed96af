#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
class TextureCache;

// Loads one image file into a texture, keeps it in the cache under the name as asked, and reports
// to progress records it borrows (any of them may be null).
class TextureLoader
{
public:
    TextureLoader(std::atomic<int>* loadedCount, std::string* currentItem, std::mutex* currentItemMutex,
                  std::vector<std::string>* errors, std::mutex* errorsMutex, TextureCache* cache);

    // Null with a null renderer (nothing counted). A name already cached returns the cached
    // texture. width and height, when given, receive the size of a fresh load. With a cache the
    // cache owns the returned texture; without one the caller does.
    SDL_Texture* loadFromImage(SDL_Renderer* renderer, const std::string& name, int* width = nullptr,
                               int* height = nullptr);
    void recordError(const std::string& text);

private:
    void setCurrentItem(const std::string& item);
    void countLoaded();

    std::atomic<int>* loadedCount_;
    std::string* currentItem_;
    std::mutex* currentItemMutex_;
    std::vector<std::string>* errors_;
    std::mutex* errorsMutex_;
    TextureCache* cache_;
};
