#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <SDL_pixels.h>

#include "graphics/SdlHandles.h"

// Rendered text kept as textures of one renderer, so that a text drawn every frame is rasterised
// and uploaded once. Entries unused for `maxIdleFrames` frames are dropped at `endFrame`; the
// owner destroys the cache (or calls `clear`) before the renderer, whose textures these are.
class TextCache
{
public:
    struct Texture
    {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    struct Stats
    {
        std::uint64_t hits = 0;
        std::uint64_t misses = 0;
        std::size_t entries = 0;
    };

    explicit TextCache(SDL_Renderer* renderer, int maxIdleFrames = 120, std::size_t maxEntries = 1024);
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }

    // The texture of the text as `face` renders it in the colour, made now on a miss; a texture
    // with null `texture` when nothing renders. `owner` and `pointSize` tell faces apart.
    Texture get(const void* owner, int pointSize, TTF_Font* face, const std::string& text, SDL_Color color);

    // Ends a frame: drops what was not drawn for the idle limit.
    void endFrame();
    void clear();

    Stats stats() const;
    void resetStats();

private:
    struct Key
    {
        const void* owner;
        int pointSize;
        std::uint32_t rgba;
        std::string text;
    };
    // A key over the caller's text: a hit is found without copying it.
    struct KeyView
    {
        const void* owner;
        int pointSize;
        std::uint32_t rgba;
        std::string_view text;
        bool operator==(const KeyView&) const = default;
    };
    static KeyView view(const Key& key) { return {key.owner, key.pointSize, key.rgba, key.text}; }
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const;
        std::size_t operator()(const Key& key) const { return (*this)(view(key)); }
    };
    struct KeyEqual
    {
        using is_transparent = void;
        template <typename A, typename B> bool operator()(const A& a, const B& b) const { return of(a) == of(b); }
        static KeyView of(const KeyView& key) { return key; }
        static KeyView of(const Key& key) { return view(key); }
    };
    struct Entry
    {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsedFrame = 0;
    };

    void evictOldest();

    SDL_Renderer* renderer_;
    int maxIdleFrames_;
    std::size_t maxEntries_;
    std::uint64_t frame_ = 0;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> entries_;
};
