/*
 * Runs the drifting motes of one half at a time: spawning on a fixed interval, ageing, moving and
 * drawing, with expired motes turned into debris that is stepped last. Positions stay relative to
 * the half until drawing or bursting adds its origin.
 */
#include "view/CoopMotes.h"

#include <algorithm>
#include <cmath>

#include "graphics/Renderer.h"
#include "view/BoardParticles.h"
#include "view/ViewRandom.h"

using GameRenderer::uniformRandom;

CoopMotes::CoopMotes() : rng(std::random_device{}()) {}

DriftParticle CoopMotes::makeMote(const Frame& f, const std::optional<SDL_FPoint>& centroid, std::mt19937& rng)
{
    const float cell = f.cell;
    // Without a centroid the random draw is skipped and the mote comes from the edge bands.
    if (centroid && GameRenderer::unitRandom(rng) > 0.35f) {
        const float x =
            std::clamp(centroid->x + uniformRandom(rng, -1.2f * cell, 1.2f * cell), -2 * cell, f.halfW + 2 * cell);
        const float y =
            std::clamp(centroid->y + uniformRandom(rng, -1.2f * cell, 1.2f * cell), -2 * cell, f.wellH + 2 * cell);
        return GameRenderer::makeMoteAt(x, y, rng);
    }
    const SDL_FPoint at = GameRenderer::edgeMotePosition(cell, f.halfW, f.wellH, rng);
    return GameRenderer::makeMoteAt(at.x, at.y, rng);
}

void CoopMotes::updateDriftParticles(renderer::Renderer& draw, Half& half, const Frame& f,
                                     const std::optional<SDL_FPoint>& centroid, float halfX)
{
    if (!f.paused) {
        half.spawnAccumulator += f.dt;
        // The remainder carries over, keeping the rate independent of frame length: 0.07 s owed
        // plus 0.033 s spawns one mote and leaves 0.023 s.
        while (half.spawnAccumulator >= moteInterval) {
            half.spawnAccumulator -= moteInterval;
            half.motes.push_back(makeMote(f, centroid, rng));
        }
    }

    for (auto it = half.motes.begin(); it != half.motes.end();) {
        DriftParticle& m = *it;
        m.life -= f.dtMs;
        if (m.life <= 0.0f) {
            // The burst must come before the erase, because m refers to the element being removed.
            GameRenderer::burstMote(m, halfX, f.wellY, half.debris, rng);
            it = half.motes.erase(it);
            continue;
        }
        const float alpha = GameRenderer::driftMote(m, f.dt);
        const SDL_FRect r{halfX + m.x - m.size / 2, f.wellY + m.y - m.size / 2, m.size, m.size};
        draw.setDrawColor({m.colour.r, m.colour.g, m.colour.b, static_cast<Uint8>(static_cast<int>(alpha * 255.0f))});
        draw.fillRect(&r);
        ++it;
    }

    GameRenderer::stepDebrisList(half.debris, draw, f.dtMs);
}
