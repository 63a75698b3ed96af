#pragma once

#include <cstddef>
#include <vector>

struct SDL_Renderer;

namespace renderer {
class Renderer;
}

// One spark of the burst a four-row clear throws up. Motion is per 60 Hz frame: the burst rises,
// wobbles sideways and fades as life falls from 1 by decay each frame.
struct BurstParticle
{
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float size = 0.0f;
    float life = 1.0f;
    float decay = 0.0f;
    float phase = 0.0f;
    float wobble = 0.0f;
    float brightness = 0.0f;
};

// 30 to 54 sparks leaving (x, y) upwards, drawn from the standard generator.
std::vector<BurstParticle> makeSparkBurst(float x, float y);

// A list of spark bursts (the play views share one). Bursts age and move with update, are dropped when
// their last spark has faded, and at most maxBursts exist (a new one pushes out the oldest).
class SparkBursts
{
public:
    static constexpr std::size_t maxBursts = 8;

    void add(std::vector<BurstParticle> burst);
    // dt in seconds.
    void update(float dt);
    // Additive sparks; `sdl` sets the blend mode (restored afterwards) and may be null.
    void draw(renderer::Renderer& draw, SDL_Renderer* sdl) const;

    std::size_t burstCount() const { return bursts_.size(); }
    std::size_t particleCount() const;
    const std::vector<std::vector<BurstParticle>>& bursts() const { return bursts_; }

private:
    std::vector<std::vector<BurstParticle>> bursts_;
};
