#include "graphics/VisibleRegions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <SDL.h>

#include "graphics/RenderTargetScope.h"
#include "graphics/RendererKind.h"
#include "graphics/SdlHandles.h"

namespace {

bool anyAlpha(const std::vector<unsigned char>& alpha, int width, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y) {
        const unsigned char* row = alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        if (std::any_of(row + x0, row + x1, [](unsigned char a) { return a != 0; })) {
            return true;
        }
    }
    return false;
}

// The texture's alpha, read back band by band through a small target texture it is copied into
// unblended (a whole-size copy would leave its memory with the driver); empty when the renderer
// cannot. Viewport, scale and target are kept.
std::vector<unsigned char> readAlpha(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height)
{
    constexpr int kBand = 64;
    std::vector<unsigned char> alpha;
    if (!SDL_RenderTargetSupported(renderer)) {
        return alpha;
    }
    const int bandHeight = std::min(height, kBand);
    TexturePtr band(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, bandHeight));
    if (!band) {
        return alpha;
    }
    RenderTargetScope scope(renderer);
    alpha.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<Uint32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(bandHeight));
    bool ok = scope.drawInto(band.get());
    scope.copyTexelsOf(texture);
    for (int y = 0; ok && y < height; y += bandHeight) {
        const SDL_Rect rows{0, y, width, std::min(bandHeight, height - y)};
        const SDL_Rect at{0, 0, rows.w, rows.h};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        ok = SDL_RenderCopy(renderer, texture, &rows, &at) == 0 &&
             SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
        std::transform(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(rows.w) * rows.h,
                       alpha.begin() + static_cast<std::ptrdiff_t>(y) * width,
                       [](Uint32 p) { return static_cast<unsigned char>(p >> 24); });
    }
    if (!ok) {
        alpha.clear();
    }
    return alpha;
}

bool whole(float v)
{
    return std::floor(v) == v;
}

} // namespace

VisibleRegions VisibleRegions::fromAlpha(const std::vector<unsigned char>& alpha, int width, int height)
{
    VisibleRegions regions;
    if (width <= 0 || height <= 0 ||
        alpha.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return regions;
    }
    regions.width_ = width;
    regions.height_ = height;
    regions.known_ = true;
    const int columns = (width + kTile - 1) / kTile;
    const int rows = (height + kTile - 1) / kTile;
    // Spans of visible tiles per tile row. A span within one tile on either side of a rectangle
    // still open from the row above joins it (widened to both): a few more transparent texels
    // drawn, far fewer parts.
    struct Open
    {
        int first;
        int last; // one past
        std::size_t rect;
    };
    std::vector<Open> open;
    for (int row = 0; row < rows; ++row) {
        const int y0 = row * kTile;
        const int y1 = std::min(y0 + kTile, height);
        std::vector<Open> next;
        int column = 0;
        while (column < columns) {
            const auto visible = [&](int c) {
                return anyAlpha(alpha, width, std::max(c * kTile - kMargin, 0), std::max(y0 - kMargin, 0),
                                std::min((c + 1) * kTile + kMargin, width), std::min(y1 + kMargin, height));
            };
            if (!visible(column)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && visible(column)) {
                ++column;
            }
            const auto above = std::find_if(open.begin(), open.end(), [&](const Open& o) {
                return std::abs(o.first - first) <= 1 && std::abs(o.last - column) <= 1;
            });
            const auto widened = [&](const Open& o) {
                const SDL_Rect& rect = regions.rects_[o.rect];
                const int x0 = std::min(o.first, first) * kTile;
                return SDL_Rect{x0, rect.y, std::min(std::max(o.last, column) * kTile, width) - x0, y1 - rect.y};
            };
            // A widened rectangle must not reach into another one: its texels would be drawn twice.
            const auto overlapsOthers = [&](const SDL_Rect& candidate, std::size_t self) {
                for (std::size_t i = 0; i < regions.rects_.size(); ++i) {
                    if (i != self && SDL_HasIntersection(&candidate, &regions.rects_[i])) {
                        return true;
                    }
                }
                return false;
            };
            if (above != open.end() && !overlapsOthers(widened(*above), above->rect)) {
                const Open joined{std::min(above->first, first), std::max(above->last, column), above->rect};
                regions.rects_[joined.rect] = widened(*above);
                open.erase(above); // one span per rectangle and row
                next.push_back(joined);
            } else {
                const int x0 = first * kTile;
                regions.rects_.push_back(SDL_Rect{x0, y0, std::min(column * kTile, width) - x0, y1 - y0});
                next.push_back(Open{first, column, regions.rects_.size() - 1});
            }
        }
        open = std::move(next);
    }
    return regions;
}

VisibleRegions VisibleRegions::of(SDL_Renderer* renderer, SDL_Texture* texture)
{
    int width = 0;
    int height = 0;
    VisibleRegions regions;
    if (renderer && texture && SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0) {
        regions = fromAlpha(readAlpha(renderer, texture, width, height), width, height);
    }
    regions.texture_ = texture; // drawn whole when its parts are not known
    return regions;
}

void VisibleRegions::draw(SDL_Renderer* renderer, const SDL_FRect& dst) const
{
    if (!renderer || !texture_) {
        return;
    }
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture_, &blend);
    // Only where a transparent texel leaves the target as it is.
    bool parts = known_ && (blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_ADD);
    const bool software = isSoftwareRenderer(renderer);
    if (parts && software) {
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        SDL_RenderGetScale(renderer, &scaleX, &scaleY);
        parts = scaleX == 1.0f && scaleY == 1.0f && dst.w == static_cast<float>(width_) &&
                dst.h == static_cast<float>(height_) && whole(dst.x) && whole(dst.y);
    }
    if (!parts) {
        SDL_RenderCopyF(renderer, texture_, nullptr, &dst);
        return;
    }
    const float kx = dst.w / static_cast<float>(width_);
    const float ky = dst.h / static_cast<float>(height_);
    // Edges from the same expression on both sides of a seam, so neighbours meet exactly.
    const auto edges = [&](const SDL_Rect& r) {
        return SDL_FRect{dst.x + static_cast<float>(r.x) * kx, dst.y + static_cast<float>(r.y) * ky,
                         dst.x + static_cast<float>(r.x + r.w) * kx, dst.y + static_cast<float>(r.y + r.h) * ky};
    };
    if (!software && drawAsGeometry(renderer, edges)) {
        return;
    }
    for (const SDL_Rect& r : rects_) {
        const SDL_FRect e = edges(r);
        const SDL_FRect part{e.x, e.y, e.w - e.x, e.h - e.y};
        SDL_RenderCopyF(renderer, texture_, &r, &part);
    }
}

template <typename Edges> bool VisibleRegions::drawAsGeometry(SDL_Renderer* renderer, const Edges& edges) const
{
    // All parts in one draw: a GPU renderer pays per draw call, and the texture coordinates are
    // the ones a copy of each part would use.
    SDL_Color colour{255, 255, 255, 255};
    SDL_GetTextureColorMod(texture_, &colour.r, &colour.g, &colour.b);
    SDL_GetTextureAlphaMod(texture_, &colour.a);
    const auto tw = static_cast<float>(width_);
    const auto th = static_cast<float>(height_);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(rects_.size() * 4);
    indices.reserve(rects_.size() * 6);
    for (const SDL_Rect& r : rects_) {
        const SDL_FRect e = edges(r); // x, y: the top left corner; w, h: the bottom right one
        const float u0 = static_cast<float>(r.x) / tw;
        const float v0 = static_cast<float>(r.y) / th;
        const float u1 = static_cast<float>(r.x + r.w) / tw;
        const float v1 = static_cast<float>(r.y + r.h) / th;
        const int first = static_cast<int>(vertices.size());
        vertices.push_back(SDL_Vertex{{e.x, e.y}, colour, {u0, v0}});
        vertices.push_back(SDL_Vertex{{e.w, e.y}, colour, {u1, v0}});
        vertices.push_back(SDL_Vertex{{e.w, e.h}, colour, {u1, v1}});
        vertices.push_back(SDL_Vertex{{e.x, e.h}, colour, {u0, v1}});
        for (const int k : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(first + k);
        }
    }
    if (vertices.empty()) {
        return true;
    }
    return SDL_RenderGeometry(renderer, texture_, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                              static_cast<int>(indices.size())) == 0;
}
