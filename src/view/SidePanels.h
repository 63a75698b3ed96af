#pragma once

#include <array>
#include <string>
#include <vector>

#include <SDL_pixels.h>
#include <SDL_rect.h>

class Font;
class Game;
class TextPainter;
struct BoardLayout;
struct Piece;
struct SDL_Renderer;
struct SDL_Texture;

namespace renderer {
class Renderer;
}

// One line of the score panel.
struct HudLine
{
    const char* text = "";
    float yOffset = 0.0f;
    float scale = 1.0f;
    SDL_Color colour{255, 255, 255, 255};
};

// The score panel's lines with the buffers their numbers are printed into. Copying or moving it
// would leave the lines pointing at the old buffers.
class ScorePanelLines
{
public:
    static constexpr std::size_t classicCount = 10;
    static constexpr std::size_t debugCount = 13;

    ScorePanelLines() = default;
    ScorePanelLines(const ScorePanelLines&) = delete;
    ScorePanelLines& operator=(const ScorePanelLines&) = delete;

    // Refills the lines for the game; debug adds the three gravity lines.
    void build(const Game& game, double elapsedSeconds, bool debug);

    const std::vector<HudLine>& lines() const { return lines_; }

private:
    std::vector<HudLine> lines_;
    std::array<std::array<char, 40>, debugCount> buffers_{};
};

// The (x, y, w, h) rectangle of a frame value.
struct PanelRect
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

namespace GameRenderer {

// Rows still missing to the next level: to the next multiple of ten above the start level's
// threshold of (startLevel + 1) x 10.
int linesToNext(int startLevel, int lines);
// Whole seconds of play as "mm:ss" (minutes are not wrapped at an hour).
std::string formatPlayTime(double seconds);
// count x 100 / total rounded half away from zero; 0 when total is not positive.
int roundedPercent(int count, int total);
// The interval the model steps the falling piece at: a fifth of the gravity during soft drop.
double fallIntervalMs(const Game& game);

// Top-left of a piece's 4 x 4 mask box as the NEXT box (x, y, w, h) draws it: centred, snapped to
// the well's columns (x - cell is the well's left edge). The spawn transition starts from here.
SDL_FPoint nextPreviewPlace(const Piece& piece, float x, float y, float w, float h, float cell);

// The score panel's box around its lines, measured through `text`.
PanelRect scorePanelBox(const std::vector<HudLine>& lines, TextPainter& text, float panelX, float top);
// The HOLD box above the score box.
PanelRect holdBoxRect(const PanelRect& scoreBox, float cell);

// The NEXT box at (x, y, w, h); the preview shown only with showPiece (the view hides it while the
// spawn transition runs). Nothing when renderer or font is null.
void drawNextPanel(SDL_Renderer* renderer, Font* font, SDL_Texture* blocksTex, SDL_Texture* nextPanelTex,
                   const Piece& next, float x, float y, float w, float h, float cell, bool showPiece);

// The panels drawn through the drawing interface; `sdl` only sets blend modes and texture modes
// and may be null.
void drawNextPanel(renderer::Renderer& draw, SDL_Renderer* sdl, TextPainter& text, SDL_Texture* blocksTex,
                   SDL_Texture* nextPanelTex, const Piece& next, float x, float y, float w, float h, float cell,
                   bool showPiece);
// The NEXT box of the frame with the bottom bar the view adds without a texture.
void drawNextBox(renderer::Renderer& draw, SDL_Renderer* sdl, TextPainter& text, SDL_Texture* blocksTex,
                 SDL_Texture* nextPanelTex, const Piece& next, const BoardLayout& layout, bool showPiece);
void drawStatisticsBackground(renderer::Renderer& draw, SDL_Renderer* sdl, SDL_Texture* statisticsPanelTex,
                              SDL_Texture* scorePanelTex, const BoardLayout& layout);
void drawStatisticsPanel(renderer::Renderer& draw, TextPainter& text, SDL_Texture* blocksTex, const Game& game,
                         const BoardLayout& layout);
// Returns the score box (the HOLD box sits above it).
PanelRect drawScorePanel(renderer::Renderer& draw, SDL_Renderer* sdl, TextPainter& text, SDL_Texture* scorePanelTex,
                         const Game& game, double elapsedSeconds, bool debug, const BoardLayout& layout);
// Top right of the canvas, without the letterbox offsets; only when debugging.
void drawDebugLine(TextPainter& text, const Game& game, float canvasW, bool debug);
void drawHoldBox(renderer::Renderer& draw, SDL_Renderer* sdl, TextPainter& text, SDL_Texture* blocksTex,
                 SDL_Texture* holdPanelTex, const Piece& hold, const PanelRect& scoreBox, float cell);

} // namespace GameRenderer
