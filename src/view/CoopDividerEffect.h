#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <SDL_rect.h>

#include "view/DividerSpark.h"

struct SDL_Renderer;

namespace renderer {
class Renderer;
}

// The glowing strip in the gap of the co-op well, with rising sparks, travelling bands and end
// caps. Its colour tells the players which halves hold rows waiting for the other half. The co-op
// view places it, picks its mode, updates it at the start of each frame and renders it after the
// pieces. Sparks and the strip's wobble draw from the standard generator.
class CoopDividerEffect
{
public:
    enum DividerMode : int
    {
        Idle = 0,         // no row has a full half
        LeftWaiting = 1,  // some row has only its left half full
        RightWaiting = 2, // some row has only its right half full
        BothFull = 3,     // some row has both halves full: a clear is coming
        Burst = 4,        // for a moment after each line clear has ended
    };

    static constexpr std::size_t maxSparks = 240;
    static constexpr float burstSeconds = 0.15f;
    static constexpr int burstSparks = 56;

    SDL_FRect rect{}; // the strip, set by the co-op view every frame
    DividerMode mode = Idle;
    float burstTimer = 0.0f;       // s left of a burst
    float time = 0.0f;             // s of run time: wobble, pulses and bands
    float spawnAccumulator = 0.0f; // fractional spawn units owed
    std::vector<DividerSpark> sparks;

    // The mode the half-full rows call for: both full beats left-only, which beats right-only.
    static DividerMode modeForRows(const std::array<std::array<bool, 2>, 20>& rowHalfFull);

    // dt in seconds: advances time, spawns, moves and culls the sparks, runs the burst timer.
    void update(float dt);
    // One spark at the strip's bottom, unless maxSparks exist.
    void spawnSpark();
    bool isSparkDead(const DividerSpark& spark) const;
    // A line clear has ended: burst mode for burstSeconds with burstSparks sparks at once.
    void startBurst();
    // The frame's choice from the rows; a running burst keeps its mode until update ends it.
    void chooseMode(DividerMode fromRows);

    // Horizontal centre of the strip this moment, wobbling by under two units.
    float wobbleCentre() const;

    // Draws the strip and the sparks; ends with the draw blend mode on. Nothing for a null renderer.
    void render(SDL_Renderer* renderer);
    // Through the drawing interface; `sdl` sets the blend modes and may be null.
    void render(renderer::Renderer& draw, SDL_Renderer* sdl) const;
};
