#pragma once

#include <SDL_stdinc.h>

#include "game/Piece.h"

class Game;
struct BoardLayout;
struct SDL_Renderer;
struct SDL_Texture;

namespace renderer {
class Renderer;
}

// The cross-fade of a new piece from the NEXT box to its spawn place in the well, while the new
// next piece fades into the NEXT box. Nothing moves; the game stands still while it runs.
struct SpawnTransition
{
    bool spawnTransitionActive = false;
    Uint32 startTicks = 0;
    float durationMs = 100.0f;
    Piece piece;        // the new falling piece
    float fromX = 0.0f; // top-left of its mask's 4 x 4 box in the NEXT box
    float fromY = 0.0f;
    float toX = 0.0f; // ... at its place in the well
    float toY = 0.0f;
    float cell = 0.0f;
    Piece next; // the new next piece
    float nextFromX = 0.0f;
    float nextFromY = 0.0f;

    // Begins (or restarts) a transition for the game's current and next pieces.
    void start(const Game& game, const BoardLayout& layout, float seconds, Uint32 now);
    // Draws the frame at `now` and ends the transition once its time is up (that frame still
    // draws the incoming pieces at full strength). Nothing when none runs.
    void draw(renderer::Renderer& draw, SDL_Texture* blocksTex, Uint32 now);
};

// Outgoing and incoming alpha at progress t in 0..1.
struct SpawnTransitionAlphas
{
    Uint8 out = 255;
    Uint8 in = 0;
};
SpawnTransitionAlphas spawnTransitionAlphas(float t);
// max(seconds x 1000, 100) ms.
float spawnTransitionDurationMs(float seconds);
// clamp((now - start) / duration, 0, 1), the tick difference taken unsigned 32-bit.
float spawnTransitionProgress(Uint32 now, Uint32 startTicks, float durationMs);
