/*
 * Draws the co-op view's piece previews, player panels and combined score, keeping no state
 * between calls. Each box is its texture when there is one and a flat fill otherwise. Text is
 * measured before it is placed, because the panel's size and the centring of the score come from
 * the measured widths. The player panel hands back its rectangle, since its size is known only
 * after measuring.
 */
#include "view/CoopPanels.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "game/CoopPlayer.h"
#include "game/Piece.h"
#include "graphics/Renderer.h"
#include "view/GameRenderer.h"
#include "view/TextPainter.h"

namespace GameRenderer {

namespace {

constexpr SDL_Color kGold{255, 220, 0, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};

// One text row of a player's panel; offset runs down from the top of the first row, and text
// beyond 63 characters is cut.
struct PanelRow
{
    char text[64];
    float offset;
    float scale;
    SDL_Color colour;
};

void drawBackground(renderer::Renderer& draw, SDL_Texture* tex, const SDL_FRect& r, SDL_Color fallback)
{
    if (tex) {
        draw.renderTextureF(tex, nullptr, &r);
        return;
    }
    draw.setDrawColor(fallback);
    draw.fillRect(&r);
}

} // namespace

CoopScoreText coopScoreText(int leftScore, int rightScore)
{
    char terms[64];
    char total[64];
    std::snprintf(terms, sizeof terms, "SCORE %d + SCORE %d =", leftScore, rightScore);
    const std::int64_t sum = static_cast<std::int64_t>(leftScore) + static_cast<std::int64_t>(rightScore);
    std::snprintf(total, sizeof total, "%" PRId64, sum);
    return {terms, total};
}

void drawPiecePreview(renderer::Renderer& draw, SDL_Texture* blocksTex, SDL_Texture* nextPanelTex, float x, float y,
                      float w, float h, float cell, const Piece& piece)
{
    drawBackground(draw, nextPanelTex, {x, y, w, h}, {18, 22, 30, 255});
    // Starts as an empty range: the first block found pulls both ends onto itself, and a maxC
    // still at -1 means there was none.
    int minC = 4, maxC = -1, minR = 4, maxR = -1;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (pieceHasBlock(piece, c, r)) {
                minC = std::min(minC, c);
                maxC = std::max(maxC, c);
                minR = std::min(minR, r);
                maxR = std::max(maxR, r);
            }
        }
    }
    if (maxC < 0) {
        return; // kind None: the box only
    }
    const float s = 0.8f * cell;
    // Centres the occupied cells, not the 4 x 4 grid, by stepping back over the empty columns on
    // the left. With w 160, cell 30 and blocks in columns 1 and 2, s is 24 and x0 is x + 56 - 24,
    // so the first block lands at x + 56.
    const float x0 = x + (w - (maxC - minC + 1) * s) / 2 - minC * s;
    const float y0 = y + (h - (maxR - minR + 1) * s) / 2 - minR * s;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (pieceHasBlock(piece, c, r)) {
                drawBlock(draw, blocksTex, x0 + c * s, y0 + r * s, s, static_cast<int>(piece.kind));
            }
        }
    }
}

PanelRect drawCoopPlayerPanel(renderer::Renderer& draw, TextPainter& text, SDL_Texture* scorePanelTex,
                              const CoopPlayer& player, int startLevel, double elapsedMs, const char* label,
                              const CoopPanelPlace& place)
{
    PanelRow rows[11] = {
        {"", 0, 0.95f, {200, 220, 235, 220}},
        {"SCORE", 30, 1.0f, kGold},
        {"", 55, 0.9f, kWhite},
        {"LINES", 100, 1.0f, kGold},
        {"", 125, 0.9f, kWhite},
        {"LEVEL", 170, 1.0f, kGold},
        {"", 195, 0.9f, kWhite},
        {"NEXT LVL", 230, 1.0f, kGold},
        {"", 255, 0.9f, {80, 255, 120, 255}},
        {"TIME", 295, 1.0f, kGold},
        {"", 320, 0.9f, kWhite},
    };
    // The label is an argument, not the format, so a percent sign in it prints as it is; a null
    // label leaves the row empty.
    std::snprintf(rows[0].text, sizeof rows[0].text, "%s", label ? label : "");
    std::snprintf(rows[2].text, sizeof rows[2].text, "%d", player.score);
    std::snprintf(rows[4].text, sizeof rows[4].text, "%03d", player.lines);
    std::snprintf(rows[6].text, sizeof rows[6].text, "%02d", player.level);
    std::snprintf(rows[8].text, sizeof rows[8].text, "%d  LINES", linesToNext(startLevel, player.lines));
    // Whole seconds, not below zero: 65900 ms gives 65 and prints 01:05. Minutes do not fold into
    // hours, so 100 minutes prints 100:00.
    const int s = std::max(static_cast<int>(elapsedMs / 1000.0), 0);
    std::snprintf(rows[10].text, sizeof rows[10].text, "%02d:%02d", s / 60, s % 60);

    const float rowsTop = place.wellY + (place.wellH - 326.0f) / 2.0f;
    int widest = 0;
    float bottom = rowsTop;
    // The widest text sets the panel's width and the lowest text edge its height; the background
    // needs both and must be drawn before the texts.
    for (const PanelRow& row : rows) {
        int w = 0;
        int h = 0;
        text.measure(row.text, row.scale, &w, &h);
        widest = std::max(widest, w);
        bottom = std::max(bottom, rowsTop + row.offset + static_cast<float>(h));
    }
    PanelRect panel;
    panel.w = static_cast<float>(widest) + 74.0f;
    // The 56 is 28 above the first row and 28 below the lowest text.
    panel.h = bottom - rowsTop + 56.0f;
    panel.y = rowsTop - 28.0f;
    // The right panel grows leftwards from its fixed edge: rightX 1000 and width 200 start it at
    // 800.
    panel.x = place.player == 0 ? place.leftX : place.rightX - panel.w;
    drawBackground(draw, scorePanelTex, {panel.x, panel.y, panel.w, panel.h}, {12, 18, 32, 255});
    for (const PanelRow& row : rows) {
        text.draw(panel.x + 40.0f, rowsTop + row.offset, row.text, row.scale, row.colour);
    }
    return panel;
}

void drawCoopScore(TextPainter& text, int leftScore, int rightScore, float centreX, float wellBottom)
{
    const CoopScoreText lines = coopScoreText(leftScore, rightScore);
    int w = 0;
    text.measure(lines.terms.c_str(), 0.9f, &w, nullptr);
    text.draw(centreX - static_cast<float>(w) / 2.0f, wellBottom + 14.0f, lines.terms.c_str(), 0.9f,
              {200, 220, 235, 220});
    // Cleared so that the first line's width cannot carry over into the second line's centring.
    w = 0;
    text.measure(lines.total.c_str(), 1.6f, &w, nullptr);
    text.draw(centreX - static_cast<float>(w) / 2.0f, wellBottom + 36.0f, lines.total.c_str(), 1.6f,
              {255, 230, 130, 255});
}

} // namespace GameRenderer
