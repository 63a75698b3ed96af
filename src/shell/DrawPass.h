#pragma once

#include <functional>

#include <SDL.h>

#include "app/AppState.h"
#include "graphics/VisibleRegions.h"

class AssetLoaderRef;
class CoopGameView;
class LoadingDriver;
class MenuState;
class PlayingState;
class SingleBoardView;
class State;
class TextureLoader;
struct GameOverPanelModel;
struct PlayRecords;
struct ScreenFlags;
struct ShellEffects;
struct StateContext;
struct TextureSlots;

// What the draw pass draws from; the objects live in the application object. Every member must
// be set.
struct DrawTargets
{
    // The game, the star fields, the pixel font, the mission log and the help flag.
    const StateContext* context = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
    TextureSlots* slots = nullptr;
    AssetLoaderRef* assetLoaderRef = nullptr;
    TextureLoader* textureLoader = nullptr;
    LoadingDriver* loading = nullptr;
    MenuState* menuState = nullptr;
    ShellEffects* effects = nullptr;            // the warp, the level background and its time base
    const PlayRecords* records = nullptr;       // the state fade and the countdown
    const ScreenFlags* flags = nullptr;         // the fade from black
    bool* mainScreenRetried = nullptr;          // the menu's own late load of its image is tried once
    SingleBoardView* singleBoardView = nullptr; // the playing screen's, for the game-over scene
    CoopGameView* coopView = nullptr;           // the same, for the scene after a co-op game
    const PlayingState* playing = nullptr;      // whether the frame's well covers the background

    std::function<State*(AppState)> screenFor; // null for states without a screen object
    std::function<GameOverPanelModel()> gameOverPanel;
    std::function<bool()> debugEnabled;
};

// One frame's drawing: the background in window pixels, the state's content on the canvas under
// the render scale, the overlays, then the present.
class DrawPass
{
public:
    explicit DrawPass(DrawTargets targets);

    // The backgrounds' motion for a frame of dt ms in a w x h window: the Loading star field in
    // Loading, the flat one elsewhere, the warp in Menu, the level background always.
    void advanceBackgrounds(AppState state, double dt, int w, int h);
    void draw(AppState state, const SDL_Rect& viewport, float scale);
    // The frame of a window nobody can see (hidden or minimised), which presents nothing. The
    // screens' drawing also does their per-frame work (a play view starts its line-clear effect,
    // the menu services its network set-up): the menu gets its render without a renderer, the
    // other states their content under a one-pixel clip every kUnseenDrawIntervalMs. The
    // backgrounds and overlays, which only draw, are left out.
    void drawUnseen(AppState state, const SDL_Rect& viewport, float scale);
    static constexpr Uint64 kUnseenDrawIntervalMs = 100;
    // The wall time of the last frame's SDL_RenderPresent (a GL driver waits there for the
    // rasteriser), so that frame timing can tell the main thread's own work apart.
    double lastPresentMs() const { return lastPresentMs_; }

private:
    void drawBackground(AppState state, int w, int h, float scale);
    void drawContent(AppState state, const SDL_Rect& viewport, float scale);
    void drawLoading(const SDL_Rect& viewport);
    void drawMenu(const SDL_Rect& viewport, float scale);
    void drawMenuImage(const SDL_Rect& viewport, float scale);
    void drawGameOver(const SDL_Rect& viewport, float scale);
    void drawOverlays(AppState state, const SDL_Rect& viewport);

    DrawTargets t_;
    double lastPresentMs_ = 0.0;
    Uint64 unseenDrawnAt_ = 0;      // SDL ticks of the last unseen content draw; 0 after a seen frame
    VisibleRegions menuImageParts_; // of the menu's frame image, found on its first frame
};
