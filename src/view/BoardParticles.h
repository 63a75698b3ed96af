#pragma once

#include <array>
#include <random>
#include <vector>

#include <SDL_rect.h>

#include "view/DriftParticle.h"

class Game;
struct SDL_Renderer;

namespace renderer {
class Renderer;
}

// The frame values the single-board particle steps read.
struct ParticleFrame
{
    float boardX = 0.0f;
    float boardY = 0.0f;
    float boardW = 0.0f;
    float boardH = 0.0f;
    float cell = 0.0f;
    float dtMs = 0.0f; // frame time, ms
    float dt = 0.0f;   // effect step, s (at most 0.033)
    bool paused = false;
    bool attractorActive = false; // a piece with blocks is falling
};

// The single-board view's own particles: drift motes and the debris they and the hard-drop dust
// leave. The lists are never reset, so particles of one game live on into the next. `sdl` is used
// only to set the draw blend mode and may be null.
class BoardParticles
{
public:
    static constexpr float moteInterval = 0.08f; // s between motes while not paused

    std::vector<DriftParticle> motes;
    std::vector<DebrisParticle> debris;
    float spawnAccumulator = 0.0f; // s
    int lastHardDrops = 0;         // hardDrops value whose dust was thrown last

    // Spawns (not while paused), ages, moves and draws the motes; an expired mote breaks up into
    // 4 to 8 debris fragments.
    void stepMotes(renderer::Renderer& draw, SDL_Renderer* sdl, const ParticleFrame& f, std::mt19937& rng);
    // Four crumbs per landed cell of a hard drop not seen before; nothing unless the game's glow
    // timer runs. rowShift: the collapse shift of each well row.
    void spawnHardDropDust(const Game& game, const ParticleFrame& f, const std::array<float, 20>& rowShift,
                           std::mt19937& rng);
    // Ages, moves and draws the debris.
    void stepDebris(renderer::Renderer& draw, SDL_Renderer* sdl, const ParticleFrame& f);

    // One mote made by the spawn rule (positions relative to the well).
    static DriftParticle makeMote(const ParticleFrame& f, std::mt19937& rng);
};

namespace GameRenderer {

// The mote rules both play views share. A well (or well half) of w x h units; positions relative
// to its top-left corner.
// Where a mote without a piece to gather around starts: 20 % left of the well, 20 % right, 20 %
// above, 30 % in the top two rows, 10 % below.
SDL_FPoint edgeMotePosition(float cell, float w, float h, std::mt19937& rng);
// A mote at (x, y) with the rest drawn in order: speed, angle, life, size, colour, phase.
DriftParticle makeMoteAt(float x, float y, std::mt19937& rng);
// One frame of a living mote: it drifts, slows a little in y and twinkles. Returns the alpha
// (0..1) it is drawn with: its twinkle, fading with its life.
float driftMote(DriftParticle& mote, float dt);
// An expired mote breaks into 4 to 8 debris fragments at (originX, originY) + its position.
void burstMote(const DriftParticle& mote, float originX, float originY, std::vector<DebrisParticle>& debris,
               std::mt19937& rng);
// Ages, moves and draws the fragments in the blend mode in force; dead ones are erased in place.
void stepDebrisList(std::vector<DebrisParticle>& debris, renderer::Renderer& draw, float dtMs);

} // namespace GameRenderer
