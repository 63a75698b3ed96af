#include "view/LevelBackground.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL.h>

#include "graphics/AssetPaths.h"
#include "graphics/ImageFile.h"
#include "graphics/RenderTargetScope.h"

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

void LevelBackground::setLevel(SDL_Renderer* renderer, int level)
{
    if (!renderer) {
        return;
    }
    level = std::clamp(level, 0, kMaxLevel);
    if (level == failedLevel) {
        return;
    }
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

    next = std::move(texture);
    nextLevel = level;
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
    if (elapsed < std::max(duration, 1.0f)) {
        return;
    }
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

Uint8 LevelBackground::veilAlpha(float timeMs)
{
    const float breath = std::sin(timeMs * 0.001f * 0.5f) * 0.5f + 0.5f;
    return static_cast<Uint8>((breath * 0.25f + 0.35f) * 90.0f);
}

void LevelBackground::render(SDL_Renderer* renderer, int width, int height, float timeMs)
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
            const auto shade = static_cast<Uint8>(std::lround(alphaByte * (255 - black) / 255.0));
            if (drawCopy(renderer, width, height, 1.0f + 0.15f * p, timeMs, -1, shade)) {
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
            const auto shade = static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
            if (!drawCopy(renderer, width, height, 1.1f - 0.1f * p, timeMs, -1, shade)) {
                drawLayer(renderer, current.get(), width, height, 1.1f - 0.1f * p, timeMs, alpha);
            }
        }
    } else if (current) {
        const Uint8 veil = veilAlpha(timeMs);
        if (drawCopy(renderer, width, height, 1.02f, timeMs, veil, 255)) {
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

namespace {

// The smallest scale at which a w x h picture, its centre moved by (panX, panY) and turned by
// angleDeg either way, still covers every corner of the w x h area, so no clear colour shows.
float coveringScale(float w, float h, float panX, float panY, float angleDeg)
{
    const float rad = angleDeg * 3.14159265f / 180.0f;
    const float c = std::cos(rad);
    const float sn = std::fabs(std::sin(rad));
    float needed = 0.0f;
    for (const float cornerX : {-w / 2.0f, w / 2.0f}) {
        for (const float cornerY : {-h / 2.0f, h / 2.0f}) {
            // One unit beyond the corner absorbs the rounding of the rotated copy's edges.
            const float dx = std::fabs(cornerX - panX) + 1.0f;
            const float dy = std::fabs(cornerY - panY) + 1.0f;
            // The corner in the picture's own axes, bounded for either turning direction.
            needed = std::max(needed, 2.0f * (dx * c + dy * sn) / w);
            needed = std::max(needed, 2.0f * (dx * sn + dy * c) / h);
        }
    }
    return needed;
}

// Where a layer goes at a running clock of timeMs: its rectangle and its turn about the centre.
struct LayerPlacement
{
    SDL_FRect dst;
    float angle;
};

LayerPlacement placeLayer(int width, int height, float scale, float timeMs)
{
    const float t = timeMs * 0.001f;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float panX = 0.02f * w * std::sin(0.11f * t);
    const float panY = 0.015f * h * std::cos(0.09f * t);
    const float angle = 1.25f * std::sin(0.035f * t);
    const float drift = std::max(scale + 0.02f * std::sin(0.07f * t) + 0.01f * std::sin(0.23f * t), 0.4f);
    const float s = std::max(drift, coveringScale(w, h, panX, panY, angle));
    const float dw = w * s;
    const float dh = h * s;
    return {{panX + (w - dw) / 2.0f, panY + (h - dh) / 2.0f, dw, dh}, angle};
}

} // namespace

void LevelBackground::drawLayer(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, float scale,
                                float timeMs, float alpha)
{
    if (!renderer || !texture) {
        return;
    }
    const LayerPlacement at = placeLayer(width, height, scale, timeMs);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    SDL_RenderCopyExF(renderer, texture, nullptr, &at.dst, at.angle, nullptr, SDL_FLIP_NONE);
    SDL_SetTextureAlphaMod(texture, 255);
}

bool LevelBackground::drawCopy(SDL_Renderer* renderer, int width, int height, float scale, float timeMs, int veil,
                               Uint8 shade)
{
    SDL_Texture* texture = copyOf(renderer, veil < 0 ? plain : veiled, width, height, veil);
    if (!texture) {
        return false;
    }
    const LayerPlacement at = placeLayer(width, height, scale, timeMs);
    SDL_SetTextureColorMod(texture, shade, shade, shade);
    SDL_RenderCopyExF(renderer, texture, nullptr, &at.dst, at.angle, nullptr, SDL_FLIP_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    return true;
}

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
            SDL_RendererInfo info{};
            const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
            SDL_SetTextureBlendMode(copy.texture.get(), software ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        }
    }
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
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 5, 12, 28, static_cast<Uint8>(veil));
        SDL_RenderFillRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, previous);
    }
    return true;
}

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
