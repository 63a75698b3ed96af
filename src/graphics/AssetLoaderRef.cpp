/*
 * Forwards calls to a borrowed loader after checking the pointer; without a loader, enqueue and
 * adoptTexture ignore their arguments, so a texture passed to adoptTexture then stays with the
 * caller.
 */
#include "graphics/AssetLoaderRef.h"

#include "graphics/AssetLoader.h"

void AssetLoaderRef::enqueue(const std::string& path)
{
    if (loader_) {
        loader_->enqueue(path);
    }
}

bool AssetLoaderRef::loadNext()
{
    return loader_ ? loader_->loadNext() : true;
}

float AssetLoaderRef::getProgress() const
{
    return loader_ ? loader_->getProgress() : 1.0f;
}

SDL_Texture* AssetLoaderRef::getTexture(const std::string& name) const
{
    return loader_ ? loader_->getTexture(name) : nullptr;
}

void AssetLoaderRef::adoptTexture(const std::string& name, SDL_Texture* texture)
{
    if (loader_) {
        loader_->adoptTexture(name, texture);
    }
}
