#pragma once

#include <vector>

#include <SDL_rect.h>

struct SDL_Renderer;
struct SDL_Texture;

// The parts of a blended texture that can change what is under it: rectangles (in texels) that
// cover every texel with alpha above zero, each grown by a margin so that a filtered sample near
// a skipped part reads only transparent texels. Found once by drawing the texture into a target
// and reading it back; drawing only these parts gives the same picture as the whole copy for a
// fraction of the fill (a frame image that is mostly transparent in its middle).
class VisibleRegions
{
public:
    static constexpr int kTile = 16;
    static constexpr int kMargin = 2;

    VisibleRegions() = default;
    // Empty and not known when the renderer cannot draw to a texture or read it back.
    static VisibleRegions of(SDL_Renderer* renderer, SDL_Texture* texture);
    // From the texture's alpha values, row by row (width x height), as `of` reads them.
    static VisibleRegions fromAlpha(const std::vector<unsigned char>& alpha, int width, int height);

    bool known() const { return known_; }
    SDL_Texture* texture() const { return texture_; }
    const std::vector<SDL_Rect>& rects() const { return rects_; }

    // Draws the whole texture into `dst` as SDL_RenderCopyF would. Only the visible parts are drawn
    // where that is the same picture: any scale on a GPU renderer, whole pixels unscaled on the
    // software one (which rounds each scaled blit's rectangles on its own). A GPU renderer gets them
    // in one draw call.
    void draw(SDL_Renderer* renderer, const SDL_FRect& dst) const;

private:
    template <typename Edges> bool drawAsGeometry(SDL_Renderer* renderer, const Edges& edges) const;

    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool known_ = false;
    std::vector<SDL_Rect> rects_;
};
