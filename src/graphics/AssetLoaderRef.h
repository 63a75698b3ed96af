#pragma once

#include <string>

class AssetLoader;
struct SDL_Texture;

// The handle through which the main loop reaches the loader; without a loader it is a finished,
// empty queue.
class AssetLoaderRef
{
public:
    explicit AssetLoaderRef(AssetLoader* loader = nullptr) : loader_(loader) {}

    AssetLoader* get() const { return loader_; }
    void enqueue(const std::string& path);
    bool loadNext();
    float getProgress() const;
    SDL_Texture* getTexture(const std::string& name) const;
    void adoptTexture(const std::string& name, SDL_Texture* texture);

private:
    AssetLoader* loader_;
};
