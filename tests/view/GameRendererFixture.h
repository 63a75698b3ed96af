#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "game/Game.h"
#include "graphics/Font.h"
#include "view/BoardParticles.h"
#include "view/BurstParticle.h"
#include "view/GameRenderer.h"
#include "view/PlayEffects.h"
#include "view/RecordingRenderer.h"
#include "view/SingleBoardView.h"
#include "view/SpawnTransition.h"

// Shared by the single-board view tests: atlas stand-ins, rectangle and colour checks, and a
// fixture that draws one frame of a game into a recording renderer.
namespace renderertest {

using Kind = RecordingRenderer::Kind;
using Op = RecordingRenderer::Op;

// Stand-ins for atlas textures: the recording renderer only compares the pointers.
inline unsigned char blocksTag;
inline unsigned char asteroidsTag;
inline SDL_Texture* const kBlocks = reinterpret_cast<SDL_Texture*>(&blocksTag);
inline SDL_Texture* const kAsteroids = reinterpret_cast<SDL_Texture*>(&asteroidsTag);

inline bool sameRect(const SDL_FRect& a, const SDL_FRect& b)
{
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.w - b.w) < 1e-3f &&
           std::abs(a.h - b.h) < 1e-3f;
}

inline bool sameColor(const SDL_Color& a, const SDL_Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline ::testing::AssertionResult rectIs(const SDL_FRect& r, float x, float y, float w, float h)
{
    if (sameRect(r, {x, y, w, h})) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "rect (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h
                                         << "), expected (" << x << ", " << y << ", " << w << ", " << h << ")";
}

inline ::testing::AssertionResult colorIs(const SDL_Color& c, int r, int g, int b, int a = 255)
{
    if (sameColor(c, {Uint8(r), Uint8(g), Uint8(b), Uint8(a)})) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", "
                                         << int(c.a) << "), expected (" << r << ", " << g << ", " << b << ", " << a
                                         << ")";
}

inline AsteroidCell asteroid(int type, int hitPoints, int damageStage, bool falls = false)
{
    AsteroidCell a;
    a.type = static_cast<std::uint8_t>(type);
    a.hitPoints = static_cast<std::uint8_t>(hitPoints);
    a.damageStage = static_cast<std::uint8_t>(damageStage);
    a.falls = falls ? 1 : 0;
    a.present = 1;
    return a;
}

class RenderGameTest : public ::testing::Test
{
protected:
    RenderGameTest()
    {
        game.board.fill(0);
        game.current = Piece{PieceKind::T, 0, 3, -1};
        game.fallAccumulatorMs = 0;
        game.hardDropEffectMs = 0;
        game.hardDropCells.clear();
        game.clearedRows.clear();
        frame.game = &game;
        frame.font = &font;
        frame.smoothScroll = false;
    }

    std::vector<Op> draw()
    {
        RecordingRenderer rec;
        view.render(rec, nullptr, frame);
        return rec.ops;
    }

    static std::vector<Op> filter(const std::vector<Op>& ops, Kind kind)
    {
        std::vector<Op> out;
        std::copy_if(ops.begin(), ops.end(), std::back_inserter(out), [kind](const Op& op) { return op.kind == kind; });
        return out;
    }

    // Around the well's frame (407, 177, 386, 766) on the canvas, clear of the side panels and the
    // NEXT box.
    static bool inWell(const SDL_FRect& r) { return r.x >= 400 && r.y >= 170 && r.x + r.w <= 800 && r.y + r.h <= 950; }
    // The well's own fills: no side panel, no drift mote or debris.
    static std::vector<Op> wellFills(const std::vector<Op>& ops)
    {
        std::vector<Op> out;
        for (const Op& op : filter(ops, Kind::Fill)) {
            const bool mote =
                colorIs(op.color, 255, 230, 180, op.color.a) || colorIs(op.color, 180, 220, 255, op.color.a);
            if (inWell(op.rect) && !mote) {
                out.push_back(op);
            }
        }
        return out;
    }

    Game game{0};
    Font font;
    GameRenderer::SingleBoardFrame frame;
    // Each case's own view: no particles, transition or sparks of the cases before it.
    PlayEffects effects;
    SingleBoardView view{effects};
};

} // namespace renderertest
