/*
 * Draws text through a map from owner, size, colour and string to a finished texture, rasterising
 * only on a miss. Each lookup stamps its entry with the current frame number, which endFrame
 * advances; both idle expiry and eviction at the size limit judge age by that stamp. Call endFrame
 * once per frame, or nothing ages.
 */
#include "graphics/TextCache.h"

#include <functional>
#include <string_view>

#include <SDL.h>
#include <SDL_ttf.h>

TextCache::TextCache(SDL_Renderer* renderer, int maxIdleFrames, std::size_t maxEntries)
    : renderer_(renderer), maxIdleFrames_(maxIdleFrames), maxEntries_(maxEntries == 0 ? 1 : maxEntries)
{
}

std::size_t TextCache::KeyHash::operator()(const KeyView& key) const
{
    // Stored keys are hashed through this same view, so a lookup by view finds the bucket of the
    // equal stored key.
    std::size_t h = std::hash<std::string_view>{}(key.text);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>{}(key.owner));
    mix(static_cast<std::size_t>(key.pointSize));
    mix(key.rgba);
    return h;
}

// The returned pointer is borrowed: a later miss, endFrame or clear may destroy the texture.
TextCache::Texture TextCache::get(const void* owner, int pointSize, TTF_Font* face, const std::string& text,
                                  SDL_Color color)
{
    const std::uint32_t rgba =
        (std::uint32_t(color.r) << 24) | (std::uint32_t(color.g) << 16) | (std::uint32_t(color.b) << 8) | color.a;
    if (auto it = entries_.find(KeyView{owner, pointSize, rgba, text}); it != entries_.end()) {
        ++hits_;
        it->second.lastUsedFrame = frame_;
        return {it->second.texture.get(), it->second.width, it->second.height};
    }
    ++misses_;
    Entry entry;
    entry.lastUsedFrame = frame_;
    // A text that renders nothing is kept too, so that it is not tried again every frame.
    if (face) {
        SurfacePtr surface(TTF_RenderUTF8_Blended(face, text.c_str(), color));
        if (surface) {
            entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
            entry.width = surface->w;
            entry.height = surface->h;
        }
    }
    if (entries_.size() >= maxEntries_) {
        evictOldest();
    }
    // Read the pointer before the move below, which leaves entry.texture null.
    const Texture result{entry.texture.get(), entry.width, entry.height};
    entries_.emplace(Key{owner, pointSize, rgba, text}, std::move(entry));
    return result;
}

void TextCache::endFrame()
{
    ++frame_;
    std::erase_if(entries_, [this](const auto& item) {
        // With a limit of 120, an entry last used in frame 10 survives frame 130 and goes at 131.
        return frame_ - item.second.lastUsedFrame > static_cast<std::uint64_t>(maxIdleFrames_);
    });
}

void TextCache::evictOldest()
{
    // In an empty map begin equals end, so nothing is erased.
    auto oldest = entries_.begin();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->second.lastUsedFrame < oldest->second.lastUsedFrame) {
            oldest = it;
        }
    }
    if (oldest != entries_.end()) {
        entries_.erase(oldest);
    }
}

void TextCache::clear()
{
    entries_.clear();
}

TextCache::Stats TextCache::stats() const
{
    return {hits_, misses_, entries_.size()};
}

void TextCache::resetStats()
{
    hits_ = 0;
    misses_ = 0;
}
