#pragma once

#include <functional>
#include <string>

#include <SDL.h>

#include "app/AppState.h"
#include "graphics/VisibleRegions.h"

class AssetLoaderRef;
class Font;
class Game;
class LevelBackground;
class LineClearEffect;
class LoadingDriver;
class MenuState;
class SpaceWarp;
class Starfield;
class Starfield3D;
class State;
class TextureLoader;
struct Countdown;
struct FadeFromBlack;
struct GameOverPanelModel;
struct StateContext;
struct StateFade;
struct TextureSlots;

// What the draw pass draws from; the objects live in the application object. Every member must
// be set.
struct DrawTargets
{
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
    TextureSlots* slots = nullptr;
    AssetLoaderRef* assetLoaderRef = nullptr;
    TextureLoader* textureLoader = nullptr;
    LoadingDriver* loading = nullptr;
    MenuState* menuState = nullptr;
    Game* game = nullptr;
    LevelBackground* levelBackground = nullptr;
    Starfield* starfield = nullptr;
    Starfield3D* starfield3D = nullptr;
    SpaceWarp* spaceWarp = nullptr;
    LineClearEffect* lineClearEffect = nullptr;
    Font* pixelFont = nullptr;
    const double* elapsedTotal = nullptr;
    const StateFade* stateFade = nullptr;
    const Countdown* countdown = nullptr;
    const std::string* missionText = nullptr;
    const float* missionAlpha = nullptr;
    const bool* showHelpOverlay = nullptr;
    const FadeFromBlack* fadeFromBlack = nullptr;
    bool* mainScreenRetried = nullptr; // the menu's own late load of its image is tried once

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

    void draw(AppState state, const SDL_Rect& viewport, float scale);
    // The wall time of the last frame's SDL_RenderPresent (a GL driver waits there for the
    // rasteriser), so that frame timing can tell the main thread's own work apart.
    double lastPresentMs() const { return lastPresentMs_; }

private:
    void drawBackground(AppState state, int w, int h);
    void drawContent(AppState state, const SDL_Rect& viewport, float scale);
    void drawLoading(const SDL_Rect& viewport);
    void drawMenu(const SDL_Rect& viewport, float scale);
    void drawMenuImage(const SDL_Rect& viewport, float scale);
    void drawGameOver(const SDL_Rect& viewport, float scale);
    void drawOverlays(AppState state, const SDL_Rect& viewport);

    DrawTargets t_;
    double lastPresentMs_ = 0.0;
    VisibleRegions menuImageParts_; // of the menu's frame image, found on its first frame
};

// The targets the screens' context already points at (the game, the backgrounds and effects, the
// pixel font, the mission log and the help overlay's flag); the rest is the shell's to set.
DrawTargets drawTargetsFrom(const StateContext& context);
