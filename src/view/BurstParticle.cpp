/*
 * Creates, ages and draws bursts of rising sparks. makeSparkBurst fills a list with random sparks,
 * SparkBursts::add takes it over, update moves the sparks and removes faded ones, and draw paints
 * what is left without changing it. Motion constants are per 60 Hz frame, so update first turns
 * seconds into frames.
 */
#include "view/BurstParticle.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <SDL.h>

#include "graphics/Renderer.h"
#include "view/Rand15.h"

namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kGravity = 0.045f; // units per frame per frame, slows the rise
constexpr float kFrameRate = 60.0f;

// Clamps before the cast, since converting a float outside 0..255 to Uint8 is undefined.
Uint8 channel(float v)
{
    return static_cast<Uint8>(std::clamp(v, 0.0f, 255.0f));
}

} // namespace

std::vector<BurstParticle> makeSparkBurst(float x, float y)
{
    const int count = rand15() % 25 + 30;
    std::vector<BurstParticle> burst;
    burst.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        BurstParticle p;
        p.x = x;
        p.y = y;
        // The random part runs from -1 to 0.99, which spreads the angle about 35 degrees to each
        // side of -90, straight up because y grows downwards. A draw of 150 gives -72.5 degrees.
        const float angle = (-90.0f + 35.0f * (static_cast<float>(rand15() % 200) / 100.0f - 1.0f)) * kDegToRad;
        const float speed = static_cast<float>(rand15() % 220) / 80.0f + 1.3f;
        p.vx = 0.55f * speed * std::cos(angle);
        p.vy = speed * std::sin(angle);
        p.size = static_cast<float>(rand15() % 40) / 10.0f + 6.0f;
        p.life = 1.0f;
        // Decay lies between 0.0095 and about 0.0244 per frame, so a spark lasts roughly 41 to 106
        // frames.
        p.decay = static_cast<float>(rand15() % 180) / 12000.0f + 0.0095f;
        p.phase = static_cast<float>(rand15() % 628) / 100.0f;
        p.wobble = static_cast<float>(rand15() % 60) / 600.0f + 0.08f;
        p.brightness = static_cast<float>(rand15() % 35) / 100.0f + 0.65f;
        burst.push_back(p);
    }
    return burst;
}

void SparkBursts::add(std::vector<BurstParticle> burst)
{
    if (burst.empty()) {
        return;
    }
    if (bursts_.size() >= maxBursts) {
        // Erases just enough of the oldest bursts to leave one free place: with 8 held, 8 - 8 + 1
        // = 1 goes.
        bursts_.erase(bursts_.begin(), bursts_.begin() + static_cast<std::ptrdiff_t>(bursts_.size() - maxBursts + 1));
    }
    bursts_.push_back(std::move(burst));
}

void SparkBursts::update(float dt)
{
    // A negative dt counts as zero, so sparks never regain life; 1/30 s counts as two frames.
    const float frames = std::max(dt, 0.0f) * kFrameRate;
    for (auto& burst : bursts_) {
        for (BurstParticle& p : burst) {
            p.life -= p.decay * frames;
            p.phase += p.wobble * frames;
            p.x += (p.vx + std::sin(p.phase) * p.wobble * 4.0f) * frames;
            p.y += p.vy * frames;
            p.vy += kGravity * frames;
        }
        burst.erase(std::remove_if(burst.begin(), burst.end(), [](const BurstParticle& p) { return p.life <= 0.0f; }),
                    burst.end());
    }
    // Emptied bursts must go too, or they would still take up places under maxBursts.
    bursts_.erase(std::remove_if(bursts_.begin(), bursts_.end(), [](const auto& b) { return b.empty(); }),
                  bursts_.end());
}

std::size_t SparkBursts::particleCount() const
{
    std::size_t n = 0;
    for (const auto& burst : bursts_) {
        n += burst.size();
    }
    return n;
}

void SparkBursts::draw(renderer::Renderer& draw, SDL_Renderer* sdl) const
{
    if (bursts_.empty()) {
        return;
    }
    SDL_BlendMode saved = SDL_BLENDMODE_BLEND;
    if (sdl) {
        SDL_GetRenderDrawBlendMode(sdl, &saved);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_ADD);
    }
    for (const auto& burst : bursts_) {
        for (const BurstParticle& p : burst) {
            const float life = std::clamp(p.life, 0.0f, 1.0f);
            const float a = life * p.brightness * 255.0f;
            // Sparks shrink and cool from white-gold to orange as they fade.
            const float s = p.size * (0.35f + 0.65f * life);
            draw.setDrawColor({255, channel(170.0f + 80.0f * life), channel(60.0f + 150.0f * life * life), channel(a)});
            const SDL_FRect glow{p.x - s / 2, p.y - s / 2, s, s};
            draw.fillRect(&glow);
            const float c = s * 0.4f;
            // The white core's alpha is multiplied by life once more, so it fades sooner than the
            // glow: at life 0.5 and brightness 0.8 the glow has 102 and the core 51.
            draw.setDrawColor({255, 255, 255, channel(a * life)});
            const SDL_FRect core{p.x - c / 2, p.y - c / 2, c, c};
            draw.fillRect(&core);
        }
    }
    if (sdl) {
        SDL_SetRenderDrawBlendMode(sdl, saved);
    }
}
