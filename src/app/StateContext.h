#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "net/NetCoopFields.h"

class Game;
class CoopGame;
class HighscoreList;
class Starfield;
class Starfield3D;
class Font;
class LineClearEffect;
class ProfileAccount;
class StateManager;
struct SDL_Texture;

// The one record through which the screens and the play view reach the application. Pointers
// point into the application object and never change, except `highScores` (null until the
// start-up loader has finished) and the texture fields, which the main loop refreshes every frame.
// The network co-op values, the owned `NetSession` and the transient message are the base's.
struct StateContext : NetCoopFields
{
    StateContext();
    ~StateContext();
    StateContext(StateContext&&) noexcept;
    StateContext& operator=(StateContext&&) noexcept;
    StateContext(const StateContext&) = delete;
    StateContext& operator=(const StateContext&) = delete;

    Game* game = nullptr;
    CoopGame* coopGame = nullptr;
    HighscoreList* highScores = nullptr;
    Starfield* starfield = nullptr;
    Starfield3D* starfield3D = nullptr;
    Font* font = nullptr;      // Exo2, base size 20
    Font* pixelFont = nullptr; // Orbitron, base size 22
    LineClearEffect* lineClearEffect = nullptr;

    SDL_Texture* logoTex = nullptr;
    SDL_Texture* sizedLogoTex = nullptr;
    int sizedLogoW = 0;
    int sizedLogoH = 0;
    SDL_Texture* spareTex = nullptr;
    SDL_Texture* blocksTex = nullptr;
    SDL_Texture* asteroidsTex = nullptr;
    SDL_Texture* scorePanelTex = nullptr;
    SDL_Texture* statisticsPanelTex = nullptr;
    SDL_Texture* nextPanelTex = nullptr;
    SDL_Texture* holdPanelTex = nullptr;
    SDL_Texture* mainScreenTex = nullptr;
    int mainScreenTexW = 0;
    int mainScreenTexH = 0;
    SDL_Texture* buttonBarTex = nullptr;
    int buttonBarTexW = 0;
    int buttonBarTexH = 0;

    bool* musicEnabled = nullptr;
    int* startLevel = nullptr;
    int* hoveredButton = nullptr;
    bool* showSettingsPopup = nullptr;
    bool* showHelpOverlay = nullptr;
    bool* showExitPopup = nullptr;
    int* exitPopupSelection = nullptr;
    bool* countdownActive = nullptr;
    bool* countdownPending = nullptr;
    bool* skipLevelUpSound = nullptr;
    bool* challengeClearActive = nullptr;
    double* challengeClearTimer = nullptr;
    double* challengeClearDuration = nullptr;
    std::vector<int>* challengeClearOrder = nullptr;
    std::string* missionText = nullptr;
    int* missionLevel = nullptr;
    float* missionAlpha = nullptr;
    std::string* playerName = nullptr;
    bool* coopVsComputer = nullptr;
    bool* textFieldFocused = nullptr;  // set by a screen while its text field has the keyboard
    ProfileAccount* account = nullptr; // the player's backend account as the screens show it

    bool* fullscreen = nullptr;
    std::function<void(bool)> setFullscreen;
    std::function<bool()> isFullscreen;
    std::function<void()> requestQuit;
    std::function<void()> startPlayTransition;
    std::function<void(AppState)> requestStateChange;
    // Refreshes the score table from the online one on a worker thread that the shell joins.
    std::function<void()> refreshOnlineScores;

    bool* fadeFromBlackActive = nullptr;
    float* fadeFromBlackAlpha = nullptr;

    StateManager* stateManager = nullptr;
};
