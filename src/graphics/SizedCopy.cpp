/*
 * Renders a picture once, at its final pixel size and sub-pixel offset, into a target texture, and
 * then puts that texture on screen unscaled. draw() asks prepare() for the copy and its place;
 * prepare() converts the destination to output pixels, builds a key from it and calls remake()
 * only when the key differs from the stored one. A failure is stored along with its key, so the
 * same request is refused at once until the key changes or reset() runs. The key holds the
 * source's address, not its contents: after repainting a source in place, call reset().
 */
#include "graphics/SizedCopy.h"

#include <cmath>

#include <SDL.h>

#include "graphics/RenderTargetScope.h"

namespace {

constexpr float kSamePlace = 0.001f; // of a pixel: closer rectangles share a copy

bool near(float a, float b)
{
    return std::fabs(a - b) <= kSamePlace;
}

// The renderer's draw colour and blend mode, put back when the copy has been made.
class DrawStateScope
{
public:
    explicit DrawStateScope(SDL_Renderer* renderer) : renderer_(renderer)
    {
        SDL_GetRenderDrawColor(renderer_, &r_, &g_, &b_, &a_);
        SDL_GetRenderDrawBlendMode(renderer_, &blend_);
    }
    ~DrawStateScope()
    {
        SDL_SetRenderDrawColor(renderer_, r_, g_, b_, a_);
        SDL_SetRenderDrawBlendMode(renderer_, blend_);
    }
    DrawStateScope(const DrawStateScope&) = delete;
    DrawStateScope& operator=(const DrawStateScope&) = delete;

private:
    SDL_Renderer* renderer_;
    Uint8 r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
};

} // namespace

// The whole-pixel position is not part of the key, so a picture moved by full pixels keeps its
// copy: at scale 1, x = 10.25 and x = 14.25 both give inCopy.x = 0.25.
bool SizedCopy::sameKey(const Key& a, const Key& b)
{
    return a.renderer == b.renderer && a.source == b.source && a.width == b.width && a.height == b.height &&
           near(a.inCopy.x, b.inCopy.x) && near(a.inCopy.y, b.inCopy.y) && near(a.inCopy.w, b.inCopy.w) &&
           near(a.inCopy.h, b.inCopy.h);
}

SizedCopy::Placement SizedCopy::prepare(SDL_Renderer* renderer, SDL_Texture* source, const SDL_FRect& dst)
{
    if (!renderer || !source) {
        return {};
    }
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    const float px = dst.x * scaleX;
    const float py = dst.y * scaleY;
    const float pw = dst.w * scaleX;
    const float ph = dst.h * scaleY;
    // Written as a negated test so that NaN sizes fail it too; the sum is not finite as soon as
    // one of its terms is infinite or NaN.
    if (!(pw > 0.0f && ph > 0.0f) || !std::isfinite(px + py + pw + ph)) {
        return {};
    }
    // The copy covers each pixel the rectangle touches. With px = 10.3 and pw = 5.5 the left edge
    // is 10, the right edge ceil(15.8) = 16, the width 6, and the picture starts 0.3 into the
    // copy.
    const float left = std::floor(px);
    const float top = std::floor(py);
    const float width = std::ceil(px + pw) - left;
    const float height = std::ceil(py + ph) - top;
    // Keeps the casts to int below in range; the renderer's own texture limit is checked in
    // remake().
    if (width > 16384.0f || height > 16384.0f) {
        return {};
    }
    Key key;
    key.renderer = renderer;
    key.source = source;
    key.width = static_cast<int>(width);
    key.height = static_cast<int>(height);
    key.inCopy = {px - left, py - top, pw, ph};
    // remake() compares the new key with key_ to see whether the texture can be reused, so key_ is
    // replaced only afterwards, and on failure as well.
    if (!sameKey(key, key_)) {
        failed_ = !remake(key);
        key_ = key;
    }
    if (failed_) {
        return {};
    }
    // Blend mode and modulation are carried over on each call instead of being in the key, so a
    // fading or tinted picture does not force a new copy.
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 alpha = 255;
    Uint8 r = 255;
    Uint8 g = 255;
    Uint8 b = 255;
    SDL_GetTextureBlendMode(source, &blend);
    SDL_GetTextureAlphaMod(source, &alpha);
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_SetTextureBlendMode(copy_.get(), blend);
    SDL_SetTextureAlphaMod(copy_.get(), alpha);
    SDL_SetTextureColorMod(copy_.get(), r, g, b);
    return {copy_.get(), {left, top, width, height}};
}

bool SizedCopy::draw(SDL_Renderer* renderer, SDL_Texture* source, const SDL_FRect& dst)
{
    const Placement p = prepare(renderer, source, dst);
    if (!p.texture) {
        return false;
    }
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    // The viewport and clip are kept in pixels: only the scale changes for the copy.
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    const bool drawn = SDL_RenderCopyF(renderer, p.texture, nullptr, &p.at) == 0;
    // Put back whether or not the copy succeeded, so the caller's scale survives a failed draw.
    SDL_RenderSetScale(renderer, scaleX, scaleY);
    return drawn;
}

bool SizedCopy::remake(const Key& key)
{
    if (!SDL_RenderTargetSupported(key.renderer)) {
        copy_.reset();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(key.renderer, &info) == 0 &&
        ((info.max_texture_width > 0 && key.width > info.max_texture_width) ||
         (info.max_texture_height > 0 && key.height > info.max_texture_height))) {
        copy_.reset();
        return false;
    }
    int w = 0;
    int h = 0;
    // A texture of the right size on the same renderer is painted over; a change of source or of
    // sub-pixel offset alone allocates nothing.
    if (!copy_ || key.renderer != key_.renderer || SDL_QueryTexture(copy_.get(), nullptr, nullptr, &w, &h) != 0 ||
        w != key.width || h != key.height) {
        copy_.reset(
            SDL_CreateTexture(key.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, key.width, key.height));
        if (!copy_) {
            return false;
        }
        // Texels land on pixel centres: the nearest one is the one a filtered sample gives.
        SDL_SetTextureScaleMode(copy_.get(), SDL_ScaleModeNearest);
    }
    // Raised before the drawing, so an attempt that fails below uses up a number too.
    ++serial_;
    // Locals end in reverse order, on the early returns too: the target scope first, then the
    // saved colour and blend mode.
    DrawStateScope drawState(key.renderer);
    RenderTargetScope scope(key.renderer);
    if (!scope.drawInto(copy_.get())) {
        copy_.reset();
        return false;
    }
    scope.useWholeOutput();
    SDL_SetRenderDrawBlendMode(key.renderer, SDL_BLENDMODE_NONE);
    // Clears to fully transparent, so that border pixels the picture does not cover add nothing
    // and a reused texture keeps no trace of its last picture.
    SDL_SetRenderDrawColor(key.renderer, 0, 0, 0, 0);
    SDL_RenderClear(key.renderer);
    scope.copyTexelsOf(key.source);
    if (SDL_RenderCopyF(key.renderer, key.source, nullptr, &key.inCopy) != 0) {
        copy_.reset();
        return false;
    }
    return true;
}

void SizedCopy::reset()
{
    copy_.reset();
    // The empty key has a null renderer, which prepare() turns away, so the next valid request
    // cannot match it and makes a new copy. serial_ runs on, so a later copy is not mistaken for
    // an earlier one.
    key_ = Key{};
    failed_ = false;
}
