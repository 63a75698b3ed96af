#pragma once

#include <cstddef>
#include <string>

#include "graphics/SdlHandles.h"

// Largest image file read, in bytes: far above any asset, small enough to read whole.
inline constexpr std::size_t kMaxImageFileBytes = 64 * 1024 * 1024;
// Texture side assumed when a renderer reports no limit of its own.
inline constexpr int kFallbackMaxTextureSide = 16384;

struct TextureLimit
{
    int maxWidth = kFallbackMaxTextureSide;
    int maxHeight = kFallbackMaxTextureSide;
};

// The largest texture the renderer can make (the fallback where it reports none).
TextureLimit textureLimitOf(SDL_Renderer* renderer);

// Decodes an image file into a surface, refusing before decoding what could hang or exhaust the
// game: a file that is not a regular file (a FIFO, a device), one larger than kMaxImageFileBytes,
// or one whose header declares a size beyond `limit`. On failure the result is null and SDL's
// error text says why.
SurfacePtr loadImageSurface(const std::string& file, TextureLimit limit);
