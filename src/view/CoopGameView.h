#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <SDL_rect.h>
#include <SDL_stdinc.h>

#include "graphics/Canvas.h"
#include "view/CoopMotes.h"
#include "view/FrameClock.h"
#include "view/ScaledAtlas.h"

class CoopGame;
class Font;
class LineClearEffect;
class PlayEffects;
class TextPainter;
struct CoopLayout;
struct SDL_Renderer;
struct SDL_Texture;

namespace renderer {
class Renderer;
}

// Everything one co-op frame is drawn from, in the order renderCoopGame takes it.
struct CoopFrame
{
    const CoopGame* game = nullptr;
    Font* font = nullptr;
    LineClearEffect* lineClear = nullptr;
    SDL_Texture* blocksTex = nullptr;
    SDL_Texture* scorePanelTex = nullptr;
    SDL_Texture* nextPanelTex = nullptr;
    bool paused = false; // stops only the spawning of drift motes
    float canvasW = static_cast<float>(kCanvasWidth);
    float canvasH = static_cast<float>(kCanvasHeight);
    float scale = 1.0f;
    float outW = static_cast<float>(kCanvasWidth);
    float outH = static_cast<float>(kCanvasHeight);
    bool smoothScroll = true; // from the settings
    // The panels' text; null: the font on `sdl`.
    TextPainter* text = nullptr;
};

// The co-op play screen: the 20-column well as two halves with the divider in the gap, both
// pieces with ghosts, half-row tints, star field and motes behind each half, a next box above
// each half, a panel per player and the combined score. It reads the model only; besides drawing
// it starts the line-clear effect, re-sets its gap, and places the divider and picks its mode.
// Its frame-to-frame state (clock, smoothing, fades, motes) lives here; the board star field,
// the divider and the spark bursts are the PlayEffects it is given, shared with the single board.
class CoopGameView
{
public:
    explicit CoopGameView(PlayEffects& effects) : effects_(&effects) {}

    // The drawn column of a player's piece, gliding toward its logical one.
    struct FallSmoothing
    {
        bool valid = false;
        std::uint64_t sequence = 0;
        float visualX = 0.0f;
    };
    // A newly spawned piece fading in over durationMs.
    struct SpawnFade
    {
        bool active = false;
        std::uint64_t sequence = 0;
        Uint32 startTicks = 0;
        float durationMs = 200.0f;
        float cellSize = 0.0f;
    };

    // One frame at SDL tick count `now`. Nothing is drawn, and nothing changes, when the game or
    // the font is null. `sdl` sets blend modes and draws the star field and effects; may be null.
    void render(renderer::Renderer& draw, SDL_Renderer* sdl, const CoopFrame& frame, Uint32 now);

    const FallSmoothing& smoothing(int player) const { return smoothing_[player & 1]; }
    const SpawnFade& spawnFade(int player) const { return fades_[player & 1]; }
    bool hadClearedRows() const { return hadClearedRows_; }
    CoopMotes& motes() { return motes_; }
    PlayEffects& effects() { return *effects_; }

private:
    SDL_FPoint smoothFallOffset(const CoopGame& game, int player, const CoopLayout& l, bool smoothScroll, float dtMs,
                                Uint32 now);
    void drawSpawnFade(renderer::Renderer& draw, const CoopGame& game, int player, const CoopLayout& l,
                       const ScaledAtlas& blocks, SDL_FPoint offset, Uint32 now);

    PlayEffects* effects_;
    FrameClock clock_;
    bool hadClearedRows_ = false;
    std::array<FallSmoothing, 2> smoothing_{};
    std::array<SpawnFade, 2> fades_{};
    CoopMotes motes_;
};

namespace GameRenderer {

// Centre of the player's current piece relative to its half's top-left corner, clamped to the
// half; none for a piece without blocks.
std::optional<SDL_FPoint> coopPieceCentroid(const CoopGame& game, int player, float cell);

// One frame of the co-op play screen through the given view, with the settings' smooth scrolling.
// Nothing is drawn when the renderer, the game or the font is null.
void renderCoopGame(CoopGameView& view, SDL_Renderer* renderer, const CoopGame* game, Font* font,
                    LineClearEffect* lineClear, SDL_Texture* blocksTex, SDL_Texture* scorePanelTex,
                    SDL_Texture* nextPanelTex, bool paused, float canvasW, float canvasH, float scale, float outW,
                    float outH);

} // namespace GameRenderer
