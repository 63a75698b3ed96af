#pragma once

#include <array>

#include <SDL_stdinc.h>

#include "game/Game.h"

class LineClearEffect;
struct BoardLayout;
struct SDL_Renderer;

namespace renderer {
class Renderer;
}

namespace GameRenderer {

struct SingleBoardFrame;

// Per-cell values of the frame's animations, rebuilt every frame.
struct CellEffects
{
    std::array<float, Game::height> shift{};        // collapse shift of each row (particles)
    std::array<float, Game::cellCount> cellShift{}; // collapse shift of each cell, as the model will move it
    std::array<bool, Game::cellCount> glowMask{};
    std::array<float, Game::cellCount> glowStrength{};
    std::array<float, Game::cellCount> fade{};
    float g = 0.0f;
    float g2 = 0.0f;
    bool dissolving = false;
};

// The frame's collapse shifts (from the line-clear effect and the model's pending drops), the
// hard-drop glow on the landed cells and the stack below them, and the challenge dissolve's fade.
void workOutCellEffects(const Game& game, const LineClearEffect* lineClear, const SingleBoardFrame& f,
                        const BoardLayout& l, CellEffects& e);

// The locked blocks and asteroids with those effects: shaken by the hard drop, faded and grown by
// the dissolve, asteroids pulsing under the countdown.
void drawLockedCells(renderer::Renderer& draw, SDL_Renderer* sdl, const Game& game, const SingleBoardFrame& f,
                     const BoardLayout& l, const CellEffects& e, Uint32 now);

} // namespace GameRenderer
