#include "app/QuadrixApp.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "app/CanvasLayout.h"
#include "app/CountdownOverlay.h"
#include "app/ExitDialogLayout.h"
#include "app/GameEventSounds.h"
#include "app/GameOverFlow.h"
#include "app/GameOverPanel.h"
#include "app/GlobalKeys.h"
#include "app/LoadingProgress.h"
#include "app/LoadingScreen.h"
#include "app/LoadingSequence.h"
#include "app/NameEntry.h"
#include "app/PlayerControls.h"
#include "app/StateContext.h"
#include "app/StateFade.h"
#include "app/StateManager.h"
#include "app/TraceLog.h"
#include "data/HighscoreList.h"
#include "data/Settings.h"
#include "game/CoopGame.h"
#include "game/CpuPartner.h"
#include "game/Game.h"
#include "game/ModelServices.h"
#include "graphics/AssetLoader.h"
#include "graphics/AssetLoaderRef.h"
#include "graphics/AssetPaths.h"
#include "graphics/Font.h"
#include "graphics/SdlHandles.h"
#include "graphics/TextureCache.h"
#include "graphics/TextureLoader.h"
#include "media/IAudioSystem.h"
#include "media/SoundEffectManager.h"
#include "net/NetSession.h"
#include "states/HelpOverlay.h"
#include "states/LevelSelectorState.h"
#include "states/LoadingState.h"
#include "states/MenuButtonGrid.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "states/PlayingState.h"
#include "states/ProfileState.h"
#include "states/VideoState.h"
#include "view/GameRenderer.h"
#include "view/LevelBackground.h"
#include "view/LineClearEffect.h"
#include "view/SpaceWarp.h"
#include "view/SpawnTransition.h"
#include "view/Starfield.h"
#include "view/Starfield3D.h"

namespace QuadrixApp {
namespace {

// The game's event sounds go through the sound-effect manager.
class ManagerSoundSink final : public SoundSink
{
public:
    bool canPlay() const override
    {
        const SoundEffectManager& manager = SoundEffectManager::instance();
        return manager.isEnabled() && manager.isInitialized();
    }
    void play(const std::string& id, float volume) override { SoundEffectManager::instance().playSound(id, volume); }
};

bool isInputEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return true;
    default:
        return false;
    }
}

bool isQuitEvent(const SDL_Event& event)
{
    return event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

// Headless drivers accept the vertical-sync flag but never wait for a display.
bool presentsWithoutVsync(const char* videoDriver, const char* rendererName)
{
    const std::string driver = videoDriver ? videoDriver : "";
    const std::string name = rendererName ? rendererName : "";
    return driver == "dummy" || driver == "offscreen" || name == "software";
}

} // namespace

// The one application object: owns every long-lived resource of the process.
struct Impl
{
    Impl() = default;
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int init();
    void run();
    // One iteration of the main loop; false when the rest of the frame was skipped.
    bool frame();
    void shutdown();

    // Seams for tests: the frame clock and the held-key source.
    std::function<std::uint64_t()> performanceCounter = [] { return SDL_GetPerformanceCounter(); };
    std::function<std::uint64_t()> performanceFrequency = [] { return SDL_GetPerformanceFrequency(); };
    std::function<const std::uint8_t*()> keyboardState = [] { return SDL_GetKeyboardState(nullptr); };

    // Loading bookkeeping (shown by the loading screen).
    std::vector<std::string> loadingErrors;
    std::mutex loadingErrorsMutex;
    std::atomic<int> loadingTotal{0};
    std::atomic<int> loadingLoaded{0};
    std::string currentLoadingItem;
    std::mutex currentLoadingItemMutex;

    bool showSettingsPopup = false;
    bool showHelpOverlay = false;
    bool showExitPopup = false;
    int exitPopupSelection = 1;
    bool musicEnabled = true;
    int hoveredButton = -1;

    NameEntry nameEntry;
    bool pausedByHelp = false;
    bool textFieldFocused = false; // a screen's text field has the keyboard

    bool sdlStarted = false;
    bool ttfStarted = false;
    WindowPtr window;
    RendererPtr renderer;

    AssetLoader assetLoader;
    std::unique_ptr<AssetLoaderRef> assetLoaderRef;
    std::unique_ptr<TextureLoader> textureLoader;
    TextureCache textureCache;
    Font pixelFont; // Orbitron
    Font font;      // Exo2

    HighscoreList highscores;
    std::atomic<bool> highscoresLoaded{false};
    std::jthread scoreLoaderThread; // after the table: it is joined before the table goes

    std::jthread menuTrackThread;
    bool paceFrames = false; // the renderer cannot wait for vertical sync
    static constexpr double kPacedFrameMs = 1000.0 / 60.0;

    // Texture slots: owned by the texture cache, never destroyed through these pointers.
    TextureSlots slots;
    LoadingImages loadingImages;
    LoadingImageServices imageServices;
    bool mainScreenRetried = false; // the menu's own late load of its image is tried once

    int tracksQueued = 0;
    int tracksLoaded = 0;
    bool musicLoadDone = false;
    bool musicStarted = false;
    bool musicLoadingStarted = false;
    bool firstLoadingFrameDone = false;
    bool menuTrackRequested = false;
    AppState musicPreviousState = AppState::Loading;

    int startLevel = 0;
    std::atomic<bool> loadingStarted{false};
    std::atomic<bool> loadingDone{false};

    bool skipNextClearVoice = false;
    bool skipLevelUpSound = false;
    ManagerSoundSink soundSink;
    GameEventSounds eventSounds{soundSink, skipNextClearVoice, skipLevelUpSound};
    bool coopVsComputer = false;

    AppState currentState = AppState::Loading;
    double loadingProgress = 0.0;
    std::uint64_t loadingStartTicks = 0;
    bool running = true;
    bool fullscreen = false;

    double dasDelayMs = 170.0;
    double arrDelayMs = 40.0;

    SDL_Rect viewport{0, 0, kCanvasWidth, kCanvasHeight};
    float scale = 1.0f;
    std::uint64_t lastCounter = 0;

    StateFade stateFade;
    Countdown countdown;
    FadeHost fadeHost;
    double elapsedTotal = 0.0;

    std::string missionText;
    int missionLevel = 0;
    float missionAlpha = 0.0f;
    double missionTimer = 0.0;

    bool challengeClearActive = false;
    double challengeClearTimer = 0.0;
    double challengeClearDuration = 0.0;
    int challengeClearNextLevel = 0;
    std::vector<int> challengeClearOrder;

    std::mt19937 effectRng{std::random_device{}()};

    Starfield starfield;
    Starfield3D starfield3D; // behind the loading screen
    SpaceWarp spaceWarp;
    LineClearEffect lineClearEffect;
    std::unique_ptr<LevelBackground> levelBackground = std::make_unique<LevelBackground>();

    std::unique_ptr<Game> game;
    std::unique_ptr<CoopGame> coopGame;
    CpuPartner cpuPartner;
    CoopMoveState singleMove; // the single player's held LEFT / RIGHT
    std::array<CoopMoveState, 2> coopMoves{};

    std::unique_ptr<StateManager> stateManager;
    StateContext context;

    std::unique_ptr<LoadingState> loadingState;
    std::unique_ptr<VideoState> videoState;
    std::unique_ptr<MenuState> menuState;
    std::unique_ptr<OptionsState> optionsState;
    std::unique_ptr<ProfileState> profileState;
    std::unique_ptr<LevelSelectorState> levelSelectorState;
    std::unique_ptr<PlayingState> playingState;

    FadeFromBlack fadeFromBlack;

    std::string introVideoPath = "assets/videos/nebulock_intro.mp4";

private:
    void installModelServices();
    void publishHighscoresWhenLoaded();
    void createModels();
    void initEffects();
    void handleWarpKey(const SDL_Event& event);
    void updateBackgrounds(double dt, int w, int h);
    void drawBackground(int w, int h);
    void setUpFadeHost();
    void beginPlayTransition();
    void drawOverlays();
    void stepModels(double dt);
    void handleGlobalKey(const SDL_Event& event);
    void setMusicEnabled(bool on);
    void toggleHelpOverlay();
    void handleMenuMouse(const SDL_Event& event);
    void handleQuitDialogClick(const SDL_Event& event);
    void handleBriefingKey(const SDL_Event& event);
    bool playingCoop() const;
    FinishedGame finishedGame() const;
    GameOverHost gameOverHost();
    void enterGameOver();
    void drawGameOver();
    void fillContext();
    void createScreens();
    void registerScreens();
    State* currentScreen();
    void handleEvents();
    void advanceLoading();
    void runFirstLoadingFrame();
    void setUpImageServices();
    void advanceMusicLoading();
    void startMusicForState();
    void loadMenuTrack();
    void loadSoundEffects();
    void logTextureSlots() const;
    bool debugEnabled() const;
    void drawLoading();
    void drawMenuImage();
    void copyTextureSlots();
    void draw();
};

int Impl::init()
{
    std::srand(static_cast<unsigned>(SDL_GetTicks()));
    installModelServices();

    Settings& settings = Settings::instance();
    settings.load();
    {
        std::lock_guard lock(settings.mutex);
        musicEnabled = settings.musicEnabled;
        nameEntry.playerName = settings.playerName;
        fullscreen = settings.fullscreen;
    }
    SoundEffectManager::instance().setEnabled(settings.soundEnabled);

    if (nameEntry.playerName.empty()) {
        nameEntry.playerName = "Player";
    }

    // A machine without a usable audio device still gets a window: retry with video alone.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "SDL_Init failed: %s", SDL_GetError());
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "SDL_Init failed: %s", SDL_GetError());
        }
    }
    sdlStarted = true;
    ttfStarted = TTF_Init() == 0;

    Uint32 windowFlags = SDL_WINDOW_RESIZABLE;
    if (fullscreen) {
        windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window.reset(SDL_CreateWindow("Nebulock (SDL3)", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kCanvasWidth,
                                  kCanvasHeight, windowFlags));
    const auto abandonStart = [this] {
        window.reset();
        if (ttfStarted) {
            TTF_Quit();
            ttfStarted = false;
        }
        SDL_Quit();
        sdlStarted = false;
        return 1;
    };
    if (!window) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "SDL_CreateWindow failed: %s", SDL_GetError());
        return abandonStart();
    }
    // Textures are filtered linearly, as the atlas insets assume.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "SDL_CreateRenderer failed: %s", SDL_GetError());
        return abandonStart();
    }
    // SDL2 starts text input with the video subsystem; the screens start it when they need it.
    SDL_StopTextInput();
    SDL_RendererInfo info{};
    paceFrames = SDL_GetRendererInfo(renderer.get(), &info) != 0 || (info.flags & SDL_RENDERER_PRESENTVSYNC) == 0 ||
                 presentsWithoutVsync(SDL_GetCurrentVideoDriver(), info.name);
    if (paceFrames) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Renderer %s has no vertical sync; pacing frames to 60 Hz",
                    info.name ? info.name : "?");
    }

    if (char* base = SDL_GetBasePath()) {
        setAssetBasePath(base);
        SDL_free(base);
    } else {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "SDL_GetBasePath() failed; asset lookups rely on current directory: %s", SDL_GetError());
    }

    assetLoader.setRenderer(renderer.get());
    assetLoader.setCache(&textureCache);
    assetLoaderRef = std::make_unique<AssetLoaderRef>(&assetLoader);
    textureLoader = std::make_unique<TextureLoader>(&loadingLoaded, &currentLoadingItem, &currentLoadingItemMutex,
                                                    &loadingErrors, &loadingErrorsMutex, &textureCache);
    setUpImageServices();

    scoreLoaderThread = std::jthread([this] {
        try {
            highscores.loadHighscoresThread(highscoresLoaded);
        } catch (...) {
            highscoresLoaded.store(true);
        }
    });

    initEffects();
    createModels();

    currentState = AppState::Loading;
    loadingProgress = 0.0;
    loadingStartTicks = SDL_GetTicks64();
    running = true;
    dasDelayMs = 170.0;
    arrDelayMs = 40.0;
    viewport = SDL_Rect{0, 0, kCanvasWidth, kCanvasHeight};
    scale = 1.0f;
    lastCounter = performanceCounter();
    stateFade = StateFade{};
    countdown = Countdown{};
    elapsedTotal = 0.0;
    setUpFadeHost();

    stateManager = std::make_unique<StateManager>(AppState::Loading);
    fillContext();
    createScreens();
    registerScreens();

    loadingState->onEnter();
    loadingStarted.store(true);
    return 0;
}

void Impl::fillContext()
{
    context = StateContext{};
    context.stateManager = stateManager.get();
    context.game = game.get();
    context.coopGame = coopGame.get();
    context.starfield = &starfield;
    context.starfield3D = &starfield3D;
    context.lineClearEffect = &lineClearEffect;
    context.font = &font;
    context.pixelFont = &pixelFont;
    context.musicEnabled = &musicEnabled;
    context.startLevel = &startLevel;
    context.hoveredButton = &hoveredButton;
    context.showSettingsPopup = &showSettingsPopup;
    context.showHelpOverlay = &showHelpOverlay;
    context.showExitPopup = &showExitPopup;
    context.exitPopupSelection = &exitPopupSelection;
    context.countdownActive = &stateFade.countdownActive;
    context.countdownPending = &stateFade.countdownPending;
    context.skipLevelUpSound = &skipLevelUpSound;
    context.challengeClearActive = &challengeClearActive;
    context.challengeClearTimer = &challengeClearTimer;
    context.challengeClearDuration = &challengeClearDuration;
    context.challengeClearOrder = &challengeClearOrder;
    context.missionText = &missionText;
    context.missionLevel = &missionLevel;
    context.missionAlpha = &missionAlpha;
    context.playerName = &nameEntry.playerName;
    context.textFieldFocused = &textFieldFocused;
    context.coopVsComputer = &coopVsComputer;
    context.fullscreen = &fullscreen;
    context.fadeFromBlackActive = &fadeFromBlack.active;
    context.fadeFromBlackAlpha = &fadeFromBlack.alpha;

    context.setFullscreen = [this](bool on) {
        SDL_SetWindowFullscreen(window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        fullscreen = on;
    };
    context.isFullscreen = [this] { return window && (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) != 0; };
    context.requestQuit = [this] { running = false; };
    context.startPlayTransition = [this] { beginPlayTransition(); };
    context.requestStateChange = [this](AppState state) {
        if (!stateManager) {
            return;
        }
        if (state == AppState::Playing) {
            beginPlayTransition();
        } else {
            beginStateFade(stateFade, countdown, state, false, fadeHost);
        }
    };
}

void Impl::installModelServices()
{
    ModelServices& services = ModelServices::instance();
    services.performanceCounter = [] { return static_cast<std::uint64_t>(SDL_GetPerformanceCounter()); };
    services.performanceFrequency = [] { return static_cast<std::uint64_t>(SDL_GetPerformanceFrequency()); };
    services.ticksMs = [] { return static_cast<std::uint32_t>(SDL_GetTicks()); };
    services.log = [](ModelServices::LogLevel level, const std::string& text) {
        switch (level) {
        case ModelServices::LogLevel::Info:
            SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
            break;
        case ModelServices::LogLevel::Warn:
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
            break;
        case ModelServices::LogLevel::Error:
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
            break;
        }
    };
}

void Impl::initEffects()
{
    starfield.init(200, kCanvasWidth, kCanvasHeight);
    starfield3D.init(kCanvasWidth, kCanvasHeight, 200);
    spaceWarp.init(kCanvasWidth, kCanvasHeight, 420);
    spaceWarp.engageAutopilot();
    lineClearEffect.init(renderer.get());
}

void Impl::createModels()
{
    game = std::make_unique<Game>(startLevel);
    game->speedMultiplier = 2.0;
    game->reset(startLevel);

    skipNextClearVoice = false;
    game->onLinesCleared = [this](int rows) { eventSounds.onLinesCleared(rows); };
    game->onLevelUp = [this](int level) { eventSounds.onLevelUp(level); };
    game->onAsteroidDestroyed = [this](AsteroidType) { eventSounds.onAsteroidDestroyed(); };

    coopGame = std::make_unique<CoopGame>(startLevel);
    coopGame->onLinesCleared = [this](int rows) { eventSounds.onLinesCleared(rows); };
    coopGame->onLevelUp = [this](int level) { eventSounds.onLevelUp(level); };
}

void Impl::setUpFadeHost()
{
    fadeHost.currentState = [this] { return stateManager ? stateManager->getState() : currentState; };
    fadeHost.switchState = [this](AppState state) {
        currentState = state;
        stateManager->setState(state);
    };
    fadeHost.isChallengeMode = [this] { return game && game->mode == GameMode::Challenge; };
    fadeHost.challengeLevel = [this] { return game ? game->getChallengeLevel() : 1; };
    fadeHost.setGamePaused = [this](bool paused) {
        if (game) {
            game->setPaused(paused);
        }
    };
    fadeHost.setMissionLog = [](int) {};
    fadeHost.clearMissionLog = [this] {
        missionText.clear();
        missionLevel = 0;
    };
}

void Impl::beginPlayTransition()
{
    if (!stateManager) {
        return;
    }
    if (playingCoop() && coopVsComputer) {
        cpuPartner.reset();
    }
    if (stateManager->getState() == AppState::Menu) {
        beginStateFade(stateFade, countdown, AppState::Playing, true, fadeHost);
        return;
    }
    currentState = AppState::Playing;
    stateManager->setState(AppState::Playing);
}

void Impl::createScreens()
{
    loadingState = std::make_unique<LoadingState>(&context);
    videoState = std::make_unique<VideoState>(&context);
    menuState = std::make_unique<MenuState>(&context);
    optionsState = std::make_unique<OptionsState>(&context);
    profileState = std::make_unique<ProfileState>(&context);
    levelSelectorState = std::make_unique<LevelSelectorState>(&context);
    playingState = std::make_unique<PlayingState>(&context);
}

void Impl::registerScreens()
{
    StateManager& sm = *stateManager;
    sm.registerEventHandler(AppState::Loading, [this](const SDL_Event& e) { loadingState->handleEvent(e); });
    sm.registerEnterHook(AppState::Loading, [this] {
        loadingState->onEnter();
        loadingStarted.store(true);
    });
    sm.registerExitHook(AppState::Loading, [this] { loadingState->onExit(); });

    sm.registerEventHandler(AppState::Video, [this](const SDL_Event& e) {
        if (videoState) {
            videoState->handleEvent(e);
        }
    });
    sm.registerEnterHook(AppState::Video, [this] {
        // enterVideoOrSkip: without a playable intro the video state hands straight over to the menu.
        if (!videoState || !videoState->begin(renderer.get(), introVideoPath)) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Intro video unavailable; skipping to Menu");
            currentState = AppState::Menu;
            stateManager->setState(AppState::Menu);
            return;
        }
        videoState->onEnter();
    });
    sm.registerExitHook(AppState::Video, [this] {
        if (videoState) {
            videoState->onExit();
        }
    });

    const auto registerScreen = [&sm](AppState state, State* screen) {
        sm.registerEventHandler(state, [screen](const SDL_Event& e) { screen->handleEvent(e); });
        sm.registerEnterHook(state, [screen] { screen->onEnter(); });
        sm.registerExitHook(state, [screen] { screen->onExit(); });
    };
    registerScreen(AppState::Menu, menuState.get());
    registerScreen(AppState::Options, optionsState.get());
    registerScreen(AppState::Profile, profileState.get());
    registerScreen(AppState::LevelSelector, levelSelectorState.get());
    registerScreen(AppState::Playing, playingState.get());
}

State* Impl::currentScreen()
{
    switch (currentState) {
    case AppState::Loading:
        return loadingState.get();
    case AppState::Video:
        return videoState.get();
    case AppState::Menu:
        return menuState.get();
    case AppState::Options:
        return optionsState.get();
    case AppState::Profile:
        return profileState.get();
    case AppState::LevelSelector:
        return levelSelectorState.get();
    case AppState::Playing:
        return playingState.get();
    case AppState::LevelSelect:
    case AppState::GameOver:
        return nullptr;
    }
    return nullptr;
}

void Impl::run()
{
    const double frequency = static_cast<double>(std::max<std::uint64_t>(1, performanceFrequency()));
    while (running) {
        const std::uint64_t start = performanceCounter();
        frame();
        if (paceFrames) {
            // Without vertical sync (dummy or software drivers) the loop would spin a core.
            const double spentMs = static_cast<double>(performanceCounter() - start) * 1000.0 / frequency;
            if (spentMs < kPacedFrameMs) {
                SDL_Delay(static_cast<Uint32>(kPacedFrameMs - spentMs));
            }
        }
    }
}

void Impl::publishHighscoresWhenLoaded()
{
    if (scoreLoaderThread.joinable()) {
        scoreLoaderThread.join();
    }
    if (!context.highScores) {
        context.highScores = &highscores;
    }
}

bool Impl::frame()
{
    if (!context.highScores && highscoresLoaded.load()) {
        publishHighscoresWhenLoaded();
    }

    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window.get(), &w, &h);
    scale = computeCanvasScale(w, h);
    viewport = SDL_Rect{0, 0, w, h};

    handleEvents();
    currentState = stateManager->getState();

    const std::uint64_t now = performanceCounter();
    const std::uint64_t frequency = std::max<std::uint64_t>(1, performanceFrequency());
    double dt = static_cast<double>(now - lastCounter) * 1000.0 / static_cast<double>(frequency);
    lastCounter = now;
    dt = std::min(dt, 100.0);
    elapsedTotal += dt;

    advanceFadeFromBlack(fadeFromBlack, dt);

    // While a new piece fades in, neither the board nor its held moves advance.
    const bool boardStandsStill = currentState == AppState::Playing && GameRenderer::spawnTransitionActive();
    if (game && !boardStandsStill) {
        applySinglePlayerControls(*game, singleMove, currentState == AppState::Playing,
                                  readSinglePlayerKeys(keyboardState()), dt);
    }

    advanceMusicLoading();
    stepModels(dt);
    if (currentState == AppState::Loading) {
        advanceLoading();
        currentState = stateManager->getState();
    }
    startMusicForState();
    updateBackgrounds(dt, w, h);
    // Nothing advances the effect once the game is over: no frozen flash on the game-over screen.
    if (currentState == AppState::GameOver && lineClearEffect.isActive()) {
        lineClearEffect.reset();
    }

    if (State* screen = currentScreen()) {
        screen->update(dt);
    }
    currentState = stateManager->getState();

    copyTextureSlots();
    advanceStateFade(stateFade, countdown, dt, fadeHost);
    currentState = stateManager->getState();
    draw();
    return true;
}

void Impl::stepModels(double dt)
{
    if (currentState != AppState::Playing || !game) {
        return;
    }
    if (game->mode == GameMode::Cooperate && coopGame) {
        if (context.netCoopActive && context.netSession) {
            return; // stepped in lockstep with the peer
        }
        stepLocalCoop(*coopGame, coopMoves, coopVsComputer ? &cpuPartner : nullptr, game->isPaused(),
                      readLocalCoopKeys(keyboardState()), dt);
        if (coopGame->isGameOver()) {
            enterGameOver();
        }
        return;
    }
    if (!game->isPaused() && !GameRenderer::spawnTransitionActive()) {
        game->update(dt);
    }
    LineClearEffect* effect = context.lineClearEffect;
    if (effect && effect->isActive() && effect->update(static_cast<float>(dt / 1000.0))) {
        game->applyLineClear();
    }
    if (game->isGameOver()) {
        enterGameOver();
    }
}

void Impl::handleEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (isQuitEvent(event)) {
            running = false;
            continue;
        }
        const bool helpWasShown = showHelpOverlay;
        if (!(helpWasShown && isInputEvent(event))) {
            stateManager->handleEvent(event);
            currentState = stateManager->getState();
        }
        handleGlobalKey(event);
        if (!helpWasShown) {
            if (currentState == AppState::Menu) {
                handleMenuMouse(event);
            } else if (currentState == AppState::Playing) {
                handleQuitDialogClick(event);
            } else if (currentState == AppState::GameOver) {
                handleGameOverEvent(nameEntry, finishedGame(), event, gameOverHost());
            }
            currentState = stateManager->getState();
        }
        handleBriefingKey(event);
    }
}

void Impl::setMusicEnabled(bool on)
{
    musicEnabled = on;
    // The mute follows the flag, whatever state the audio system was left in.
    if (IAudioSystem* audio = getAudio(); audio && audio->isMuted() == on) {
        audio->toggleMute();
    }
    Settings::instance().setMusicEnabled(on);
}

void Impl::toggleHelpOverlay()
{
    const bool inPlaying = currentState == AppState::Playing && game;
    if (!showHelpOverlay) {
        showHelpOverlay = true;
        if (inPlaying) {
            pausedByHelp = !game->isPaused();
            game->setPaused(true);
        }
        return;
    }
    showHelpOverlay = false;
    if (inPlaying && pausedByHelp) {
        game->setPaused(false);
    }
    pausedByHelp = false;
}

void Impl::handleGlobalKey(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN) {
        return;
    }
    const bool typing = textFieldFocused || (currentState == AppState::GameOver && nameEntry.active);
    IAudioSystem* audio = getAudio();
    SoundEffectManager& sounds = SoundEffectManager::instance();
    switch (globalKeyFor(event.key, currentState, showHelpOverlay, typing)) {
    case GlobalKey::None:
        break;
    case GlobalKey::ToggleMusic:
        setMusicEnabled(!musicEnabled);
        break;
    case GlobalKey::NextTrack:
        if (audio) {
            audio->skipToNextTrack();
            if (!musicStarted && audio->getLoadedTrackCount() > 0) {
                musicStarted = true;
                setMusicEnabled(true);
            }
        }
        break;
    case GlobalKey::ToggleSound:
        sounds.setEnabled(!sounds.isEnabled());
        Settings::instance().setSoundEnabled(sounds.isEnabled());
        break;
    case GlobalKey::ToggleHelp:
        toggleHelpOverlay();
        break;
    case GlobalKey::HideHelp:
        showHelpOverlay = false;
        if (currentState == AppState::Playing && pausedByHelp && game) {
            game->setPaused(false);
        }
        pausedByHelp = false;
        break;
    case GlobalKey::ToggleFullscreen:
        fullscreen = !fullscreen;
        SDL_SetWindowFullscreen(window.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        Settings::instance().setFullscreen(fullscreen);
        break;
    case GlobalKey::WarpForward:
    case GlobalKey::WarpBankLeft:
    case GlobalKey::WarpBankRight:
    case GlobalKey::WarpReverse:
    case GlobalKey::WarpAutopilot:
        handleWarpKey(event);
        break;
    }
}

void Impl::handleMenuMouse(const SDL_Event& event)
{
    const bool motion = event.type == SDL_MOUSEMOTION;
    const bool press = event.type == SDL_MOUSEBUTTONDOWN;
    if (!motion && !press) {
        return;
    }
    const float px = static_cast<float>(motion ? event.motion.x : event.button.x);
    const float py = static_cast<float>(motion ? event.motion.y : event.button.y);
    if (px < 0 || py < 0 || px >= static_cast<float>(viewport.w) || py >= static_cast<float>(viewport.h)) {
        return;
    }
    if (motion && showSettingsPopup) {
        return;
    }
    if (press && showSettingsPopup) {
        showSettingsPopup = false;
        return;
    }
    const MenuLayoutInput layout{kCanvasWidth, kCanvasHeight, viewport.w, viewport.h, scale};
    const float x = px / scale;
    const float y = py / scale;
    const MenuMouseResult result = ::handleMenuMouse(layout, event, x, y, hoveredButton);
    hoveredButton = result.hovered;
    if (!press) {
        return;
    }
    if (result.activated) {
        switch (static_cast<MenuAction>(*result.activated)) {
        case MenuAction::PLAY:
            if (game) {
                game->setMode(GameMode::Classic);
            }
            context.startPlayTransition();
            break;
        case MenuAction::COOPERATE:
            menuState->setCoopPanelOpen(true, false);
            break;
        case MenuAction::CHALLENGE:
            if (game) {
                game->setMode(GameMode::Challenge);
                skipLevelUpSound = true;
                game->startChallenge(1);
            }
            context.startPlayTransition();
            break;
        case MenuAction::LEVEL:
            context.requestStateChange(AppState::LevelSelector);
            break;
        case MenuAction::OPTIONS:
            context.requestStateChange(AppState::Options);
            break;
        case MenuAction::PROFILE:
            context.requestStateChange(AppState::Profile);
            break;
        case MenuAction::HELP:
            menuState->openHelpPanel(true);
            break;
        case MenuAction::ABOUT:
            menuState->openAboutPanel(true);
            break;
        // The keyboard's EXIT panel, so that the click shows something to confirm.
        case MenuAction::EXIT:
            menuState->openExitPanel();
            break;
        }
    }
    if (x >= 1140 && x <= 1190 && y >= 10 && y <= 40) {
        showSettingsPopup = true;
    }
}

void Impl::handleQuitDialogClick(const SDL_Event& event)
{
    if (event.type != SDL_MOUSEBUTTONDOWN || !showExitPopup) {
        return;
    }
    const float x = static_cast<float>(event.button.x);
    const float y = static_cast<float>(event.button.y);
    if (x < 0 || y < 0 || x >= static_cast<float>(viewport.w) || y >= static_cast<float>(viewport.h)) {
        return;
    }
    // The areas of the dialog as it is drawn, in window pixels.
    const ExitDialogLayout layout =
        computeExitDialogLayout(static_cast<float>(viewport.w), static_cast<float>(viewport.h), scale);
    switch (exitDialogClickAt(layout, x, y)) {
    case ExitDialogClick::Inside:
        break;
    case ExitDialogClick::Yes:
        showExitPopup = false;
        if (game) {
            game->reset(startLevel);
        }
        currentState = AppState::Menu;
        stateManager->setState(AppState::Menu);
        break;
    case ExitDialogClick::No:
    case ExitDialogClick::Outside:
        showExitPopup = false;
        if (game) {
            game->setPaused(false);
        }
        break;
    }
}

void Impl::handleBriefingKey(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN || event.key.repeat || !stateFade.countdownActive ||
        countdown.kind != CountdownKind::ChallengeBriefing || !countdown.waitingForSpace) {
        return;
    }
    if (event.key.keysym.scancode == SDL_SCANCODE_SPACE) {
        startBriefingCountdown(stateFade, countdown);
    } else if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
        if (!showExitPopup) {
            showExitPopup = true;
            exitPopupSelection = 1;
        }
        cancelCountdown(stateFade, countdown);
        if (game) {
            game->setPaused(true);
        }
    }
}

bool Impl::playingCoop() const
{
    return game && coopGame && game->getMode() == GameMode::Cooperate;
}

FinishedGame Impl::finishedGame() const
{
    FinishedGame f;
    if (playingCoop()) {
        f.mode = coopVsComputer ? NameEntryMode::CoopWithComputer : NameEntryMode::CoopTwoPlayers;
        f.score = coopGame->getScore(0) + coopGame->getScore(1);
        f.lines = coopGame->getLines();
        f.level = coopGame->getLevel();
        f.seconds = static_cast<double>(static_cast<long long>(coopGame->elapsedSeconds()));
    } else if (game) {
        f.challenge = game->getMode() == GameMode::Challenge;
        f.score = game->getScore();
        f.lines = game->getLines();
        f.level = game->getLevel();
        f.seconds = game->elapsedSeconds();
    }
    return f;
}

GameOverHost Impl::gameOverHost()
{
    GameOverHost host;
    host.addScore = [this](const GameOverResult& r) {
        publishHighscoresWhenLoaded();
        if (context.highScores) {
            context.highScores->addScore(r.score, r.lines, r.level, r.seconds, r.name, r.gameType);
        }
    };
    host.setProfileName = [](const std::string& name) { Settings::instance().setPlayerName(name); };
    host.setTextInput = [this](bool on) {
        if (on) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
        (void)this;
    };
    host.restart = [this] {
        if (game) {
            if (game->getMode() == GameMode::Challenge) {
                game->startChallenge(1);
            } else {
                game->setMode(playingCoop() ? GameMode::Cooperate : GameMode::Classic);
                game->reset(startLevel);
            }
        }
        currentState = AppState::Playing;
        stateManager->setState(AppState::Playing);
    };
    host.toMenu = [this] {
        currentState = AppState::Menu;
        stateManager->setState(AppState::Menu);
    };
    return host;
}

// The result of a game without points, or the name entry, is set up before the switch; GameOver
// has no hooks of its own.
void Impl::enterGameOver()
{
    beginGameOver(nameEntry, finishedGame(), gameOverHost());
    currentState = AppState::GameOver;
    stateManager->setState(AppState::GameOver);
    currentState = stateManager->getState();
    if (playingCoop()) {
        context.netSession.reset();
        context.netCoopActive = 0;
    }
}

// F5 to F9 fly the menu background: forward, bank left, bank right, reverse, autopilot.
void Impl::handleWarpKey(const SDL_Event& event)
{
    switch (event.key.keysym.scancode) {
    case SDL_SCANCODE_F5:
        spaceWarp.setMode(WarpMode::Forward);
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Space warp mode: forward");
        break;
    case SDL_SCANCODE_F6:
        spaceWarp.setMode(WarpMode::BankLeft);
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Space warp mode: bank left");
        break;
    case SDL_SCANCODE_F7:
        spaceWarp.setMode(WarpMode::BankRight);
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Space warp mode: bank right");
        break;
    case SDL_SCANCODE_F8:
        spaceWarp.setMode(WarpMode::Reverse);
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Space warp mode: reverse");
        break;
    case SDL_SCANCODE_F9:
        spaceWarp.engageAutopilot();
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Space warp autopilot engaged");
        break;
    default:
        break;
    }
}

void Impl::updateBackgrounds(double dt, int w, int h)
{
    const float dtSeconds = static_cast<float>(dt / 1000.0);
    if (currentState == AppState::Loading) {
        starfield3D.update(dtSeconds);
        starfield3D.resize(w, h);
    } else {
        starfield.update(dtSeconds, w, h);
    }
    if (currentState == AppState::Menu) {
        spaceWarp.resize(w, h);
        spaceWarp.update(dtSeconds);
    }
    levelBackground->update(static_cast<float>(dt));
}

// The background of the frame, in window pixels.
void Impl::drawBackground(int w, int h)
{
    SDL_Renderer* r = renderer.get();
    switch (currentState) {
    case AppState::Playing:
        levelBackground->setLevel(r, game ? std::clamp(game->level, 0, LevelBackground::kMaxLevel) : 0);
        levelBackground->render(r, w, h, static_cast<float>(elapsedTotal));
        break;
    case AppState::Loading:
        starfield3D.draw(r, 0.0f, 0.0f, 1.0f, false);
        break;
    case AppState::Menu:
        spaceWarp.draw(r, 1.0f);
        break;
    case AppState::Options:
    case AppState::LevelSelector:
        break;
    default:
        starfield.draw(r);
        break;
    }
}

void Impl::setUpImageServices()
{
    imageServices.enqueue = [this](const std::string& path) { assetLoaderRef->enqueue(path); };
    imageServices.loadNext = [this] { return assetLoaderRef->loadNext(); };
    imageServices.getTexture = [this](const std::string& path) { return assetLoaderRef->getTexture(path); };
    imageServices.adoptTexture = [this](const std::string& path, SDL_Texture* texture) {
        assetLoaderRef->adoptTexture(path, texture);
    };
    imageServices.loadTextureSlot = [this](const std::string& path, int* w, int* h) {
        return textureLoader->loadFromImage(renderer.get(), path, w, h);
    };
    imageServices.textureSize = [](SDL_Texture* texture, int* w, int* h) {
        SDL_QueryTexture(texture, nullptr, nullptr, w, h);
    };
    imageServices.buildPlaceholderAtlas = [this] { return buildPlaceholderBlockAtlas(renderer.get()); };
}

void Impl::runFirstLoadingFrame()
{
    firstLoadingFrameDone = true;
    loadingTotal = 25;
    loadingLoaded = 0;
    {
        std::lock_guard lock(loadingErrorsMutex);
        loadingErrors.clear();
    }
    {
        std::lock_guard lock(currentLoadingItemMutex);
        currentLoadingItem.clear();
    }

    IAudioSystem* audio = getAudio();
    if (!audio) {
        tracksQueued = 0;
        musicLoadDone = true;
    } else {
        audio->init();
        // The music switch of the settings holds from the start.
        if (!musicEnabled && !audio->isMuted()) {
            audio->toggleMute();
        }
        for (int n = 1; n <= 100; ++n) {
            char stem[64];
            std::snprintf(stem, sizeof stem, "assets/music/music%03d", n);
            const std::string path = findAssetWithExtensions(stem, {".mp3"});
            if (path.empty()) {
                break;
            }
            audio->queueTrack(path);
            ++tracksQueued;
        }
        loadingTotal = tracksQueued + 25;
        if (tracksQueued == 0) {
            musicLoadDone = true;
        } else {
            audio->startBackgroundLoading();
            musicLoadingStarted = true;
        }
    }

    // A missing font shows in the missing-assets list like a missing image.
    const auto setUpFont = [this](Font& target, const char* path, int size) {
        const std::string resolved = resolveAssetPath(path);
        target.init(resolved, size);
        if (!assetExists(resolved)) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Font not found: %s", path);
            std::lock_guard lock(loadingErrorsMutex);
            loadingErrors.push_back(std::string("Font load failed: ") + path);
        }
        loadingLoaded += 1;
    };
    setUpFont(pixelFont, "assets/fonts/Orbitron.ttf", 22);
    setUpFont(font, "assets/fonts/Exo2.ttf", 20);

    loadingImages.queueAll(imageServices);

    loadSoundEffects();
}

void Impl::loadSoundEffects()
{
    SoundEffectManager& manager = SoundEffectManager::instance();
    manager.init();
    loadingLoaded += 1; // the sound effect manager itself
    for (const GameSoundFile& sound : gameSoundFiles) {
        const std::string stem = std::string("assets/music/") + sound.fileName;
        {
            std::lock_guard lock(currentLoadingItemMutex);
            currentLoadingItem = stem;
        }
        const std::string path = findAssetWithExtensions(stem, {".wav", ".mp3"});
        if (!path.empty()) {
            manager.loadSound(sound.id, path);
        }
        loadingLoaded += 1;
        std::lock_guard lock(currentLoadingItemMutex);
        currentLoadingItem.clear();
    }
}

void Impl::logTextureSlots() const
{
    const std::pair<const char*, SDL_Texture*> named[] = {
        {"logo", slots.logo},
        {"sized logo", slots.sizedLogo},
        {"main screen", slots.mainScreen},
        {"blocks", slots.blocks},
        {"asteroids", slots.asteroids},
        {"score panel", slots.scorePanel},
        {"statistics panel", slots.statisticsPanel},
        {"next panel", slots.nextPanel},
        {"hold panel", slots.holdPanel},
    };
    int filled = 0;
    std::string empty;
    for (const auto& [name, texture] : named) {
        if (texture) {
            ++filled;
        } else {
            empty += empty.empty() ? name : std::string(", ") + name;
        }
    }
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Texture slots filled: %d/9%s%s", filled,
                empty.empty() ? "" : "; empty: ", empty.c_str());
}

bool Impl::debugEnabled() const
{
    return Settings::instance().isDebugEnabled();
}

void Impl::advanceLoading()
{
    if (loadingStarted.load() && !loadingDone.load() && !firstLoadingFrameDone) {
        runFirstLoadingFrame();
    }
    // The switch waits one frame after the work is done, so the last errors reach the screen,
    // the title and the trace file.
    const bool doneBefore = loadingDone.load();
    if (!doneBefore && !loadingImages.slotsTaken() && loadingImages.step(imageServices, slots)) {
        logTextureSlots();
    }
    if (!doneBefore && loadingImages.slotsTaken() && musicLoadDone) {
        loadingDone.store(true);
    }

    LoadingCounts counts;
    counts.tracksQueued = tracksQueued;
    counts.tracksLoaded = tracksLoaded;
    counts.loadingLoaded = loadingLoaded.load();
    counts.loadingTotal = loadingTotal.load();
    counts.imageCount = loadingImages.imageCount();
    counts.imageProgress = assetLoaderRef->getProgress();
    loadingProgress = computeLoadingProgress(counts);

    // The images must be in the slots too: the bar can reach 100 % before the queue is empty.
    if (loadingProgress >= 1.0 && musicLoadDone && doneBefore) {
        fadeFromBlack = FadeFromBlack{};
        std::error_code ec;
        const AppState next = std::filesystem::exists(introVideoPath, ec) ? AppState::Video : AppState::Menu;
        currentState = next;
        stateManager->setState(next);
    }
}

void Impl::advanceMusicLoading()
{
    if (!musicLoadingStarted || musicLoadDone) {
        return;
    }
    IAudioSystem* audio = getAudio();
    tracksLoaded = audio ? audio->getLoadedTrackCount() : 0;
    if ((audio && audio->isLoadingComplete()) || (tracksQueued > 0 && tracksLoaded >= tracksQueued)) {
        if (audio) {
            audio->shuffle();
        }
        musicLoadDone = true;
    }
}

void Impl::startMusicForState()
{
    IAudioSystem* audio = getAudio();
    const bool inMenu = currentState == AppState::Menu;
    const bool inPlaying = currentState == AppState::Playing;
    // The menu track is looked for even when N started the music before the first menu frame.
    if ((inMenu || inPlaying) && musicLoadDone && !menuTrackRequested) {
        menuTrackRequested = true;
        if (menuTrackThread.joinable()) {
            menuTrackThread.join();
        }
        menuTrackThread = std::jthread([this] { loadMenuTrack(); });
    }
    if ((inMenu || inPlaying) && !musicStarted && musicLoadDone) {
        if (audio) {
            if (inMenu) {
                audio->playMenuMusic();
            } else {
                audio->playGameMusic();
            }
        }
        musicStarted = true;
    } else if (currentState != musicPreviousState && musicStarted && audio) {
        if (inMenu && musicPreviousState == AppState::Playing) {
            audio->playMenuMusic();
        } else if (inPlaying && musicPreviousState == AppState::Menu) {
            audio->playGameMusic();
        }
    }
    musicPreviousState = currentState;
}

void Impl::loadMenuTrack()
{
    try {
        const std::string path = findAssetWithExtensions("assets/music/Ravuv Ozovu Zed Erad", {".mp3"});
        if (path.empty()) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Menu track not found (Ravuv Ozovu Zed Erad)");
            return;
        }
        if (IAudioSystem* audio = getAudio()) {
            audio->setMenuTrack(path);
        }
    } catch (const std::exception& e) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Menu track thread failed: %s", e.what());
    } catch (...) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Menu track thread failed");
    }
}

void Impl::copyTextureSlots()
{
    context.logoTex = slots.logo;
    context.sizedLogoTex = slots.sizedLogo;
    context.sizedLogoW = slots.sizedLogoW;
    context.sizedLogoH = slots.sizedLogoH;
    context.spareTex = slots.spare;
    context.blocksTex = slots.blocks;
    context.asteroidsTex = slots.asteroids;
    context.scorePanelTex = slots.scorePanel;
    context.statisticsPanelTex = slots.statisticsPanel;
    context.nextPanelTex = slots.nextPanel;
    context.holdPanelTex = slots.holdPanel;
    context.mainScreenTex = slots.mainScreen;
    context.mainScreenTexW = slots.mainScreenW;
    context.mainScreenTexH = slots.mainScreenH;
}

void Impl::draw()
{
    SDL_Renderer* r = renderer.get();
    SDL_RenderSetViewport(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    drawBackground(viewport.w, viewport.h);

    SDL_RenderSetViewport(r, &viewport);
    SDL_RenderSetScale(r, scale, scale);
    if (currentState == AppState::Loading) {
        drawLoading();
    } else if (currentState == AppState::Menu) {
        if (!slots.mainScreen && !mainScreenRetried) {
            mainScreenRetried = true;
            slots.mainScreen = assetLoaderRef->getTexture(kMainScreenImage);
            if (!slots.mainScreen) {
                slots.mainScreen =
                    textureLoader->loadFromImage(r, kMainScreenImage, &slots.mainScreenW, &slots.mainScreenH);
                assetLoaderRef->adoptTexture(kMainScreenImage, slots.mainScreen);
            }
        }
        menuState->drawOwnButtonBar = false;
        menuState->render(r, scale, viewport);
        drawMenuImage();
        menuState->renderMainButtons(r, scale, viewport);
    } else if (currentState == AppState::GameOver) {
        drawGameOver();
    } else {
        if (State* screen = currentScreen()) {
            screen->render(r, scale, viewport);
        }
    }
    drawOverlays();
    SDL_RenderPresent(r);
    SDL_RenderSetScale(r, 1.0f, 1.0f);
}

void Impl::drawLoading()
{
    const CanvasLayout layout = computeCanvasLayout(viewport.w, viewport.h);
    LoadingScreenModel model;
    model.logo = slots.logo;
    model.progress = loadingProgress;
    {
        std::lock_guard lock(loadingErrorsMutex);
        model.errors = loadingErrors;
    }
    model.loaded = loadingLoaded.load();
    model.total = loadingTotal.load();
    {
        std::lock_guard lock(currentLoadingItemMutex);
        model.currentItem = currentLoadingItem;
    }
    model.debug = debugEnabled();
    if (!model.errors.empty()) {
        SDL_SetWindowTitle(window.get(), missingAssetsTitle(model.errors).c_str());
        appendTraceLine(kQuadrixTraceFile, "Loading error: %s\n", model.errors.back().c_str());
    }
    drawLoadingScreen(renderer.get(), &pixelFont, model, layout.originX, layout.originY);
}

void Impl::drawMenuImage()
{
    SDL_Texture* image = slots.mainScreen;
    if (!image) {
        return;
    }
    int iw = slots.mainScreenW;
    int ih = slots.mainScreenH;
    if (iw <= 0 || ih <= 0) {
        SDL_QueryTexture(image, nullptr, nullptr, &iw, &ih);
    }
    if (iw <= 0 || ih <= 0) {
        return;
    }
    SDL_Renderer* r = renderer.get();
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetScale(r, 1.0f, 1.0f);
    SDL_SetTextureBlendMode(image, SDL_BLENDMODE_BLEND);
    const float h = static_cast<float>(viewport.h);
    const float w = h / static_cast<float>(ih) * static_cast<float>(iw);
    const SDL_FRect dst{(static_cast<float>(viewport.w) - w) / 2.0f, 0.0f, w, h};
    SDL_RenderCopyF(r, image, nullptr, &dst);
    SDL_RenderSetViewport(r, &viewport);
    SDL_RenderSetScale(r, scale, scale);
}

void Impl::drawOverlays()
{
    SDL_Renderer* r = renderer.get();
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetScale(r, 1.0f, 1.0f);
    const auto fillBlack = [r](int alpha) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 0, 0, 0, static_cast<Uint8>(alpha));
        SDL_RenderFillRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    };
    if (stateFade.alpha > 0.0f) {
        fillBlack(fadeAlphaByte(stateFade.alpha));
    }
    if (stateFade.countdownActive && currentState == AppState::Playing) {
        drawCountdownOverlay(r, &pixelFont, viewport.w, viewport.h, countdown, missionText, missionAlpha);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    }
    if (showHelpOverlay) {
        drawHelpOverlayOnCanvas(r, &pixelFont, true, viewport.w, viewport.h);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    }
    if (fadeFromBlack.active && fadeFromBlack.alpha > 0.0f) {
        fillBlack(std::clamp(static_cast<int>(std::lround(fadeFromBlack.alpha * 255.0f)), 0, 255));
    }
}

void Impl::drawGameOver()
{
    // The ended single-board game stays visible under the panel, also after a co-op game.
    GameRenderer::renderGame(renderer.get(), game.get(), &pixelFont, &lineClearEffect, slots.blocks, slots.asteroids,
                             slots.statisticsPanel, slots.scorePanel, slots.nextPanel, slots.holdPanel, false,
                             static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight), scale,
                             static_cast<float>(viewport.w), static_cast<float>(viewport.h), false, nullptr, 0.0, 0.0,
                             nullptr, 0.0f);
    const CanvasLayout layout = computeCanvasLayout(viewport.w, viewport.h);
    publishHighscoresWhenLoaded();
    const FinishedGame ended = finishedGame();
    GameOverPanelModel model;
    model.score = ended.score;
    model.lines = ended.lines;
    model.level = ended.level;
    model.newHighscore = context.highScores && context.highScores->isHighscore(ended.score);
    model.entryActive = nameEntry.active;
    model.coop = ended.mode != NameEntryMode::SingleBoard;
    model.activeField = nameEntry.activeField;
    model.name = (model.coop && nameEntry.activeField != 0) ? nameEntry.secondName : nameEntry.playerName;
    model.caretOn = gameOverCaretOn(SDL_GetTicks64());
    drawGameOverPanel(renderer.get(), &pixelFont, layout.originX, layout.originY, model);
}

void Impl::shutdown()
{
    Settings::instance().save();

    // The level background owns its two textures; they go before the renderer.
    levelBackground->reset();

    // Texture slots point into the cache that owns them.
    slots.clear();
    context.logoTex = context.sizedLogoTex = context.spareTex = context.blocksTex = nullptr;
    context.asteroidsTex = context.scorePanelTex = context.statisticsPanelTex = nullptr;
    context.nextPanelTex = context.holdPanelTex = context.mainScreenTex = nullptr;

    if (scoreLoaderThread.joinable()) {
        scoreLoaderThread.join();
        if (!context.highScores) {
            context.highScores = &highscores;
        }
    }
    if (menuTrackThread.joinable()) {
        menuTrackThread.join();
    }
    if (IAudioSystem* audio = getAudio()) {
        audio->shutdown();
    }
    SoundEffectManager::instance().shutdown();
    // Every texture goes exactly once, before the renderer that made it.
    assetLoader.clear();
    textureCache.clear();
    pixelFont.close();
    font.close();
    if (ttfStarted) {
        TTF_Quit();
        ttfStarted = false;
    }
    renderer.reset();
    window.reset();
    if (sdlStarted) {
        SDL_Quit();
        sdlStarted = false;
    }
}

Impl::~Impl()
{
    // Screens go in reverse order of creation, then the context and the state machine.
    playingState.reset();
    levelSelectorState.reset();
    profileState.reset();
    optionsState.reset();
    menuState.reset();
    videoState.reset();
    loadingState.reset();
    context = StateContext{};
    stateManager.reset();
}

int runProgram()
{
    auto app = std::make_unique<Impl>();
    const int result = app->init();
    if (result == 0) {
        app->run();
    }
    app->shutdown();
    app.reset();
    return result;
}

} // namespace QuadrixApp
