#pragma once

#include <array>
#include <optional>
#include <random>
#include <vector>

#include <SDL_rect.h>

#include "view/DriftParticle.h"

namespace renderer {
class Renderer;
}

// The drift motes of the co-op well: each half keeps its own motes, debris and spawn clock, both
// halves draw from one generator. Mote positions are relative to the half's top-left corner,
// debris positions absolute. The lists are never reset between games or across pauses.
class CoopMotes
{
public:
    static constexpr float moteInterval = 0.08f; // s between motes per half while not paused

    struct Half
    {
        std::vector<DriftParticle> motes;
        std::vector<DebrisParticle> debris;
        float spawnAccumulator = 0.0f; // s
    };

    // The frame values the motes read.
    struct Frame
    {
        float cell = 0.0f;
        float halfW = 0.0f;
        float wellH = 0.0f;
        float wellY = 0.0f;
        float dt = 0.0f;   // s, at most 0.033
        float dtMs = 0.0f; // ms
        bool paused = false;
    };

    CoopMotes(); // seeds the generator from the platform's random device

    std::array<Half, 2> halves;
    std::mt19937 rng;

    // One mote for a half: near the half's falling piece (centroid, relative to the half) two
    // times in three when there is one, else from the bands around the half.
    static DriftParticle makeMote(const Frame& f, const std::optional<SDL_FPoint>& centroid, std::mt19937& rng);

    // Spawns (not while paused), ages, moves and draws one half's motes, then its debris; an
    // expired mote bursts into debris even while paused. The caller has turned blending on.
    void updateDriftParticles(renderer::Renderer& draw, Half& half, const Frame& f,
                              const std::optional<SDL_FPoint>& centroid, float halfX);
};
