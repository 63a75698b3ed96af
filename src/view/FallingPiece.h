#pragma once

#include <cstdint>

class Game;
struct BoardLayout;
struct SDL_Renderer;

namespace renderer {
class Renderer;
}

namespace GameRenderer {

struct SingleBoardFrame;

// The falling piece with its ghost on the floor or the stack. With smooth scrolling (and the game
// running) it glides sideways to its column and slides down toward the next row as gravity fills;
// the glide starts afresh with every new piece.
class FallingPiece
{
public:
    void draw(renderer::Renderer& draw, SDL_Renderer* sdl, const Game& game, const SingleBoardFrame& f,
              const BoardLayout& l, float dtMs);

private:
    bool smoothValid_ = false;
    std::uint64_t smoothSerial_ = 0; // the piece the glide belongs to (Game::piecesSpawned)
    float smoothX_ = 0.0f;           // the drawn column
};

} // namespace GameRenderer
