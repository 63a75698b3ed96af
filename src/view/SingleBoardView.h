#pragma once

#include <random>

#include <SDL_stdinc.h>

#include "view/BoardParticles.h"
#include "view/FallingPiece.h"
#include "view/FrameClock.h"
#include "view/GameRenderer.h"
#include "view/SpawnTransition.h"

class Font;
class Game;
class LineClearEffect;
class PlayEffects;
struct BoardLayout;
struct SDL_Renderer;
struct SDL_Texture;

namespace renderer {
class Renderer;
}

// The single-board play view (classic and challenge) with the drawing state it carries from frame
// to frame: its clock, the falling piece's glide, its motes and debris (never reset, so those of
// one game live on into the next), the spawn transition and the generator its particles draw
// from. The board star field and the spark bursts are the PlayEffects it is given, shared with
// the co-op view.
class SingleBoardView
{
public:
    explicit SingleBoardView(PlayEffects& effects);

    // One frame. Nothing is drawn, and nothing changes, when the game or the font is null. `sdl`
    // is used only where the drawing interface has no operation and may be null.
    void render(renderer::Renderer& draw, SDL_Renderer* sdl, const GameRenderer::SingleBoardFrame& frame);

    // Begins the spawn transition on the canvas laid out for (canvasW, canvasH, scale, outW, outH);
    // nothing when game is null.
    void startSpawnTransition(const Game* game, float canvasW, float canvasH, float scale, float outW, float outH,
                              float seconds);
    // Whether the transition runs: the playing screen then takes no input and nothing steps the
    // single board; the view hides the falling piece, its ghost and the NEXT preview.
    bool spawnTransitionActive() const { return transition_.spawnTransitionActive; }
    SpawnTransition& spawnTransition() { return transition_; }
    const SpawnTransition& spawnTransition() const { return transition_; }

    BoardParticles& particles() { return particles_; }
    PlayEffects& effects() { return *effects_; }

private:
    bool drawBoardStarfield(SDL_Renderer* sdl, const Game& game, const BoardLayout& l, float dt);

    PlayEffects* effects_;
    FrameClock clock_;
    GameRenderer::FallingPiece fallingPiece_;
    BoardParticles particles_;
    SpawnTransition transition_;
    std::mt19937 rng_;
};

namespace GameRenderer {

// One frame of the one-player play screen (classic and challenge) through the given view; the
// smooth scroll and debug switch come from the settings. Nothing is drawn when the game or the
// font is null.
void renderGame(SingleBoardView& view, SDL_Renderer* renderer, SingleBoardFrame frame);

} // namespace GameRenderer
