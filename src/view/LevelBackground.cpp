/*
 * Shows one picture per level, fading through dark when the level changes and drifting slowly
 * under a breathing veil otherwise. setLevel loads a picture into the waiting slot, update moves
 * the phases on and swaps the waiting picture in when the fade-out ends, and render draws the
 * current phase without advancing it. Drawing prefers a cached copy at output size, plain for the
 * fades and veiled for the idle phase, and falls back to the picture itself when no copy can be
 * made. Textures belong to the renderer that made them, so they have to be released before it is
 * destroyed.
 */
#include "view/LevelBackground.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <SDL.h>

#include "graphics/AssetPaths.h"
#include "graphics/ImageFile.h"
#include "graphics/RenderTargetScope.h"
#include "graphics/RendererKind.h"
#include "view/LayerPlacement.h"

// Length of one fade phase, not of the whole change: a crossFadeMs of 2000 gives 900 ms each way,
// and anything below 1200 counts as 1200, giving 540 ms.
float LevelBackground::phaseDuration() const
{
    return 0.45f * std::max(crossFadeMs, 1200.0f);
}

void LevelBackground::beginPhase(int newPhase)
{
    phase = newPhase;
    elapsed = 0;
    duration = newPhase == Idle ? 0.0f : phaseDuration();
}

// Puts the waiting picture up and releases the old one. The new serial makes both cached copies
// stale; a texture address could not serve for that, since a new texture may reuse a freed one's
// address.
void LevelBackground::showNext()
{
    current = std::move(next);
    currentLevel = nextLevel;
    nextLevel = -1;
    ++pictureSerial;
    if (pictureSerial == 0) {
        pictureSerial = 1; // 0 marks a copy of no picture
    }
}

// Can be called every frame with the same level: one that is shown, waiting or known to have
// failed returns before any file is read. A failed load leaves the current and the waiting picture
// as they were.
void LevelBackground::setLevel(SDL_Renderer* renderer, int level)
{
    if (!renderer) {
        return;
    }
    level = std::clamp(level, 0, kMaxLevel);
    if (level == failedLevel) {
        return;
    }
    // A request for any other level forgets the failure. If level 5 fails, asking for 4 and then
    // for 5 tries the file again.
    failedLevel = -1;
    if (level == currentLevel || level == nextLevel) {
        return;
    }

    const std::string path = "assets/images/levels/level" + std::to_string(level) + ".jpg";
    const std::string resolved = resolveImagePath(path);
    SurfacePtr surface = loadImageSurface(resolved, textureLimitOf(renderer));
    if (!surface) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Background load failed: %s (%s)", path.c_str(), resolved.c_str());
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "%s", SDL_GetError());
        failedLevel = level;
        return;
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface.get()));
    surface.reset();
    if (!texture) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "CreateTexture failed for %s", resolved.c_str());
        failedLevel = level;
        return;
    }
    // A texture from an RGB image ignores alpha modulation unless it blends.
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);

    // A newer request replaces a picture still waiting, so only the latest is faded to. During a
    // fade-out the running fade simply ends on it; during a fade-in update starts another
    // fade-out.
    next = std::move(texture);
    nextLevel = level;
    // With nothing on screen there is nothing to fade from, so the first picture appears at once.
    if (!current) {
        showNext();
        beginPhase(Idle);
    } else if (phase == Idle) {
        beginPhase(FadeOut);
    }
}

void LevelBackground::update(float dtMs)
{
    if (phase == Idle) {
        return;
    }
    if (!current && !next) {
        beginPhase(Idle);
        return;
    }
    elapsed += dtMs;
    // render uses the same floor of 1 ms, which also keeps its division away from zero.
    if (elapsed < std::max(duration, 1.0f)) {
        return;
    }
    // The swap happens here, when the old picture is at its darkest. Each call makes at most one
    // phase change, and time beyond the phase's end is dropped because beginPhase restarts at
    // zero.
    if (phase == FadeOut) {
        if (next) {
            showNext();
        }
        beginPhase(FadeIn);
    } else if (next) {
        // A level change arrived during the fade-in: fade on to it rather than leave the old picture up.
        beginPhase(FadeOut);
    } else {
        beginPhase(Idle);
    }
}

// Breathes between about 31 and 54 over roughly 12.6 seconds. Since the result is a whole number,
// it stays the same for many frames and the veiled copy is refilled only when it steps.
Uint8 LevelBackground::veilAlpha(float timeMs)
{
    const float breath = std::sin(timeMs * 0.001f * 0.5f) * 0.5f + 0.5f;
    return static_cast<Uint8>((breath * 0.25f + 0.35f) * 90.0f);
}

void LevelBackground::render(SDL_Renderer* renderer, int width, int height, float timeMs, const SDL_Rect* covered)
{
    if (!renderer) {
        return;
    }
    const float p = std::clamp(elapsed / std::max(duration, 1.0f), 0.0f, 1.0f);
    const SDL_FRect whole{0, 0, static_cast<float>(width), static_cast<float>(height)};
    if (phase == FadeOut) {
        const float alpha = 1.0f - 0.4f * p;
        const auto black = static_cast<Uint8>(p * 200.0f);
        if (current) {
            // The translucent picture and the black veil over the frame's black: one darkening.
            const auto alphaByte = static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
            // Folds both darkenings into one factor. Halfway through, alphaByte is 204 and black
            // is 100, so shade is 204 * 155 / 255 = 124.
            const auto shade = static_cast<Uint8>(std::lround(alphaByte * (255 - black) / 255.0));
            // Returns on success because the shade already contains the black veil; filling it
            // over the copy would darken the picture twice.
            if (drawCopy(renderer, width, height, 1.0f + 0.15f * p, timeMs, -1, shade, covered)) {
                return;
            }
            drawLayer(renderer, current.get(), width, height, 1.0f + 0.15f * p, timeMs, alpha);
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, black);
        SDL_RenderFillRectF(renderer, &whole);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    } else if (phase == FadeIn) {
        if (current) {
            const auto alphaByte = static_cast<Uint8>((0.4f + 0.6f * p) * 255.0f);
            const float alpha = static_cast<float>(alphaByte) / 255.0f;
            // Repeats the conversion drawLayer applies to its alpha, so the copy and the direct
            // drawing have the same brightness.
            const auto shade = static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
            if (!drawCopy(renderer, width, height, 1.1f - 0.1f * p, timeMs, -1, shade, covered)) {
                drawLayer(renderer, current.get(), width, height, 1.1f - 0.1f * p, timeMs, alpha);
            }
        }
    } else if (current) {
        // The veil is baked into the copy, so the usual frame is a single draw at full shade. The
        // fallback below lays it on separately, and its colour must match the one in fillCopy or
        // the picture would change tint between the two paths.
        const Uint8 veil = veilAlpha(timeMs);
        if (drawCopy(renderer, width, height, 1.02f, timeMs, veil, 255, covered)) {
            return;
        }
        drawLayer(renderer, current.get(), width, height, 1.02f, timeMs, 1.0f);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 5, 12, 28, veil);
        SDL_RenderFillRectF(renderer, &whole);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    } else {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRectF(renderer, &whole);
    }
}

void LevelBackground::drawLayer(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, float scale,
                                float timeMs, float alpha)
{
    if (!renderer || !texture) {
        return;
    }
    const LayerPlacement at = placeLayer(width, height, scale, timeMs);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    SDL_RenderCopyExF(renderer, texture, nullptr, &at.dst, at.angle, nullptr, SDL_FLIP_NONE);
    // The picture is also the source of the cached copies, so its alpha modulation must not
    // outlast this draw.
    SDL_SetTextureAlphaMod(texture, 255);
}

// Returns false when there is no copy, and the caller then draws the picture itself. The copy is
// opaque, so fades scale its colour instead of its alpha, which over black looks the same. A
// negative veil selects the plain copy.
bool LevelBackground::drawCopy(SDL_Renderer* renderer, int width, int height, float scale, float timeMs, int veil,
                               Uint8 shade, const SDL_Rect* covered)
{
    SDL_Texture* texture = copyOf(renderer, veil < 0 ? plain : veiled, width, height, veil);
    if (!texture) {
        return false;
    }
    const LayerPlacement at = placeLayer(width, height, scale, timeMs);
    // Leaving out the covered area is only a saving: if drawAround declines or fails, the whole
    // picture is drawn instead.
    if (covered && drawAround(renderer, texture, at, *covered, width, height, shade)) {
        return true;
    }
    SDL_SetTextureColorMod(texture, shade, shade, shade);
    SDL_RenderCopyExF(renderer, texture, nullptr, &at.dst, at.angle, nullptr, SDL_FLIP_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    return true;
}

// Draws the picture except for the covered rectangle, whose pixels stay untouched, so the caller
// has to paint them. False means that the caller must draw the whole picture.
bool LevelBackground::drawAround(SDL_Renderer* renderer, SDL_Texture* texture, const LayerPlacement& at,
                                 const SDL_Rect& covered, int width, int height, Uint8 shade)
{
    // SDL's own software renderer maps a textured triangle by other rules than its turned copy.
    if (isSoftwareRenderer(renderer)) {
        return false;
    }
    const SDL_Rect output{0, 0, width, height};
    SDL_Rect hole{};
    // Clipping to the output keeps the hole inside the picture, which placeLayer makes cover every
    // output corner. A hole reaching past the picture's edge would make the triangles overlap.
    if (!SDL_IntersectRect(&covered, &output, &hole)) {
        return false;
    }
    // The picture's quad with the hole cut out: its corners, then the hole's, each with its point
    // of the picture, and two triangles between each side of the one and of the other.
    const SDL_Color colour{shade, shade, shade, 255};
    std::array<SDL_Vertex, 8> v{};
    const std::array<SDL_FPoint, 4> corners{{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}};
    const auto x0 = static_cast<float>(hole.x);
    const auto y0 = static_cast<float>(hole.y);
    const auto x1 = static_cast<float>(hole.x + hole.w);
    const auto y1 = static_cast<float>(hole.y + hole.h);
    const std::array<SDL_FPoint, 4> inner{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
    for (std::size_t k = 0; k < 4; ++k) {
        v[k] = {outputPointOf(at, corners[k]), colour, corners[k]};
        // Inner corners take the picture point that already lies beneath them, so the picture runs
        // on unbroken across the cuts.
        v[k + 4] = {inner[k], colour, picturePointAt(at, inner[k])};
    }
    std::array<int, 24> indices{};
    for (int k = 0; k < 4; ++k) {
        const int next = (k + 1) % 4;
        // For k = 0 the triangles are 0, 1, 5 and 0, 5, 4, the strip above the hole. For k = 3
        // next wraps to 0, which closes the ring.
        const std::array<int, 6> side{k, next, next + 4, k, next + 4, k + 4};
        std::copy(side.begin(), side.end(), indices.begin() + 6 * k);
    }
    return SDL_RenderGeometry(renderer, texture, v.data(), static_cast<int>(v.size()), indices.data(),
                              static_cast<int>(indices.size())) == 0;
}

// Returns the cached copy while renderer, size, picture and veil all match, and refills it
// otherwise. The target texture itself is kept as long as renderer and size stay the same. A
// remembered failure answers null at once instead of trying again each frame.
SDL_Texture* LevelBackground::copyOf(SDL_Renderer* renderer, Copy& copy, int width, int height, int veil)
{
    if (!current || width <= 0 || height <= 0) {
        return nullptr;
    }
    const bool sameOutput = copy.renderer == renderer && copy.width == width && copy.height == height;
    if (sameOutput && copy.picture == pictureSerial && copy.veil == veil) {
        return copy.failed ? nullptr : copy.texture.get();
    }
    // A new size or another picture: a new texture; only another veil strength: the same one again.
    if (!sameOutput || !copy.texture) {
        copy.texture.reset(
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
        if (copy.texture) {
            SDL_ScaleMode mode = SDL_ScaleModeLinear;
            SDL_GetTextureScaleMode(current.get(), &mode);
            SDL_SetTextureScaleMode(copy.texture.get(), mode);
            // The copy is opaque, so blending it changes nothing, but SDL's own software renderer
            // turns an unblended turned copy into extra mask passes over the whole output.
            SDL_SetTextureBlendMode(copy.texture.get(),
                                    isSoftwareRenderer(renderer) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        }
    }
    // The key is stored before the filling is tried, so that a failure is remembered under it as
    // well.
    copy.renderer = renderer;
    copy.picture = pictureSerial;
    copy.width = width;
    copy.height = height;
    copy.veil = veil;
    // The veiled copy starts from the plain one, of the same picture and size.
    SDL_Texture* source = veil < 0 ? current.get() : copyOf(renderer, plain, width, height, -1);
    copy.failed = !copy.texture || !source || !fillCopy(renderer, copy.texture.get(), source, veil);
    if (copy.failed) {
        // Tried again only for another picture or size.
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Level background drawn without a copy: %s", SDL_GetError());
        copy.texture.reset();
        return nullptr;
    }
    return copy.texture.get();
}

bool LevelBackground::fillCopy(SDL_Renderer* renderer, SDL_Texture* target, SDL_Texture* source, int veil)
{
    RenderTargetScope scope(renderer);
    if (!scope.drawInto(target)) {
        return false;
    }
    scope.useWholeOutput();
    scope.copyTexelsOf(source);
    if (SDL_RenderCopy(renderer, source, nullptr, nullptr) != 0) {
        return false;
    }
    if (veil >= 0) {
        SDL_BlendMode previous = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(renderer, &previous);
        // The veil has to blend; an unblended fill would replace the picture with its colour. The
        // previous mode is put back afterwards.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 5, 12, 28, static_cast<Uint8>(veil));
        SDL_RenderFillRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, previous);
    }
    return true;
}

// Releases every texture and forgets a failed level, so the next setLevel loads afresh and shows
// its picture without a fade. The serial runs on.
void LevelBackground::reset()
{
    plain = Copy{};
    veiled = Copy{};
    current.reset();
    next.reset();
    currentLevel = -1;
    nextLevel = -1;
    failedLevel = -1;
    beginPhase(Idle);
}
