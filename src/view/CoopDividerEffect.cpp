/*
 * Moves and draws a glowing vertical strip whose colour, spawn rate and pulsing follow the current
 * mode. update advances the clock and the spark list; the const render derives glow, bands and
 * sweep from that clock, so drawing twice without an update gives the same picture. wobbleCentre
 * links the two: sparks are born around it, die when too far from it, and the strip is drawn on
 * it. Place rect before startBurst and render, since the sparks' start and the strip itself are
 * measured from it.
 */
#include "view/CoopDividerEffect.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "graphics/Renderer.h"
#include "graphics/SDLRendererImpl.h"
#include "view/DrawPrimitives.h"
#include "view/Rand15.h"

namespace {

using viewdraw::setBlend;

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

// Indexed by the numeric value of DividerMode, so the entries have to stay in the enum's order.
constexpr Rgb kBaseColours[] = {
    {80, 180, 255},  // idle
    {255, 220, 100}, // left waiting
    {255, 220, 100}, // right waiting
    {100, 255, 120}, // both full
    {255, 255, 255}, // burst
};

int min255(int v)
{
    return std::min(v, 255);
}

Uint8 alphaOf(float a)
{
    // Clamped before the cast because converting a float outside Uint8's range is undefined.
    // Fractions are cut off: 169.2 becomes 169.
    return static_cast<Uint8>(std::clamp(a, 0.0f, 255.0f));
}

void fill(renderer::Renderer& draw, float x, float y, float w, float h, Rgb c, float alpha)
{
    const SDL_FRect r{x, y, w, h};
    // The channels are cast without a clamp, so callers keep them within 255: 265 would wrap to 9.
    // min255 does that for the lightened tints in render.
    draw.setDrawColor({static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b), alphaOf(alpha)});
    draw.fillRect(&r);
}

} // namespace

CoopDividerEffect::DividerMode CoopDividerEffect::modeForRows(const std::array<std::array<bool, 2>, 20>& rowHalfFull)
{
    bool both = false;
    bool leftOnly = false;
    bool rightOnly = false;
    // All rows are read before deciding, because a later row can outrank an earlier one: row 3
    // with only its left half full and row 7 with both gives BothFull.
    for (const auto& row : rowHalfFull) {
        both = both || (row[0] && row[1]);
        leftOnly = leftOnly || (row[0] && !row[1]);
        rightOnly = rightOnly || (!row[0] && row[1]);
    }
    if (both) {
        return BothFull;
    }
    if (leftOnly) {
        return LeftWaiting;
    }
    return rightOnly ? RightWaiting : Idle;
}

float CoopDividerEffect::wobbleCentre() const
{
    // The two sines add up to a sway of at most 0.55 + 1.25 = 1.8 units either way.
    return rect.x + rect.w / 2.0f + 0.55f * std::sin(5.2f * time + 1.3f) + 1.25f * std::sin(2.1f * time);
}

void CoopDividerEffect::update(float dt)
{
    time += dt;

    float rate = 18.0f;
    int perUnit = 1;
    if (mode == LeftWaiting || mode == RightWaiting) {
        rate = 24.0f;
    } else if (mode == BothFull) {
        rate = 78.0f;
        perUnit = 2;
    }
    // The fraction left over is carried to the next call, so the rate doesn't depend on frame
    // length. With both halves full, 0.033 s adds 78 * 0.033 = 2.57 units: from zero, two units
    // spawn four sparks and 0.57 stays owed.
    spawnAccumulator += rate * dt;
    while (spawnAccumulator >= 1.0f) {
        spawnAccumulator -= 1.0f;
        for (int i = 0; i < perUnit; ++i) {
            spawnSpark();
        }
    }

    for (DividerSpark& s : sparks) {
        s.x += s.vx * dt;
        s.vx *= (1.0f - 0.35f * dt);
        // y grows downwards, so a positive vy makes the spark rise.
        s.y -= s.vy * dt;
        s.alpha -= 115.0f * dt;
    }
    sparks.erase(std::remove_if(sparks.begin(), sparks.end(), [this](const DividerSpark& s) { return isSparkDead(s); }),
                 sparks.end());

    // chooseMode is ignored until this falls back to Idle; only then can the rows decide again.
    if (mode == Burst) {
        burstTimer -= dt;
        if (burstTimer <= 0.0f) {
            mode = Idle;
            burstTimer = 0.0f;
        }
    }
}

void CoopDividerEffect::spawnSpark()
{
    if (sparks.capacity() < maxSparks) {
        sparks.reserve(maxSparks); // once: spawning never reallocates after this
    }
    // A full list refuses the spark before any random number is drawn; otherwise either branch
    // below uses eight draws in all.
    if (sparks.size() >= maxSparks) {
        return;
    }
    DividerSpark s;
    const float cx = wobbleCentre();
    s.x = cx + static_cast<float>(rand15() % 17) - 8.0f;
    s.y = rect.y + rect.h + static_cast<float>(rand15() % 10); // just below the strip's bottom
    if (rand15() % 100 < 35) {                                 // a fine spark
        s.vx = static_cast<float>(rand15() % 37) - 18.0f;
        s.vy = static_cast<float>(rand15() % 180) + 180.0f;
        s.width = static_cast<float>(rand15() % 2) + 1.0f;
        s.height = static_cast<float>(rand15() % 2) + 1.0f;
        s.alpha = 240.0f;
    } else { // a streak
        s.vx = static_cast<float>(rand15() % 29) - 14.0f;
        s.vy = static_cast<float>(rand15() % 200) + 160.0f;
        s.width = static_cast<float>(rand15() % 3) + 1.0f;
        s.height = static_cast<float>(rand15() % 10) + 3.0f;
        s.alpha = 220.0f;
    }
    const int c = rand15() % 100;
    if (c < 55) {
        s.colour = {110, 255, 210, 255};
    } else if (c < 90) {
        s.colour = {120, 210, 255, 255};
    } else {
        s.colour = {255, 255, 255, 255};
    }
    sparks.push_back(s);
}

bool CoopDividerEffect::isSparkDead(const DividerSpark& s) const
{
    // Sideways distance is measured from the centre as it is now, not from where the spark was
    // born. Births lie within about 8 units of it, which leaves some 10 for drift and wobble.
    return s.y < rect.y - 16.0f || s.alpha <= 0.0f || std::fabs(s.x - wobbleCentre()) > 18.0f;
}

void CoopDividerEffect::startBurst()
{
    mode = Burst;
    burstTimer = burstSeconds;
    // The cap still holds: with 200 sparks alive, only 40 of the 56 are added.
    for (int i = 0; i < burstSparks; ++i) {
        spawnSpark();
    }
}

void CoopDividerEffect::chooseMode(DividerMode fromRows)
{
    if (mode != Burst) {
        mode = fromRows;
    }
}

void CoopDividerEffect::render(SDL_Renderer* renderer)
{
    if (!renderer) {
        return;
    }
    renderer::SDLRendererImpl draw(renderer);
    render(draw, renderer);
}

void CoopDividerEffect::render(renderer::Renderer& draw, SDL_Renderer* sdl) const
{
    const float flash = mode == Burst ? std::clamp(burstTimer / burstSeconds, 0.0f, 1.0f) : 0.0f;
    const float pulse = mode == BothFull ? 0.5f * std::sin(6.0f * time) + 0.5f : 0.0f;
    // flash and pulse belong to different modes, so at most one is above zero: strength runs from
    // 0.7 to 1.5 with both halves full, and boost falls from 2.45 to 1 during a burst.
    const float strength = 0.7f + 0.8f * pulse;
    const float boost = 1.0f + 1.45f * flash;
    const Rgb base = kBaseColours[std::clamp(static_cast<int>(mode), 0, 4)];
    const float w = rect.w;
    const float h = rect.h;
    const float y = rect.y;
    const float cx = wobbleCentre();
    auto column = [&](float width, Rgb c, float alpha) { fill(draw, cx - width / 2.0f, y, width, h, c, alpha); };

    SDL_BlendMode saved = SDL_BLENDMODE_BLEND;
    if (sdl) {
        // Set before the mode is read, so the value put back at the end is BLEND, not what the
        // caller had. A caller that needs another mode sets it afterwards.
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_GetRenderDrawBlendMode(sdl, &saved);
    }
    setBlend(sdl, SDL_BLENDMODE_ADD);

    // Idle's 80, 180, 255 gives c1 90, 190, 255, then c3 130, 230, 255 and c4 165, 255, 255.
    const Rgb c1{min255(base.r + 10), min255(base.g + 10), min255(base.b + 35)};
    const Rgb c2{min255(c1.r + 10), min255(c1.g + 5), min255(c1.b + 55)};
    const Rgb c3{min255(c1.r + 40), min255(c1.g + 40), min255(c1.b + 70)};
    const Rgb c4{min255(c3.r + 35), min255(c3.g + 35), min255(c3.b + 35)};

    // Glow columns, widest and faintest first.
    column(w + 62.0f, c2, 12.0f * strength * boost);
    column(w + 44.0f, c2, 20.0f * strength * boost);
    column(w + 30.0f, c2, 34.0f * strength * boost);
    column(w + 18.0f, c3, 54.0f * strength * boost);
    column(w + 10.0f, c3, 78.0f * strength * boost);

    // End caps.
    const float capH = std::clamp(0.12f * h, 18.0f, 44.0f);
    const bool both = mode == BothFull;
    const float capX = cx - (w + 34.0f) / 2.0f;
    fill(draw, capX, y, w + 34.0f, capH, c4, (both ? 85.0f : 55.0f) * boost);
    fill(draw, capX, y + h - capH, w + 34.0f, capH, c4, (both ? 85.0f : 55.0f) * boost);
    const Rgb white{255, 255, 255};
    const float innerX = cx - (w + 18.0f) / 2.0f;
    fill(draw, innerX, y + 0.12f * capH, w + 18.0f, 0.78f * capH, white, (both ? 130.0f : 90.0f) * boost);
    fill(draw, innerX, y + h - 0.9f * capH, w + 18.0f, 0.78f * capH, white, (both ? 130.0f : 90.0f) * boost);

    // A sweep widening outwards while a clear is coming.
    if (both) {
        // Restarts 2.4 times a second. Alpha reaches zero just as the column is widest, so the
        // jump back to narrow isn't seen as a cut.
        const float p = std::fmod(2.4f * time, 1.0f);
        column(w + 10.0f + 26.0f * p, {140, 255, 220}, (1.0f - p) * 150.0f * boost);
    }

    // Seven bands travelling down the strip.
    const float speed = both ? 160.0f : 95.0f;
    for (int i = 0; i < 7; ++i) {
        const float f = static_cast<float>(i) / 7.0f;
        // Bands start a seventh of the height apart and wrap at the bottom; fmod needs a height
        // above zero here.
        const float bandY = y + std::fmod(f * h + time * speed, h);
        // The sum runs from -0.3 to 1, so fabs turns its dip into a second, weaker flash.
        const float alpha = std::fabs(0.65f * std::sin(6.28318f * f + 2.1f * time) + 0.35f) * (26.0f + 36.0f * pulse);
        fill(draw, cx - (w + 12.0f) / 2.0f, bandY, w + 12.0f, 2.0f + 2.0f * f, {200, 255, 255}, alpha * boost);
    }

    // The core: brighter middle third and a white centre line.
    const float coreW = std::max(w, 4.0f);
    const float x1 = cx - coreW / 2.0f;
    const float coreAlpha =
        both ? static_cast<float>(alphaOf(175.0f + 75.0f * pulse)) : (mode == Burst ? 255.0f : 235.0f);
    const float a = static_cast<float>(alphaOf((0.72f + 0.35f * flash) * coreAlpha));
    // The shares 0.34, 0.32 and 0.34 fill the core exactly; under additive blending an overlap
    // would show as a brighter seam.
    fill(draw, x1, y, 0.34f * coreW, h, base, 0.6f * a);
    fill(draw, x1 + 0.66f * coreW, y, 0.34f * coreW, h, base, 0.6f * a);
    fill(draw, x1 + 0.34f * coreW, y, 0.32f * coreW, h, {min255(base.r + 35), min255(base.g + 35), min255(base.b + 55)},
         0.88f * a);
    fill(draw, cx - 1.1f, y, 2.2f, h, white, 210.0f + 70.0f * pulse + 95.0f * flash);

    // Sparks with a halo around the bright ones.
    setBlend(sdl, SDL_BLENDMODE_BLEND);
    for (const DividerSpark& s : sparks) {
        // The sway exists only in the drawn position; s.x keeps its value, so culling isn't
        // affected.
        const float sx = s.x + 0.9f * std::sin(6.2f * time + 0.045f * s.y) - s.width / 2.0f;
        const Uint8 alpha = alphaOf(s.alpha);
        const Rgb c{s.colour.r, s.colour.g, s.colour.b};
        fill(draw, sx, s.y, s.width, s.height, c, alpha);
        if (alpha > 40) {
            fill(draw, sx - 1.0f, s.y - 1.0f, s.width + 2.0f, s.height + 2.0f, c, 0.35f * alpha);
        }
    }

    if (mode == Burst) {
        setBlend(sdl, SDL_BLENDMODE_ADD);
        column(w + 74.0f, white, 90.0f + 140.0f * flash);
    }
    setBlend(sdl, saved);
}
