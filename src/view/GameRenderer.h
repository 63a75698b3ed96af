#pragma once

#include <string>
#include <vector>

#include <SDL_pixels.h>

#include "graphics/Canvas.h"
#include "view/ScaledAtlas.h"

class Font;
class Game;
class LineClearEffect;
class SparkBursts;
class TextPainter;
struct AsteroidCell;
struct Piece;
struct SDL_Renderer;
struct SDL_Texture;

namespace renderer {
class Renderer;
}

// Drawing of the play screens: blocks, pieces and the single-board well with everything in it.
// The SDL_Renderer forms wrap the renderer in a renderer::SDLRendererImpl for the call; the
// renderer::Renderer forms draw through the one given (tests record them). `sdl` in the latter
// is used only where the drawing interface has no operation (blend mode, effects drawn by SDL
// directly) and may be null.
namespace GameRenderer {

// Flat colours by piece kind; grey for anything outside 0..6.
SDL_Color pieceFallbackColor(int kind);
// By board value: 0 empty (black), kind + 1 a block.
SDL_Color boardValueColor(int value);
// Flat asteroid colours by type; black for an unknown type.
SDL_Color asteroidBaseColor(int type);

void drawBlock(SDL_Renderer* renderer, SDL_Texture* blocksTex, float x, float y, float size, int kind);
void drawAsteroidCell(SDL_Renderer* renderer, SDL_Texture* asteroidsTex, float x, float y, float size,
                      const AsteroidCell& cell);
void drawPiece(SDL_Renderer* renderer, SDL_Texture* blocksTex, const Piece& piece, float originX, float originY,
               float cell, bool ghost, float offsetX, float offsetY);
void drawPieceIcon(SDL_Renderer* renderer, SDL_Texture* blocksTex, int kind, float x, float y, float cell);

void drawBlock(renderer::Renderer& draw, SDL_Texture* blocksTex, float x, float y, float size, int kind);
// The same, as an unscaled copy from the pre-scaled atlas when size is its cell.
void drawBlock(renderer::Renderer& draw, const ScaledAtlas& blocks, float x, float y, float size, int kind);
void drawAsteroidCell(renderer::Renderer& draw, SDL_Renderer* sdl, SDL_Texture* asteroidsTex, float x, float y,
                      float size, const AsteroidCell& cell);
void drawAsteroidCell(renderer::Renderer& draw, SDL_Renderer* sdl, const ScaledAtlas& asteroids, float x, float y,
                      float size, const AsteroidCell& cell);
void drawPiece(renderer::Renderer& draw, SDL_Renderer* sdl, SDL_Texture* blocksTex, const Piece& piece, float originX,
               float originY, float cell, bool ghost, float offsetX, float offsetY);
void drawPieceIcon(renderer::Renderer& draw, SDL_Texture* blocksTex, int kind, float x, float y, float cell);

// What the line-clear step of a frame does with the model's cleared rows.
struct LineClearStart
{
    bool start = false;      // start the effect on these rows
    bool sparkBurst = false; // a four-row clear also bursts sparks at the well's centre
};
// A game that is over keeps its last cleared rows on the board but starts no effect.
LineClearStart planLineClearStart(const std::vector<int>& clearedRows, bool gameOver, bool effectIdle);

// The well a play view runs the line-clear effect over, in canvas units.
struct LineClearWell
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float cell = 0.0f;
    int columns = 10;
    int gap = 0;       // units between the halves; 0: one well
    int gapColumn = 0; // the first column after the gap
};

// The frame's first step: the effect starts on the model's cleared rows (see planLineClearStart)
// and a four-row clear adds a spark burst at the well's centre. Nothing for a null effect.
void startLineClear(LineClearEffect* effect, const std::vector<int>& clearedRows, bool gameOver,
                    const LineClearWell& well, SparkBursts& bursts);
// The effect drawn over the well with its gap re-set (the gap column at most the effect's
// columns), then the spark bursts aged by dt seconds and drawn. `sdl` may be null.
void drawLineClear(renderer::Renderer& draw, SDL_Renderer* sdl, LineClearEffect* effect, const LineClearWell& well,
                   SDL_Texture* blocksTex, SparkBursts& bursts, float dt);

// Everything one single-board frame is drawn from, in the order renderGame takes it (see
// SingleBoardView).
struct SingleBoardFrame
{
    const Game* game = nullptr;
    Font* font = nullptr;
    LineClearEffect* lineClear = nullptr;
    SDL_Texture* blocksTex = nullptr;
    SDL_Texture* asteroidsTex = nullptr;
    // The two atlases pre-scaled to the board's cell, set by the frame itself.
    ScaledAtlas blocksScaled;
    ScaledAtlas asteroidsScaled;
    SDL_Texture* statisticsPanelTex = nullptr;
    SDL_Texture* scorePanelTex = nullptr;
    SDL_Texture* nextPanelTex = nullptr;
    SDL_Texture* holdPanelTex = nullptr;
    bool countdownActive = false;
    float canvasW = static_cast<float>(kCanvasWidth);
    float canvasH = static_cast<float>(kCanvasHeight);
    float scale = 1.0f;
    float outW = static_cast<float>(kCanvasWidth);
    float outH = static_cast<float>(kCanvasHeight);
    bool challengeClearActive = false;
    const std::vector<int>* challengeClearOrder = nullptr;
    double challengeClearTimer = 0.0;
    double challengeClearDuration = 0.0;
    const std::string* missionText = nullptr;
    float missionAlpha = 0.0f;
    // From the settings.
    bool smoothScroll = true;
    bool debugEnabled = false;
    // The panels' text; null: the font on `sdl`.
    TextPainter* text = nullptr;
};

} // namespace GameRenderer
