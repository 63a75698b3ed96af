/*
 * Draws the panels around the board: next piece, statistics, score, hold and a debug line. Values
 * come from Game, which is only read, and positions mostly from BoardLayout. A panel stretches its
 * texture when it has one and falls back to a plain fill otherwise. The score panel measures its
 * lines before drawing, because its box depends on their widths; the box it returns is what the
 * hold box is placed against, so the score panel comes first.
 */
#include "view/SidePanels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL.h>

#include "game/Game.h"
#include "game/Piece.h"
#include "graphics/Renderer.h"
#include "graphics/SDLRendererImpl.h"
#include "view/BoardLayout.h"
#include "view/DrawPrimitives.h"
#include "view/GameRenderer.h"
#include "view/TextPainter.h"

namespace {

using viewdraw::fill;
using viewdraw::setBlend;

constexpr SDL_Color kGold{255, 220, 0, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kPanelFill{12, 18, 32, 205};
constexpr int kKinds = 7;

void stretch(renderer::Renderer& draw, SDL_Texture* tex, float x, float y, float w, float h)
{
    const SDL_FRect r{x, y, w, h};
    draw.renderTextureF(tex, nullptr, &r);
}

// Truncates toward zero and does not clamp, so t has to stay within 0..1 for the result to lie
// between a and b; 40 to 60 at 0.25 gives 45.
int lerpByte(float a, float b, float t)
{
    return static_cast<int>(a + (b - a) * t);
}

// Occupied columns and rows of a piece's mask at its rotation; 0..0 when it has no blocks.
struct MaskBounds
{
    int minC = 0, maxC = 0, minR = 0, maxR = 0;
};

MaskBounds maskBounds(const Piece& piece)
{
    // The bounds start inverted so that the first block found sets both ends; maxC still at -1
    // after the loops means that no block was found.
    MaskBounds b{4, -1, 4, -1};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (pieceHasBlock(piece, c, r)) {
                b.minC = std::min(b.minC, c);
                b.maxC = std::max(b.maxC, c);
                b.minR = std::min(b.minR, r);
                b.maxR = std::max(b.maxR, r);
            }
        }
    }
    if (b.maxC < 0) {
        return MaskBounds{};
    }
    return b;
}

// maskBounds cannot answer this, as it returns the same zeros for an empty piece and for a single
// block at column 0, row 0.
bool hasBlocks(const Piece& piece)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (pieceHasBlock(piece, c, r)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Rebuilds the list from scratch. The number lines point into buffers_, so they are valid only
// while this object lives and until the next build overwrites them.
void ScorePanelLines::build(const Game& game, double elapsedSeconds, bool debug)
{
    lines_.clear();
    lines_.reserve(debug ? debugCount : classicCount);
    std::size_t slot = 0;
    auto number = [&](const char* format, auto... values) {
        // Every formatted value takes the next buffer, so buffers_ needs one for each call made:
        // five normally, seven with debug. A conditional expression evaluates just one of its two
        // calls and so uses one buffer.
        char* buffer = buffers_[slot++].data();
        std::snprintf(buffer, buffers_[0].size(), format, values...);
        return static_cast<const char*>(buffer);
    };
    const bool challenge = game.mode == GameMode::Challenge;
    const SDL_Color green{80, 255, 120, 255};

    lines_.push_back({"SCORE", 0, 1.0f, kGold});
    lines_.push_back({number("%d", game.score), 25, 0.9f, kWhite});
    lines_.push_back({"LINES", 70, 1.0f, kGold});
    lines_.push_back({number("%03d", game.lines), 95, 0.9f, kWhite});
    lines_.push_back({"LEVEL", 140, 1.0f, kGold});
    lines_.push_back(
        {challenge ? number("%02d/100", game.challengeLevel) : number("%02d", game.level), 165, 0.9f, kWhite});
    lines_.push_back({challenge ? "ASTEROIDS" : "NEXT LVL", 200, 1.0f, kGold});
    lines_.push_back({challenge ? number("%d LEFT", game.asteroidsRemaining)
                                : number("%d  LINES", GameRenderer::linesToNext(game.startLevel, game.lines)),
                      225, 0.9f, green});
    lines_.push_back({"TIME", 265, 1.0f, kGold});
    // Fractions are dropped and a negative time shows as 00:00. Minutes are not split into hours:
    // 3725 seconds read 62:05.
    const int s = std::max(static_cast<int>(elapsedSeconds), 0);
    lines_.push_back({number("%02d:%02d", s / 60, s % 60), 290, 0.9f, kWhite});

    if (debug) {
        lines_.push_back({"GRAVITY", 330, 0.8f, {150, 150, 150, 255}});
        lines_.push_back(
            {number("%.0f ms%s", game.gravityMs, game.softDrop ? " (SD)" : ""), 350, 0.7f, {180, 180, 180, 255}});
        // Time left until the next fall, held at 0 once the accumulator has passed the interval.
        // With gravity at 500 ms under soft drop the interval is 100, so 30 accumulated shows 70.
        const double drop = std::max(GameRenderer::fallIntervalMs(game) - game.fallAccumulatorMs, 0.0);
        lines_.push_back({number("Drop: %.0f", drop), 370, 0.7f,
                          game.softDrop ? SDL_Color{255, 200, 100, 255} : SDL_Color{100, 255, 100, 255}});
    }
}

namespace GameRenderer {

int linesToNext(int startLevel, int lines)
{
    // The first target depends on the start level, later ones come every ten lines. From level 0,
    // 9 lines leave 1; 10 lines move the target to 20 and leave 10; 25 lines move it to 30 and
    // leave 5.
    int target = (startLevel + 1) * 10;
    if (lines >= target) {
        target += ((lines - target) / 10 + 1) * 10;
    }
    return std::max(target - lines, 0);
}

std::string formatPlayTime(double seconds)
{
    const int s = std::max(static_cast<int>(seconds), 0);
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", s / 60, s % 60);
    return buffer;
}

int roundedPercent(int count, int total)
{
    if (total <= 0) {
        return 0;
    }
    // Multiplying by 100.0 works in double, so a large count cannot overflow int. Shares are
    // rounded one by one and need not add up to 100: three equal counts give 33 each.
    return static_cast<int>(std::lround(count * 100.0 / total));
}

double fallIntervalMs(const Game& game)
{
    return game.softDrop ? game.gravityMs / 5.0 : game.gravityMs;
}

// Returns where the mask's cell (0, 0) goes, not the first block, so callers add column and row
// times the cell size. Empty leading columns and rows are subtracted here to centre the visible
// blocks.
SDL_FPoint nextPreviewPlace(const Piece& piece, float x, float y, float w, float h, float cell)
{
    const MaskBounds b = maskBounds(piece);
    const float pad = cell / 4;
    const float wellLeft = x - cell;
    const float centreX = std::roundf(x + w / 2);
    // Snaps to whole cells counted from one cell left of the box. With x 100, w 320, cell 40 and a
    // piece in columns 0 to 2, 140 / 40 = 3.5 rounds to 4, giving x 220 instead of the exact 200.
    const float col = std::roundf((centreX - (b.maxC - b.minC + 1) * cell / 2 - b.minC * cell - wellLeft) / cell);
    // Centres between the title strip and the bottom padding. For y 0, h 120 and cell 40 that is
    // between 36 and 110, so 73; a piece two rows high then starts at 33, raised by 5 to 28.
    const float centreY = ((y + std::min(0.45f * h, 0.9f * cell)) + (y + h - pad)) / 2;
    const float y0 = std::roundf(centreY - (b.maxR - b.minR + 1) * cell / 2 - b.minR * cell) - 5;
    return {wellLeft + col * cell, y0};
}

PanelRect scorePanelBox(const std::vector<HudLine>& lines, TextPainter& text, float panelX, float top)
{
    if (lines.empty()) {
        // The same margins as below, around text of no size.
        return {panelX, top - 28, 74, 56};
    }
    float minY = 0, maxY = 0, maxW = 0;
    bool first = true;
    for (const HudLine& line : lines) {
        int w = 0, h = 0;
        text.measure(line.text, line.scale, &w, &h);
        const float y = top + line.yOffset;
        minY = first ? y : std::min(minY, y);
        maxY = first ? y + h : std::max(maxY, y + h);
        maxW = std::max(maxW, static_cast<float>(w));
        first = false;
    }
    // The 40 on the left matches the text indent in drawScorePanel, with 34 left beyond the widest
    // line and 28 above and below. Text 100 wide from 200 to 506 gives a box at y 172, 174 wide
    // and 362 high.
    return {panelX, minY - 28, maxW + 40 + 34, maxY - minY + 56};
}

PanelRect holdBoxRect(const PanelRect& scoreBox, float cell)
{
    // A cell of 40 gives icon cells of 24 and a height of 156, which puts the box 174 above the
    // score box's top, leaving a gap of 18.
    const float iconCell = 0.6f * cell;
    const float h = 6 * iconCell + 12;
    return {scoreBox.x, scoreBox.y - h - 18, scoreBox.w, h};
}

void drawNextPanel(renderer::Renderer& draw, SDL_Renderer* sdl, TextPainter& text, SDL_Texture* blocksTex,
                   SDL_Texture* nextPanelTex, const Piece& next, float x, float y, float w, float h, float cell,
                   bool showPiece)
{
    const float pad = cell / 4;
    if (nextPanelTex) {
        stretch(draw, nextPanelTex, x, y, w, h);
    } else {
        setBlend(sdl);
        fill(draw, x, y, w, h, {8, 12, 24, 235});
        draw.setDrawColor({60, 80, 160, 255});
        // This frame has no bottom edge; drawNextBox adds one after the panel is drawn.
        draw.drawLine(x - 1, y - 1, x + w + 1, y - 1);
        draw.drawLine(x - 1, y - 1, x - 1, y + h + 1);
        draw.drawLine(x + w + 1, y - 1, x + w + 1, y + h + 1);
        draw.setDrawColor({25, 62, 86, 220});
        draw.drawLine(x, y, x + w, y);
        draw.drawLine(x, y, x, y + h);
        draw.drawLine(x + w, y, x + w, y + h);
    }
    text.draw(x + pad, y + pad / 2, "NEXT", 0.9f, kGold);

    // The background and title stay even when there is no piece to show.
    if (!showPiece || !hasBlocks(next)) {
        return;
    }
    const SDL_FPoint p = nextPreviewPlace(next, x, y, w, h, cell);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (pieceHasBlock(next, c, r)) {
                drawBlock(draw, blocksTex, p.x + c * cell, p.y + r * cell, cell, static_cast<int>(next.kind));
            }
        }
    }
}

void drawNextPanel(SDL_Renderer* renderer, Font* font, SDL_Texture* blocksTex, SDL_Texture* nextPanelTex,
                   const Piece& next, float x, float y, float w, float h, float cell, bool showPiece)
{
    if (!renderer || !font) {
        return;
    }
    // Wraps the raw renderer and font for this one call, then shares the drawing with the overload
    // above.
    renderer::SDLRendererImpl draw(renderer);
    FontTextPainter text(font, renderer);
    drawNextPanel(draw, renderer, text, blocksTex, nextPanelTex, next, x, y, w, h, cell, showPiece);
}

void drawNextBox(renderer::Renderer& draw, SDL_Renderer* sdl, TextPainter& text, SDL_Texture* blocksTex,
                 SDL_Texture* nextPanelTex, const Piece& next, const BoardLayout& l, bool showPiece)
{
    drawNextPanel(draw, sdl, text, blocksTex, nextPanelTex, next, l.nextX, l.nextY, l.nextW, l.nextH, l.cell,
                  showPiece);
    if (!nextPanelTex) {
        // Starts one unit above the box's lower edge and is two high, so it straddles that edge.
        fill(draw, l.nextX, l.nextY + l.nextH - 1, l.nextW, 2, {60, 80, 160, 255});
    }
}

void drawStatisticsBackground(renderer::Renderer& draw, SDL_Renderer* sdl, SDL_Texture* statisticsPanelTex,
                              SDL_Texture* scorePanelTex, const BoardLayout& l)
{
    const float rx = l.left - 34;
    const float ry = l.boardY - 26;
    const float rw = 224;
    const float rh = l.boardH + 52;
    if (statisticsPanelTex) {
        int tw = 0, th = 0;
        // A non-zero result means the size is unknown, so the picture fills the rectangle without
        // keeping its aspect.
        if (SDL_QueryTexture(statisticsPanelTex, nullptr, nullptr, &tw, &th) != 0) {
            stretch(draw, statisticsPanelTex, rx, ry, rw, rh);
        } else if (tw > 0 && th > 0) {
            // Aspect kept, centred in the panel's rectangle.
            const float s = std::min(rw / tw, rh / th);
            // The smaller ratio makes both sides fit. A 448 x 800 texture in 224 x 800 scales by
            // 0.5 to 224 x 400 and moves down 200.
            stretch(draw, statisticsPanelTex, rx + (rw - s * tw) / 2, ry + (rh - s * th) / 2, s * tw, s * th);
        }
        return;
    }
    if (scorePanelTex) {
        stretch(draw, scorePanelTex, rx, ry, rw, rh);
        return;
    }
    setBlend(sdl);
    fill(draw, rx, ry, rw, rh, kPanelFill);
}

void drawStatisticsPanel(renderer::Renderer& draw, TextPainter& text, SDL_Texture* blocksTex, const Game& game,
                         const BoardLayout& l)
{
    const float left = l.left;
    text.draw(left + 12, l.boardY + 88, "STATISTICS", 0.7f, kGold);

    int total = 0;
    for (int k = 0; k < kKinds; ++k) {
        total += game.pieceCounts[k];
    }
    std::array<std::array<char, 16>, kKinds> counts{};
    std::array<std::array<char, 16>, kKinds> percents{};
    std::array<int, kKinds> pct{};
    int maxPct = 0;
    int pctW = 0, pctH = 0;
    // Texts are formatted and measured before any row is drawn, because the percent column takes
    // its width from the widest of them and the highlight needs the highest share.
    for (int k = 0; k < kKinds; ++k) {
        pct[k] = roundedPercent(game.pieceCounts[k], total);
        maxPct = std::max(maxPct, pct[k]);
        std::snprintf(counts[k].data(), counts[k].size(), "%dx", game.pieceCounts[k]);
        std::snprintf(percents[k].data(), percents[k].size(), "%d%%", pct[k]);
        int w = 0, h = 0;
        text.measure(percents[k].data(), 0.6f, &w, &h);
        pctW = std::max(pctW, w);
        pctH = std::max(pctH, h);
    }
    // The count column is sized by the last kind's text.
    int countW = 0, countH = 0;
    text.measure(counts[kKinds - 1].data(), 0.6f, &countW, &countH);

    const float rowTextH = static_cast<float>(std::max(countH, pctH));
    // The bar's width: 20 before the count, 14 between count and percent, ending at left + 176.
    // With a count 30 wide and percents 36 wide it is 100, placing the bar at left + 76, the count
    // at 96 and the percent at 140.
    const float contentW = static_cast<float>(countW + 20 + 14 + pctW);
    const float barX = left + 176 - contentW;
    const float countX = left + 162 - pctW - countW;
    const float pctX = left + 176 - pctW;
    const float iconSize = 0.52f * l.cell;
    const float iconDy = (countH - iconSize) / 2;

    float rowY = l.boardY + 114;
    for (int k = 0; k < kKinds; ++k) {
        drawPieceIcon(draw, blocksTex, k, left - 10, rowY - 6 + iconDy, iconSize);
        text.draw(countX, rowY, counts[k].data(), 0.6f, {200, 220, 235, 200});
        text.draw(pctX, rowY, percents[k].data(), 0.6f, {150, 180, 200, 180});

        const float barY = rowY + rowTextH + 14;
        fill(draw, barX, barY, contentW, 2, {24, 80, 120, 220});
        const float frac = total > 0 ? static_cast<float>(game.pieceCounts[k]) / static_cast<float>(total) : 0.0f;
        // Kinds that tie at the highest rounded percent are all highlighted. The others brighten
        // with their share: 0.25 gives 45, 140, 183. Before the first piece every kind ties at 0,
        // but the bars have no length.
        const SDL_Color bar = pct[k] == maxPct ? SDL_Color{100, 230, 255, 255}
                                               : SDL_Color{static_cast<Uint8>(lerpByte(40, 60, frac)),
                                                           static_cast<Uint8>(lerpByte(120, 200, frac)),
                                                           static_cast<Uint8>(lerpByte(160, 255, frac)), 255};
        fill(draw, barX, barY, contentW * std::clamp(frac, 0.0f, 1.0f), 2, bar);
        rowY = barY + 36;
    }

    const float y0 = std::min(l.boardY + l.boardH - 90, rowY + 24);
    const struct
    {
        float y;
        const char* label;
        int value;
    } totals[] = {
        {y0, "TOTAL PIECES", total},
        {y0 + 22, "QUADRIXES MADE", game.fourLineClears},
        {y0 + 44, "COMBOS", game.multiLineClears},
    };
    for (const auto& row : totals) {
        text.draw(left + 8, row.y, row.label, 0.46f, {160, 180, 200, 200});
        char value[16];
        std::snprintf(value, sizeof value, "%d", row.value);
        int w = 0;
        text.measure(value, 0.55f, &w, nullptr);
        // Values are right-aligned to left + 168, hence the measuring first.
        text.draw(left + 168 - w, row.y, value, 0.55f, {220, 235, 250, 255});
    }
}

PanelRect drawScorePanel(renderer::Renderer& draw, SDL_Renderer* sdl, TextPainter& text, SDL_Texture* scorePanelTex,
                         const Game& game, double elapsedSeconds, bool debug, const BoardLayout& l)
{
    const float panelX = l.boardX + l.boardW + 12;
    const float textX = panelX + 40;
    // Centres a nominal height of 326, whatever the lines measure, so the debug lines extend the
    // panel downward without shifting the rest. A board at y 50 and 800 high gives 287.
    const float top = l.boardY + (l.boardH - 326) / 2;

    // Must outlive the drawing loop below, since the number lines point into its buffers.
    ScorePanelLines lines;
    lines.build(game, elapsedSeconds, debug);
    const PanelRect box = scorePanelBox(lines.lines(), text, panelX, top);
    if (scorePanelTex) {
        stretch(draw, scorePanelTex, box.x, box.y, box.w, box.h);
    } else {
        setBlend(sdl);
        fill(draw, box.x, box.y, box.w, box.h, kPanelFill);
    }
    for (const HudLine& line : lines.lines()) {
        text.draw(textX, top + line.yOffset, line.text, line.scale, line.colour);
    }
    return box;
}

void drawDebugLine(TextPainter& text, const Game& game, float canvasW, bool debug)
{
    if (!debug) {
        return;
    }
    char buffer[64];
    // Falls per second at normal gravity, ignoring soft drop: 500 ms gives 2.00. A gravity of 0
    // shows 0.00 instead of dividing by zero.
    const double fps = game.gravityMs > 0 ? 1000.0 / game.gravityMs : 0.0;
    std::snprintf(buffer, sizeof buffer, "GRAV: %.0f ms (%.2f fps)", game.gravityMs, fps);
    // At 260 from the right edge while it fits; a wider text moves left to end 10 inside the canvas.
    int width = 0;
    int height = 0;
    text.measure(buffer, 0.9f, &width, &height);
    // On a canvas 1000 wide, text up to 250 wide starts at 740, while text 300 wide starts at 690.
    const float x = std::min(canvasW - 260.0f, canvasW - 10.0f - static_cast<float>(width));
    text.draw(x, 10, buffer, 0.9f, {200, 200, 220, 255});
}

void drawHoldBox(renderer::Renderer& draw, SDL_Renderer* sdl, TextPainter& text, SDL_Texture* blocksTex,
                 SDL_Texture* holdPanelTex, const Piece& hold, const PanelRect& scoreBox, float cell)
{
    const PanelRect box = holdBoxRect(scoreBox, cell);
    if (holdPanelTex) {
        // Both modes are stored on the texture and stay set after this call.
        SDL_SetTextureBlendMode(holdPanelTex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(holdPanelTex, SDL_ScaleModeLinear);
        stretch(draw, holdPanelTex, box.x, box.y, box.w, box.h);
    } else {
        setBlend(sdl);
        fill(draw, box.x, box.y, box.w, box.h, {12, 18, 32, 220});
    }
    text.draw(box.x + 66, box.y + 12, "HOLD", 1.0f, kGold);
    if (hold.kind != PieceKind::None) {
        const float iconCell = 0.6f * cell;
        // Centres a four-cell icon area: a box 200 wide with icon cells of 24 leaves 52 on either
        // side.
        drawPieceIcon(draw, blocksTex, static_cast<int>(hold.kind), box.x + (box.w - 4 * iconCell) / 2, box.y + 30,
                      iconCell);
    }
}

} // namespace GameRenderer
