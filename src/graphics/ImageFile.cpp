/*
 * Reads an image file whole into memory, compares its declared size with a texture limit and only
 * then has SDL_image decode it. Each failed step returns null at once.
 */
#include "graphics/ImageFile.h"

#include <SDL_image.h>

#include "data/RegularFile.h"
#include "graphics/ImageHeader.h"

TextureLimit textureLimitOf(SDL_Renderer* renderer)
{
    TextureLimit limit;
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
        // Each side is replaced separately, so a renderer reporting 0 for one side keeps the
        // fallback for that side alone.
        if (info.max_texture_width > 0) {
            limit.maxWidth = info.max_texture_width;
        }
        if (info.max_texture_height > 0) {
            limit.maxHeight = info.max_texture_height;
        }
    }
    return limit;
}

SurfacePtr loadImageSurface(const std::string& file, TextureLimit limit)
{
    const FileReadResult read = readRegularFile(file, kMaxImageFileBytes);
    if (read.status == FileReadStatus::Missing) {
        SDL_SetError("Couldn't open %s", file.c_str());
        return nullptr;
    }
    if (read.status != FileReadStatus::Ok) {
        SDL_SetError("Refusing to load %s: %s", file.c_str(), read.reason.c_str());
        return nullptr;
    }
    // When no size can be read from the header, this check is skipped and SDL_image decides.
    if (const auto size = declaredImageSize(read.contents)) {
        if (size->width > limit.maxWidth || size->height > limit.maxHeight) {
            SDL_SetError("Refusing to load %s: it declares %lld x %lld pixels, beyond the renderer's limit of %d x %d",
                         file.c_str(), static_cast<long long>(size->width), static_cast<long long>(size->height),
                         limit.maxWidth, limit.maxHeight);
            return nullptr;
        }
    }
    // The stream borrows the bytes, so `read` must live until decoding ends.
    SDL_RWops* memory = SDL_RWFromConstMem(read.contents.data(), static_cast<int>(read.contents.size()));
    if (!memory) {
        return nullptr;
    }
    // The 1 makes SDL_image close the stream, on failure too.
    return SurfacePtr(IMG_Load_RW(memory, 1));
}
