#pragma once

#include <SDL_rect.h>

struct SDL_Renderer;
struct SDL_Texture;

// How an atlas is cut: columns x rows tiles of `tile` texels, of which each draw takes the inner
// part (`inset` trimmed on every side, so that neighbours do not bleed in).
struct AtlasGrid
{
    int columns = 1;
    int rows = 1;
    float tile = 90.0f;
    float inset = 0.0f;
};

inline constexpr AtlasGrid kBlockAtlasGrid{7, 1, 90.0f, 2.0f};
inline constexpr AtlasGrid kAsteroidAtlasGrid{4, 3, 90.0f, 0.0f};

// An atlas with a copy of it whose tiles are already scaled to the board's cell in output pixels,
// so that each board cell is an unscaled copy (renderers that scale in software pay for every
// scaled pixel). The copy is a texture of the same renderer hung on the source texture (its user
// data): it is made on the first frame that needs it, made again when the cell size changes, and
// goes with the renderer. Without render-target support every draw uses the source.
class ScaledAtlas
{
public:
    ScaledAtlas() = default;
    static ScaledAtlas forFrame(SDL_Renderer* renderer, SDL_Texture* source, const AtlasGrid& grid, float cell,
                                float scale);

    SDL_Texture* source() const { return source_; }
    // The scaled copy and the tile's rectangle in it when `size` is the frame's cell (the source's
    // colour and alpha modulation carried over); false when the source must be drawn instead.
    bool tile(int column, int row, float size, SDL_Texture** texture, SDL_FRect* rect) const;

private:
    SDL_Texture* source_ = nullptr;
    SDL_Texture* scaled_ = nullptr;
    int tilePx_ = 0;
    float cell_ = 0.0f;
};
