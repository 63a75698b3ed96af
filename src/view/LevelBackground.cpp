/*
 * Shows one picture per level and moves between two of them in turn: the old one fades out, the
 * pictures swap, the new one fades in. setLevel loads a picture and parks it as the next one,
 * update runs the timed phases and does the swap, and render picks the look from the phase and its
 * progress. Both pictures are drawn through drawLayer, which adds a slow pan, turn and zoom
 * without baring the screen's edges. Times are in milliseconds.
 */
#include "view/LevelBackground.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL.h>

#include "graphics/AssetPaths.h"
#include "graphics/ImageFile.h"

// Length of one half of a change. At the default crossFadeMs of 1200 this is 540 ms, so fading out
// and in takes about 1080 ms; smaller settings are raised to 1200 first.
float LevelBackground::phaseDuration() const
{
    return 0.45f * std::max(crossFadeMs, 1200.0f);
}

// Elapsed time restarts from zero, so time left over from the previous phase is dropped. Idle gets
// a duration of 0, which is why readers of duration raise it to at least 1 before dividing or
// comparing.
void LevelBackground::beginPhase(int newPhase)
{
    phase = newPhase;
    elapsed = 0;
    duration = newPhase == Idle ? 0.0f : phaseDuration();
}

// Loads and uploads the picture within the call, so a real change costs its file read in that
// frame. Repeated calls with the level already shown or waiting return before touching the disk.
void LevelBackground::setLevel(SDL_Renderer* renderer, int level)
{
    if (!renderer) {
        return;
    }
    // Clamped before the comparisons, so levels 32 and 40 count as the same picture.
    level = std::clamp(level, 0, kMaxLevel);
    if (level == failedLevel) {
        return;
    }
    // Asking for a different level forgets the failure, even when that level is already on screen,
    // so the failed one may be tried again later.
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

    // A request during a fade-out replaces the waiting picture without restarting the phase; one
    // during a fade-in waits for update to begin another fade-out. With nothing on screen yet, the
    // picture appears at once.
    next = std::move(texture);
    nextLevel = level;
    if (!current) {
        current = std::move(next);
        currentLevel = nextLevel;
        nextLevel = -1;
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
    // At most one phase ends per call, however large dtMs is.
    elapsed += dtMs;
    if (elapsed < std::max(duration, 1.0f)) {
        return;
    }
    if (phase == FadeOut) {
        if (next) {
            current = std::move(next);
            currentLevel = nextLevel;
            nextLevel = -1;
        }
        beginPhase(FadeIn);
    } else if (next) {
        // A level change arrived during the fade-in: fade on to it rather than leave the old picture up.
        beginPhase(FadeOut);
    } else {
        beginPhase(Idle);
    }
}

void LevelBackground::render(SDL_Renderer* renderer, int width, int height, float timeMs)
{
    if (!renderer) {
        return;
    }
    // Idle has elapsed and duration 0, giving p = 0 instead of a division by zero.
    const float p = std::clamp(elapsed / std::max(duration, 1.0f), 0.0f, 1.0f);
    const SDL_FRect whole{0, 0, static_cast<float>(width), static_cast<float>(height)};
    if (phase == FadeOut) {
        // The old picture grows from 1.0 to 1.15 and thins to 60% while black rises to alpha 200
        // over it.
        if (current) {
            drawLayer(renderer, current.get(), width, height, 1.0f + 0.15f * p, timeMs, 1.0f - 0.4f * p);
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, static_cast<Uint8>(p * 200.0f));
        SDL_RenderFillRectF(renderer, &whole);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    } else if (phase == FadeIn) {
        if (current) {
            const auto alphaByte = static_cast<Uint8>((0.4f + 0.6f * p) * 255.0f);
            drawLayer(renderer, current.get(), width, height, 1.1f - 0.1f * p, timeMs,
                      static_cast<float>(alphaByte) / 255.0f);
        }
    } else if (current) {
        drawLayer(renderer, current.get(), width, height, 1.02f, timeMs, 1.0f);
        // Swings between 0 and 1 about every 12.6 seconds, moving the veil's alpha between 31 and
        // 54.
        const float breath = std::sin(timeMs * 0.001f * 0.5f) * 0.5f + 0.5f;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 5, 12, 28, static_cast<Uint8>((breath * 0.25f + 0.35f) * 90.0f));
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

} // namespace

void LevelBackground::drawLayer(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, float scale,
                                float timeMs, float alpha)
{
    if (!renderer || !texture) {
        return;
    }
    const float t = timeMs * 0.001f;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float panX = 0.02f * w * std::sin(0.11f * t);
    const float panY = 0.015f * h * std::cos(0.09f * t);
    const float angle = 1.25f * std::sin(0.035f * t);
    const float drift = std::max(scale + 0.02f * std::sin(0.07f * t) + 0.01f * std::sin(0.23f * t), 0.4f);
    // The pan can need more than the drift gives: at width 1920 and the full 38.4-pixel pan, an
    // unturned picture needs about 1.041, above the idle base of 1.02.
    const float s = std::max(drift, coveringScale(w, h, panX, panY, angle));
    const float dw = w * s;
    const float dh = h * s;
    const float x = panX + (w - dw) / 2.0f;
    const float y = panY + (h - dh) / 2.0f;
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    const SDL_FRect dst{x, y, dw, dh};
    // The null centre turns the copy about the middle of dst, which is what coveringScale assumes.
    SDL_RenderCopyExF(renderer, texture, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    SDL_SetTextureAlphaMod(texture, 255);
}

// Afterwards the next successful setLevel shows its picture at once, as there is nothing to fade
// from.
void LevelBackground::reset()
{
    current.reset();
    next.reset();
    currentLevel = -1;
    nextLevel = -1;
    failedLevel = -1;
    beginPhase(Idle);
}
