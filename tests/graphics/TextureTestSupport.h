#pragma once

#include <map>

#include <SDL.h>

#include "graphics/TextureCache.h"

namespace graphics_test {

// Destroys textures for real and counts each destruction, so a test can show that every texture
// dies exactly once. Tests create all their textures before the first one is destroyed, so an
// address is never reused within a count.
struct DestroyCounter
{
    std::map<SDL_Texture*, int> counts;

    TextureDestroyFn fn()
    {
        return [this](SDL_Texture* texture) {
            ++counts[texture];
            SDL_DestroyTexture(texture);
        };
    }
    int of(SDL_Texture* texture) const
    {
        auto it = counts.find(texture);
        return it == counts.end() ? 0 : it->second;
    }
    int total() const
    {
        int sum = 0;
        for (const auto& entry : counts) {
            sum += entry.second;
        }
        return sum;
    }
    bool eachOnce() const
    {
        for (const auto& entry : counts) {
            if (entry.second != 1) {
                return false;
            }
        }
        return true;
    }
};

// A small texture made directly on the renderer (not through the loaders).
inline SDL_Texture* makeTexture(SDL_Renderer* renderer)
{
    return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
}

inline bool usable(SDL_Texture* texture)
{
    int w = 0;
    return texture && SDL_QueryTexture(texture, nullptr, nullptr, &w, nullptr) == 0 && w > 0;
}

} // namespace graphics_test
