#pragma once

#include <string>

#include "view/SidePanels.h"

class TextPainter;
struct CoopPlayer;
struct Piece;
struct SDL_Texture;

namespace renderer {
class Renderer;
}

// The boxes and texts around the co-op well: a next box above each half, one statistics panel
// per player at the sides and the players' combined score under the well. Blending is off while
// they are drawn.
namespace GameRenderer {

// The two lines under the well: "SCORE a + SCORE b =" and the sum. The sum is taken in 64 bits,
// so two large scores never wrap.
struct CoopScoreText
{
    std::string terms;
    std::string total;
};
CoopScoreText coopScoreText(int leftScore, int rightScore);

// A next box at (x, y, w, h) with the piece centred at 0.8 cell per block; kind None shows the box
// only. Without the texture the box is a flat fill.
void drawPiecePreview(renderer::Renderer& draw, SDL_Texture* blocksTex, SDL_Texture* nextPanelTex, float x, float y,
                      float w, float h, float cell, const Piece& piece);

// Where a player's panel goes: the left player's left edge is leftX, the right player's right
// edge is rightX; the rows are centred on the well's height.
struct CoopPanelPlace
{
    int player = 0;
    float leftX = 0.0f;
    float rightX = 0.0f;
    float wellY = 0.0f;
    float wellH = 0.0f;
};

// One player's panel: label, score, lines, level, lines to the next level and the shared play
// time. Returns the panel's rectangle.
PanelRect drawCoopPlayerPanel(renderer::Renderer& draw, TextPainter& text, SDL_Texture* scorePanelTex,
                              const CoopPlayer& player, int startLevel, double elapsedMs, const char* label,
                              const CoopPanelPlace& place);

// The combined score, both lines centred on centreX below the well's bottom edge.
void drawCoopScore(TextPainter& text, int leftScore, int rightScore, float centreX, float wellBottom);

} // namespace GameRenderer
