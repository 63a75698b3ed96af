#pragma once

#include <cstdint>

#include "graphics/SdlHandles.h"
#include "states/State.h"
#include "view/PlayViews.h"

class Game;

// The Playing screen: turns key presses into the model's one-off actions, steps the single-board
// game, finishes line clears and draws the scene, blurred behind the pause and quit overlays.
class PlayingState : public State
{
public:
    using State::State;

    void onEnter() override;
    void onExit() override;
    // The pause look's texture goes before the renderer, also when the game quits in Playing.
    void releaseTextures();
    void handleEvent(const SDL_Event& event) override;
    void update(double elapsedMs) override;
    void render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport) override;

    // Up rotates clockwise (else counter-clockwise); X flips it.
    bool upRotatesClockwise() const;

    // Whether the quit dialog is open and drawn: the countdown and the level-clear dissolve draw
    // the scene without it, and a dialog takes keys and clicks only while it can be seen. The
    // frame draws it exactly then, blurred behind or (without the blur texture) plainly.
    static bool exitDialogShown(const StateContext& context);
    // The reset of a game that is being left for the menu: the model announces no level on the
    // way out (a challenge reset sets its first level up again).
    static void resetForMenu(Game& game, int startLevel);
    // The play views and their frame-to-frame state; the shell draws the ended game under the
    // game-over panel through them and holds the game still while the spawn transition runs.
    PlayViews& views() { return views_; }
    // Whether this frame draws the single board's well opaque over the background: not in co-op,
    // not behind the pause look (the blurred scene is translucent), not without a font.
    bool drawsOpaqueWell() const;

protected:
    // The off-screen texture the paused scene is blurred through; null when it cannot be made.
    virtual TexturePtr makeBlurTexture(SDL_Renderer* renderer, int w, int h);

private:
    bool isCoop() const;
    bool isNetworkGame() const;
    bool countdownRunning() const;
    // The paused or quit-dialog look: the scene blurred under an overlay.
    bool pauseLookWanted() const;
    void handleExitPopupKey(SDL_Scancode key);
    void handleSingleBoardKey(SDL_Scancode key);
    void handleLocalCoopKey(SDL_Scancode key);
    void drawNetStatus(SDL_Renderer* renderer);
    void holdPiece();
    void drawScene(SDL_Renderer* renderer, float scale, int outW, int outH);
    // The scene through the blur texture, smeared over the whole output.
    void drawBlurredScene(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport, int w, int h);

    PlayViews views_;
    TexturePtr blurTexture;
    std::uint64_t lastPiecesSpawned = 0;
    bool spawnTransitionPending = false; // a new piece appeared; its transition starts next frame
    int blurWidth = 0;
    int blurHeight = 0;
    bool blurFailureLogged = false;
};
