/*
 * Turns the running animations into per-cell offsets, glow strengths and fades, then draws the
 * locked cells with them. workOutCellEffects must fill the CellEffects before drawLockedCells
 * reads it. It writes mostly the values that are active, so it needs a freshly initialised struct;
 * a reused one would keep old glows and fades. The drawing pass goes cell by cell, adding up the
 * position offsets before choosing between asteroid and block.
 */
#include "view/CellEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "graphics/Renderer.h"
#include "view/BoardLayout.h"
#include "view/GameRenderer.h"
#include "view/LineClearEffect.h"

namespace GameRenderer {

namespace {

constexpr int kCols = Game::width;
constexpr int kRows = Game::height;
constexpr int kCells = Game::cellCount;

std::uint8_t alphaByte(float a)
{
    return static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f);
}

} // namespace

void workOutCellEffects(const Game& game, const LineClearEffect* lineClear, const SingleBoardFrame& f,
                        const BoardLayout& l, CellEffects& e)
{
    if (lineClear && lineClear->getState() == LineClearEffect::Collapse) {
        const float p = lineClear->getCollapseProgress();
        // Cubic easing makes the fall start slowly and speed up: halfway through, only 0.125 of
        // the distance is covered.
        const float ease = p * p * p;
        for (int r = 0; r < kRows; ++r) {
            const float drop = lineClear->getRowDrop(r);
            if (drop > 0.0f) {
                e.shift[r] = ease * drop;
            }
        }
        // Cells move as applyLineClear will move them: a surviving asteroid holds up its column.
        const auto drops = game.pendingCollapseDrops();
        // The cell size is cut to whole pixels here, so a drop of 2 rows at 30.7 pixels per cell
        // ends at 60.
        const float cellPx = static_cast<float>(static_cast<int>(l.cell));
        for (int idx = 0; idx < kCells; ++idx) {
            e.cellShift[static_cast<std::size_t>(idx)] =
                ease * static_cast<float>(drops[static_cast<std::size_t>(idx)]) * cellPx;
        }
    }

    if (game.hardDropEffectMs > 0) {
        // The strength falls linearly over the last 320 ms, and its square fades the shaking
        // faster: at 160 ms g is 0.5 and g2 is 0.25.
        e.g = std::clamp(static_cast<float>(game.hardDropEffectMs) / 320.0f, 0.0f, 1.0f);
        e.g2 = e.g * e.g;
        for (const auto& [x, y] : game.hardDropCells) {
            if (x < 0 || x >= kCols || y < 0 || y >= kRows) {
                continue;
            }
            e.glowMask[x + y * kCols] = true;
            e.glowStrength[x + y * kCols] = 1.0f;
            // The glow reaches up to four filled cells below the landed one and stops at the first
            // gap. The strengths are 0.65, 0.3, 0.15 and 0.15, the last two held up by the lower
            // limit.
            for (int k = 1; k <= 4 && y + k < kRows; ++k) {
                const int idx = x + (y + k) * kCols;
                if (game.board[idx] == 0) {
                    break;
                }
                e.glowMask[idx] = true;
                // Taking the maximum keeps a stronger value from another landed cell, so the order
                // of hardDropCells doesn't matter.
                e.glowStrength[idx] = std::max(e.glowStrength[idx], std::max(1.0f - 0.35f * k, 0.15f));
            }
        }
    }

    // The empty-order test also protects the division by n below.
    e.dissolving = f.challengeClearActive && f.challengeClearOrder && !f.challengeClearOrder->empty() &&
                   f.challengeClearDuration > 0.0;
    if (e.dissolving) {
        const std::vector<int>& order = *f.challengeClearOrder;
        const double n = static_cast<double>(order.size());
        const double step = std::max(f.challengeClearDuration, 50.0) / n;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const int idx = order[i];
            if (idx < 0 || idx >= kCells) {
                continue;
            }
            // Cells dissolve one after another, each over one step. With duration 1000 and 50
            // cells the step is 20, so cell 10 starts at 200 and is half faded at 210.
            const double v = std::clamp((f.challengeClearTimer - static_cast<double>(i) * step) / step, 0.0, 1.0);
            if (v > 0.0) {
                e.fade[idx] = static_cast<float>(v);
            }
        }
    }
}

void drawLockedCells(renderer::Renderer& draw, SDL_Renderer* sdl, const Game& game, const SingleBoardFrame& f,
                     const BoardLayout& l, const CellEffects& e, Uint32 now)
{
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kCols; ++x) {
            const int idx = x + y * kCols;
            const int v = game.board[idx];
            if (v <= 0) {
                continue;
            }
            float px = l.boardX + x * l.cell;
            float py = l.boardY + y * l.cell + e.cellShift[static_cast<std::size_t>(idx)];

            if (e.g > 0.0f && e.glowStrength[idx] > 0.0f && e.glowMask[idx]) {
                const float strength = e.glowStrength[idx];
                // The coordinates give neighbouring cells different phases, so they don't shake in
                // unison. The modulo keeps the time term small enough for float precision.
                const float h = static_cast<float>((37 * x + 61 * y) % 113) + static_cast<float>(now % 10000) * 0.018f;
                // The shake is at most 6 pixels, on a landed cell at full strength; at g2 = 0.25
                // it is down to 1.5.
                const float amp = e.g2 * 6.0f * strength;
                const float freq = strength * 1.3f + 2.0f;
                px += std::sin(freq * h) * amp;
                py += std::cos((freq + 1.1f) * h) * amp * 0.75f;
            }

            float alpha = 1.0f;
            float grow = 1.0f;
            if (e.fade[idx] > 0.0f) {
                const float fc = std::clamp(e.fade[idx], 0.0f, 1.0f);
                // Smoothstep, so the fade starts and ends gently. At fc = 0.5, s is 0.5, the alpha
                // 0.5 and the size 1.175 times the cell.
                const float s = (3.0f - 2.0f * fc) * fc * fc;
                alpha = std::max(1.0f - s, 0.0f);
                grow = 1.0f + 0.35f * s;
                // Negative once the cell grows, which moves the corner up and left so that a block
                // swells around its centre.
                const float shiftIn = (l.cell - grow * l.cell) / 2.0f;
                px += shiftIn + std::sin(static_cast<float>(idx) * 3.1f) * 2.0f * s;
                py += shiftIn + std::cos(static_cast<float>(idx) * 2.3f) * 2.0f * s * 0.6f;
            }

            if (game.mode == GameMode::Challenge && game.asteroids[idx].present) {
                float sizeFactor = 1.0f;
                float pulseAlpha = 1.0f;
                if (f.countdownActive) {
                    const Uint32 t = SDL_GetTicks();
                    // The index term staggers the pulses across the board. The cycle runs to about
                    // 1.33 before the clamp, so an asteroid rests at normal size and full alpha
                    // for the last quarter.
                    float p =
                        static_cast<float>(std::fmod(static_cast<double>(t & 2047) * 0.0015 + (idx % 11) * 0.12, 1.6)) /
                        1.2f;
                    p = std::clamp(p, 0.0f, 1.0f);
                    const float s2 = (3.0f - 2.0f * p) * p * p;
                    sizeFactor = 1.35f - 0.35f * s2;
                    pulseAlpha = 0.25f + 0.75f * s2;
                }
                const bool modulated = f.asteroidsTex && (pulseAlpha < 1.0f || alpha < 1.0f);
                if (f.asteroidsTex && pulseAlpha < 1.0f) {
                    draw.setTextureAlphaMod(f.asteroidsTex, alphaByte(pulseAlpha));
                }
                if (f.asteroidsTex && alpha < 1.0f) {
                    // Setting the modulation replaces the earlier value, so the pulse has to be
                    // multiplied in again here.
                    draw.setTextureAlphaMod(f.asteroidsTex, alphaByte(alpha * pulseAlpha));
                }
                const float size = l.cell * sizeFactor * grow;
                drawAsteroidCell(draw, sdl, f.asteroidsScaled, px + (l.cell - size) / 2.0f, py + (l.cell - size) / 2.0f,
                                 size, game.asteroids[idx]);
                // Alpha modulation stays on the texture, so without this reset the following
                // asteroids would be drawn faded too.
                if (modulated) {
                    draw.setTextureAlphaMod(f.asteroidsTex, 255);
                }
                // An asteroid takes the place of the block, so the block drawing below is skipped.
                continue;
            }

            const bool modulated = f.blocksTex && alpha < 1.0f;
            if (modulated) {
                draw.setTextureAlphaMod(f.blocksTex, alphaByte(alpha));
            }
            // Board values start at 1 while block indices start at 0.
            drawBlock(draw, f.blocksScaled, px, py, grow * l.cell, v - 1);
            if (modulated) {
                draw.setTextureAlphaMod(f.blocksTex, 255);
            }
        }
    }
}

} // namespace GameRenderer
