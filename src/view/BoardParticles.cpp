/*
 * Runs two particle lists, one feeding the other: motes drift in coordinates relative to the well,
 * and an expired mote's fragments join the debris, which is held in canvas coordinates along with
 * the hard-drop dust. The class keeps the lists and the spawn state, while the GameRenderer
 * functions hold the rules for single motes and fragments. Ageing and drawing share one pass, so a
 * second call in a frame would also age the particles twice. New debris shows in the same frame
 * only if stepDebris runs after the step that added it.
 */
#include "view/BoardParticles.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "game/Game.h"
#include "graphics/Renderer.h"
#include "view/DrawPrimitives.h"
#include "view/GameRenderer.h"
#include "view/ViewRandom.h"

namespace {

using viewdraw::fill;
using viewdraw::setBlend;

constexpr SDL_Color kWarm{255, 230, 180, 255};
constexpr SDL_Color kCool{180, 220, 255, 255};
constexpr SDL_Color kDustDefault{255, 220, 180, 255};
constexpr float kTwoPi = 6.28318530718f;

using GameRenderer::uniformRandom;

// The sum is an int, so it is capped before it can wrap: 240 + 30 gives 255, not 14.
Uint8 raise30(Uint8 v)
{
    return static_cast<Uint8>(std::min(255, v + 30));
}

} // namespace

DriftParticle BoardParticles::makeMote(const ParticleFrame& f, std::mt19937& rng)
{
    const float cell = f.cell;
    // With a falling piece about 65 % of the motes gather within 1.2 cells of a point 40 % down
    // the well; the rest take the edge rule. Without one the chance is not drawn at all, which
    // shifts the later numbers of a seeded generator.
    if (f.attractorActive && uniformRandom(rng, 0.0f, 1.0f) > 0.35f) {
        const float x =
            std::clamp(f.boardW / 2 + uniformRandom(rng, -1.2f * cell, 1.2f * cell), -2 * cell, f.boardW + 2 * cell);
        const float y =
            std::clamp(0.4f * f.boardH + uniformRandom(rng, -1.2f * cell, 1.2f * cell), -2 * cell, f.boardH + 2 * cell);
        return GameRenderer::makeMoteAt(x, y, rng);
    }
    const SDL_FPoint at = GameRenderer::edgeMotePosition(cell, f.boardW, f.boardH, rng);
    return GameRenderer::makeMoteAt(at.x, at.y, rng);
}

void BoardParticles::stepMotes(renderer::Renderer& draw, SDL_Renderer* sdl, const ParticleFrame& f, std::mt19937& rng)
{
    if (!f.paused) {
        spawnAccumulator += f.dt;
        // The remainder carries over, so the spawn rate does not depend on the frame rate: 0.07 +
        // 0.033 s gives one mote and leaves 0.023 s.
        while (spawnAccumulator >= moteInterval) {
            spawnAccumulator -= moteInterval;
            motes.push_back(makeMote(f, rng));
        }
    }

    // Runs while paused too: only the spawning stops, and living motes go on drifting and
    // expiring.
    for (auto it = motes.begin(); it != motes.end();) {
        DriftParticle& m = *it;
        m.life -= f.dtMs;
        if (m.life <= 0.0f) {
            // The burst must come before the erase, because m refers to the element being removed.
            // Fragments go to the other list, so the iterator stays valid.
            GameRenderer::burstMote(m, f.boardX, f.boardY, debris, rng);
            it = motes.erase(it);
            continue;
        }
        const float alpha = GameRenderer::driftMote(m, f.dt);
        setBlend(sdl);
        fill(draw, f.boardX + m.x - m.size / 2, f.boardY + m.y - m.size / 2, m.size, m.size,
             {m.colour.r, m.colour.g, m.colour.b, static_cast<Uint8>(static_cast<int>(alpha * 255.0f))});
        ++it;
    }
}

void BoardParticles::spawnHardDropDust(const Game& game, const ParticleFrame& f, const std::array<float, 20>& rowShift,
                                       std::mt19937& rng)
{
    // The glow timer runs over several frames, so the drop counter makes sure the dust of one drop
    // is thrown once. The test is for a different count, not a higher one, so a counter that went
    // back also counts as new.
    if (game.hardDropEffectMs <= 0.0 || game.hardDropCells.empty() || game.hardDrops == lastHardDrops) {
        return;
    }
    lastHardDrops = game.hardDrops;
    const float cell = f.cell;
    for (const auto& [x, y] : game.hardDropCells) {
        // Cells outside the well are skipped before x and y index the board and rowShift.
        if (x < 0 || x >= Game::width || y < 0 || y >= Game::height) {
            continue;
        }
        const int v = game.board[Game::cellIndex(x, y)];
        // Board values 1 to 7 map to colour indices 0 to 6; an empty cell or another value gets
        // the default dust colour.
        const SDL_Color base = (v >= 1 && v <= 7) ? GameRenderer::pieceFallbackColor(v - 1) : kDustDefault;
        const SDL_Color c{raise30(base.r), raise30(base.g), raise30(base.b), 255};
        const float cx = (x + 0.5f) * cell + f.boardX;
        // Dust starts near the cell's bottom edge, moved by the row's shift so that it matches
        // where the row is drawn.
        const float cy = (y + 0.85f) * cell + f.boardY + rowShift[y];
        for (int i = 0; i < 4; ++i) {
            DebrisParticle d;
            d.x = cx + uniformRandom(rng, -0.2f * cell, 0.2f * cell);
            d.y = cy + 0.25f * uniformRandom(rng, -0.2f * cell, 0.2f * cell);
            d.vx = uniformRandom(rng, -0.04f, 0.04f);
            // Debris speeds are per millisecond: 0.035 to 0.07 means 35 to 70 units per second,
            // downwards.
            d.vy = uniformRandom(rng, 0.035f, 0.07f);
            d.life = d.maxLife = uniformRandom(rng, 210.0f, 320.0f);
            d.size = uniformRandom(rng, 0.08f * cell, 0.14f * cell);
            d.colour = c;
            debris.push_back(d);
        }
    }
}

void BoardParticles::stepDebris(renderer::Renderer& draw, SDL_Renderer* sdl, const ParticleFrame& f)
{
    if (debris.empty()) {
        return;
    }
    // stepDebrisList does not set a blend mode itself, so it has to be set here first.
    setBlend(sdl);
    GameRenderer::stepDebrisList(debris, draw, f.dtMs);
}

namespace GameRenderer {

SDL_FPoint edgeMotePosition(float cell, float w, float h, std::mt19937& rng)
{
    const float u = uniformRandom(rng, 0.0f, 1.0f);
    // The margin around the well is one cell, but at least 12 units when cells are small.
    const float m = std::max(cell, 12.0f);
    // One draw picks the zone by cumulative limits: 0.7 fails the first three tests and lands in
    // the top two rows.
    if (u < 0.2f) { // left of the well
        const float x = uniformRandom(rng, -m, 0.0f);
        return {x, uniformRandom(rng, -m, h + m)};
    }
    if (u < 0.4f) { // right
        const float x = uniformRandom(rng, w, w + m);
        return {x, uniformRandom(rng, -m, h + m)};
    }
    if (u < 0.6f) { // above
        const float x = uniformRandom(rng, -m, w + m);
        return {x, uniformRandom(rng, -m, 0.0f)};
    }
    if (u < 0.9f) { // the top two rows
        const float x = uniformRandom(rng, 0.0f, w);
        return {x, uniformRandom(rng, 0.0f, 2 * cell)};
    }
    const float x = uniformRandom(rng, -m, w + m); // below
    return {x, uniformRandom(rng, h, h + m)};
}

DriftParticle makeMoteAt(float x, float y, std::mt19937& rng)
{
    DriftParticle p;
    p.x = x;
    p.y = y;
    const float speed = uniformRandom(rng, 10.0f, 60.0f);
    const float angle = uniformRandom(rng, -3.14159f, 3.14159f);
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed * 0.25f; // mostly sideways
    p.life = p.maxLife = uniformRandom(rng, 350.0f, 900.0f);
    p.size = uniformRandom(rng, 1.5f, 5.0f);
    p.colour = uniformRandom(rng, 0.0f, 1.0f) < 0.5f ? kWarm : kCool;
    p.phase = uniformRandom(rng, 0.0f, 6.28f);
    return p;
}

float driftMote(DriftParticle& mote, float dt)
{
    // Mote speeds are per second, unlike those of debris, so dt must be in seconds.
    mote.x += mote.vx * dt;
    mote.y += mote.vy * dt;
    mote.vy *= 0.995f;
    mote.phase += 8.0f * dt;
    // The sine is moved to 0..1 and scaled by the life left: at its peak with half the life gone
    // the alpha is 0.5. The caller has already lowered life for this frame.
    return std::clamp((0.5f * std::sin(mote.phase) + 0.5f) * mote.life / mote.maxLife, 0.0f, 1.0f);
}

void burstMote(const DriftParticle& mote, float originX, float originY, std::vector<DebrisParticle>& debris,
               std::mt19937& rng)
{
    std::uniform_int_distribution<int> fragments(4, 8);
    const int n = fragments(rng);
    for (int i = 0; i < n; ++i) {
        DebrisParticle d;
        d.x = originX + mote.x + uniformRandom(rng, -2.0f, 2.0f);
        d.y = originY + mote.y + uniformRandom(rng, -2.0f, 2.0f);
        const float angle = uniformRandom(rng, 0.0f, kTwoPi);
        const float speed = uniformRandom(rng, 10.0f, 120.0f);
        d.vx = std::cos(angle) * speed;
        d.vy = std::sin(angle) * speed * 0.8f;
        d.life = d.maxLife = uniformRandom(rng, 220.0f, 500.0f);
        // Fragments are half the mote's size, but never under one unit.
        d.size = std::max(mote.size * 0.5f, 1.0f);
        d.colour = mote.colour;
        debris.push_back(d);
    }
}

void stepDebrisList(std::vector<DebrisParticle>& debris, renderer::Renderer& draw, float dtMs)
{
    for (auto it = debris.begin(); it != debris.end();) {
        DebrisParticle& d = *it;
        // Gravity changes the speed before the move. Over 200 ms it adds 0.09 units per
        // millisecond downwards.
        d.vy += dtMs * 0.00045f;
        d.x += dtMs * d.vx;
        d.y += dtMs * d.vy;
        d.life -= dtMs;
        if (d.life <= 0.0f) {
            it = debris.erase(it);
            continue;
        }
        const float alpha = std::clamp(d.life / d.maxLife, 0.0f, 1.0f);
        // Fragments are drawn taller than wide and start at alpha 160, so at half life they have
        // 80.
        fill(draw, d.x - d.size / 2, d.y - d.size / 2, d.size, 1.4f * d.size,
             {d.colour.r, d.colour.g, d.colour.b, static_cast<Uint8>(static_cast<int>(alpha * 160.0f))});
        ++it;
    }
}

} // namespace GameRenderer
