/*
 * Keeps a copy of an atlas whose tiles already have the size of a board cell on the output, so
 * that cells can be drawn without scaling. For each frame forFrame finds, remakes or declines the
 * copy, and tile then answers for single draws with the copy's texture and rectangle, or false for
 * the source. The copy hangs on the source texture's user data, so it outlasts the small
 * ScaledAtlas values that refer to it. If the copy can't be made, drawing falls back to the
 * source.
 */
#include "view/ScaledAtlas.h"

#include <cmath>

#include <SDL.h>

#include "graphics/RenderTargetScope.h"

namespace {

constexpr int kMaxTilePx = 256;

// Draws the source's tiles, scaled, into the target texture `copy`. The texels themselves,
// unblended and unmodulated: drawing the copy blends as the source would.
bool drawScaledTiles(SDL_Renderer* renderer, SDL_Texture* source, SDL_Texture* copy, const AtlasGrid& grid, int tilePx)
{
    RenderTargetScope scope(renderer);
    if (!scope.drawInto(copy)) {
        return false;
    }
    // The contents of a new target texture are undefined, so it is cleared to transparent before
    // the tiles go in.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    scope.copyTexelsOf(source);
    bool ok = true;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            // The inset is trimmed here and not kept in the copy. With tile 90 and inset 2, column
            // 2 reads 86 texels from 182 and fills its whole square in the copy.
            const SDL_Rect src{static_cast<int>(std::lround(column * grid.tile + grid.inset)),
                               static_cast<int>(std::lround(row * grid.tile + grid.inset)),
                               static_cast<int>(std::lround(grid.tile - 2 * grid.inset)),
                               static_cast<int>(std::lround(grid.tile - 2 * grid.inset))};
            const SDL_Rect dst{column * tilePx, row * tilePx, tilePx, tilePx};
            // The copy call stands before the && so that later tiles are still attempted after a
            // failure; one failed tile makes the result false.
            ok = SDL_RenderCopy(renderer, source, &src, &dst) == 0 && ok;
        }
    }
    return ok;
}

// The source's tiles scaled into a new target texture; null when the renderer cannot.
SDL_Texture* makeScaledCopy(SDL_Renderer* renderer, SDL_Texture* source, const AtlasGrid& grid, int tilePx)
{
    if (!SDL_RenderTargetSupported(renderer)) {
        return nullptr;
    }
    // The source's own format: a software renderer blits between equal formats much faster.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    // FOURCC formats, such as the YUV ones, are replaced because they don't suit a render target.
    if (SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr) != 0 || SDL_ISPIXELFORMAT_FOURCC(format)) {
        format = SDL_PIXELFORMAT_ARGB8888;
    }
    SDL_Texture* copy =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, grid.columns * tilePx, grid.rows * tilePx);
    // The source's format may be refused as a target, so the common one gets a second try unless
    // it was the one that failed.
    if (!copy && format != SDL_PIXELFORMAT_ARGB8888) {
        copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, grid.columns * tilePx,
                                 grid.rows * tilePx);
    }
    if (!copy) {
        return nullptr;
    }
    if (!drawScaledTiles(renderer, source, copy, grid, tilePx)) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    // The blend mode is taken over once, when the copy is made. Colour and alpha modulation follow
    // at each draw, in tile().
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(source, &blend);
    SDL_SetTextureBlendMode(copy, blend);
    return copy;
}

} // namespace

ScaledAtlas ScaledAtlas::forFrame(SDL_Renderer* renderer, SDL_Texture* source, const AtlasGrid& grid, float cell,
                                  float scale)
{
    ScaledAtlas atlas;
    atlas.source_ = source;
    // Cell 30 at scale 1.5 gives exactly 45 and may use a copy. At scale 1.25 it gives 37.5, which
    // rounds to 38 and is too far off, so the source is used.
    const long tilePx = std::lround(cell * scale);
    if (!renderer || !source || !(cell > 0.0f) || tilePx <= 0 || tilePx > kMaxTilePx) {
        return atlas;
    }
    // Only a cell that lands on whole output pixels is copied unscaled.
    if (std::fabs(static_cast<float>(tilePx) - cell * scale) > 0.01f) {
        return atlas;
    }
    // This code owns the user data slot: any other pointer stored there would be taken for the
    // copy.
    auto* copy = static_cast<SDL_Texture*>(SDL_GetTextureUserData(source));
    int w = 0;
    int h = 0;
    // Tiles are square, so the height alone shows a changed cell size; a source must therefore
    // keep to one grid. Atlases handed out earlier still point to the texture destroyed here and
    // must not be used again.
    if (copy && (SDL_QueryTexture(copy, nullptr, nullptr, &w, &h) != 0 || h != grid.rows * tilePx)) {
        SDL_DestroyTexture(copy);
        copy = nullptr;
        SDL_SetTextureUserData(source, nullptr);
    }
    if (!copy) {
        copy = makeScaledCopy(renderer, source, grid, static_cast<int>(tilePx));
        // A failure stores null, so the next call tries again.
        SDL_SetTextureUserData(source, copy);
    }
    atlas.scaled_ = copy;
    atlas.tilePx_ = static_cast<int>(tilePx);
    atlas.cell_ = cell;
    return atlas;
}

bool ScaledAtlas::tile(int column, int row, float size, SDL_Texture** texture, SDL_FRect* rect) const
{
    // An exact comparison, so size must be the very value given to forFrame. Icons of another size
    // go to the source, and both outputs stay untouched.
    if (!scaled_ || size != cell_) {
        return false;
    }
    Uint8 alpha = 255;
    Uint8 r = 255;
    Uint8 g = 255;
    Uint8 b = 255;
    // Read at each call because callers may tint or fade the source between draws; the copy has to
    // show the same.
    SDL_GetTextureAlphaMod(source_, &alpha);
    SDL_GetTextureColorMod(source_, &r, &g, &b);
    SDL_SetTextureAlphaMod(scaled_, alpha);
    SDL_SetTextureColorMod(scaled_, r, g, b);
    *texture = scaled_;
    // The copy has no inset: at 45 pixels, column 2 of row 0 is the square from (90, 0).
    const float t = static_cast<float>(tilePx_);
    *rect = SDL_FRect{column * t, row * t, t, t};
    return true;
}
