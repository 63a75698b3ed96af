#include "app/QuadrixApp.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "app/CanvasLayout.h"
#include "app/ChallengeProgression.h"
#include "app/DrawPass.h"
#include "app/FramePacing.h"
#include "app/FrameStats.h"
#include "app/GameEventSounds.h"
#include "app/GameOverFlow.h"
#include "app/GameOverPanel.h"
#include "app/HeapTrim.h"
#include "app/InputRouter.h"
#include "app/LoadingDriver.h"
#include "app/LoadingSequence.h"
#include "app/ManagerSoundSink.h"
#include "app/MissionLog.h"
#include "app/NameEntry.h"
#include "app/OnlineConnection.h"
#include "app/PlayerControls.h"
#include "app/SdlModelServices.h"
#include "app/StateContext.h"
#include "app/StateFade.h"
#include "app/StateManager.h"
#include "data/HighscoreList.h"
#include "data/Settings.h"
#include "game/CoopGame.h"
#include "game/CpuPartner.h"
#include "game/Game.h"
#include "graphics/AssetLoader.h"
#include "graphics/AssetLoaderRef.h"
#include "graphics/AssetPaths.h"
#include "graphics/Font.h"
#include "graphics/ImageFile.h"
#include "graphics/SdlHandles.h"
#include "graphics/TextCache.h"
#include "graphics/TextureCache.h"
#include "graphics/TextureLoader.h"
#include "media/IAudioSystem.h"
#include "media/SoundEffectManager.h"
#include "net/NetInput.h"
#include "net/NetLockstep.h"
#include "net/NetSession.h"
#include "states/LevelSelectorState.h"
#include "states/LoadingState.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "states/PlayingState.h"
#include "states/ProfileAccount.h"
#include "states/ProfileState.h"
#include "states/VideoState.h"
#include "view/GameRenderer.h"
#include "view/LevelBackground.h"
#include "view/LineClearEffect.h"
#include "view/MissionLogText.h"
#include "view/SpaceWarp.h"
#include "view/SpawnTransition.h"
#include "view/Starfield.h"
#include "view/Starfield3D.h"

namespace QuadrixApp {
// The one application object: owns every long-lived resource of the process. Its clusters are
// units of their own (loading and music, input routing, drawing, fades, game over); this object
// creates them, wires them to its members and calls them in the order of the frame.
struct Impl
{
    Impl() = default;
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int init();
    void run();
    // One iteration of the main loop.
    void frame();
    bool holdWindowToLimit();
    void shutdown();

    // Seams for tests: the frame clock and the held-key source.
    std::function<std::uint64_t()> performanceCounter = [] { return SDL_GetPerformanceCounter(); };
    std::function<std::uint64_t()> performanceFrequency = [] { return SDL_GetPerformanceFrequency(); };
    std::function<const std::uint8_t*()> keyboardState = [] { return SDL_GetKeyboardState(nullptr); };

    // Loading bookkeeping (shown by the loading screen): error list, counters, current item,
    // started / done, progress and start ticks.
    LoadingStatus loading;

    bool showSettingsPopup = false;
    bool showHelpOverlay = false;
    bool showExitPopup = false;
    int exitPopupSelection = 1;
    bool musicEnabled = true;
    int hoveredButton = -1;

    NameEntry nameEntry;
    bool pausedByHelp = false;
    bool textFieldFocused = false; // a screen's text field has the keyboard

    // libcurl's global state and the online threads: created before any thread, gone after all.
    OnlineConnection online;

    // Started in this order, so they stop in reverse by themselves.
    std::unique_ptr<SdlLibrary> sdl;
    std::unique_ptr<TtfLibrary> ttf;
    WindowPtr window;
    RendererPtr renderer;
    std::unique_ptr<TextCache> textCache; // the fonts' rendered texts; goes before the renderer

    AssetLoader assetLoader;
    std::unique_ptr<AssetLoaderRef> assetLoaderRef;
    std::unique_ptr<TextureLoader> textureLoader;
    TextureCache textureCache;
    Font pixelFont; // Orbitron
    Font font;      // Exo2

    HighscoreList highscores;
    std::atomic<bool> highscoresLoaded{false};
    std::jthread scoreLoaderThread; // after the table: it is joined before the table goes

    TextureLimit windowLimit;
    bool paceFrames = false; // the renderer cannot wait for vertical sync

    // Texture slots: owned by the texture cache, never destroyed through these pointers.
    TextureSlots slots;
    LoadingImages loadingImages;
    LoadingImageServices imageServices;
    bool mainScreenRetried = false; // the menu's own late load of its image is tried once

    // Music bookkeeping and the menu track thread.
    MusicLoading music;

    int startLevel = 0;

    bool skipNextClearVoice = false;
    bool skipLevelUpSound = false;
    ManagerSoundSink soundSink;
    GameEventSounds eventSounds{soundSink, skipNextClearVoice, skipLevelUpSound};
    bool coopVsComputer = false;

    AppState currentState = AppState::Loading; // the shell's copy, refreshed from the state machine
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

    MissionLog missionLog;

    ChallengeClearTransition challengeClear;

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

    // The player's backend account as the screens show it; outlives the screens.
    std::unique_ptr<ProfileAccount> account = makeSessionProfileAccount();
    std::unique_ptr<LoadingState> loadingState;
    std::unique_ptr<VideoState> videoState;
    std::unique_ptr<MenuState> menuState;
    std::unique_ptr<OptionsState> optionsState;
    std::unique_ptr<ProfileState> profileState;
    std::unique_ptr<LevelSelectorState> levelSelectorState;
    std::unique_ptr<PlayingState> playingState;

    FadeFromBlack fadeFromBlack;

    std::string introVideoPath = "assets/videos/nebulock_intro.mp4";

    // The shell's units, wired to the members above.
    LoadingDriver loadingDriver{loading, music, loadingImages, slots};
    std::unique_ptr<InputRouter> input;
    std::unique_ptr<DrawPass> drawPass;
    std::unique_ptr<NetLockstep> netLockstep;

private:
    int startPlatform();
    void connectOnline();
    void publishHighscoresWhenLoaded();
    void reportFrame(FrameStats& stats, double workMs, double intervalMs);
    void createModels();
    void initEffects();
    void updateBackgrounds(double dt, int w, int h);
    void setUpFadeHost();
    void beginPlayTransition();
    void switchState(AppState state);
    void refreshState();
    bool stepModels(double dt);
    bool stepNetworkCoop(double dt);
    void setMissionLog(int level);
    void clearMissionLog();
    ChallengeProgressionHost challengeHost();
    void advanceChallengeProgression(double dt);
    void detectChallengeLevelCleared();
    bool playingCoop() const;
    FinishedGame finishedGame() const;
    GameOverHost gameOverHost();
    GameOverPanelModel gameOverPanelModel();
    void enterGameOver();
    void fillContext();
    void createScreens();
    void registerScreens();
    void createUnits();
    State* screenFor(AppState state);
    bool debugEnabled() const;
};

int Impl::init()
{
    std::srand(static_cast<unsigned>(SDL_GetTicks()));
    installSdlModelServices();

    Settings& settings = Settings::instance();
    settings.load();
    connectOnline();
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

    if (startPlatform() != 0) {
        return 1;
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
    textureLoader = std::make_unique<TextureLoader>(&loading.loaded, &loading.currentItem, &loading.currentItemMutex,
                                                    &loading.errors, &loading.errorsMutex, &textureCache);
    imageServices = makeLoadingImageServices(*assetLoaderRef, *textureLoader, renderer.get());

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
    loading.progress = 0.0;
    loading.startTicks = SDL_GetTicks64();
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
    createUnits();

    loadingState->onEnter();
    loading.started.store(true);
    return 0;
}

// SDL, SDL_ttf, the window and the renderer. On a failure what was made so far goes again in
// reverse order as the locals leave scope; on success the members take them over.
int Impl::startPlatform()
{
    auto sdlLibrary = std::make_unique<SdlLibrary>(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    auto ttfLibrary = std::make_unique<TtfLibrary>();

    Uint32 windowFlags = SDL_WINDOW_RESIZABLE;
    if (fullscreen) {
        windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    WindowPtr newWindow(SDL_CreateWindow("Nebulock (SDL3)", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         kCanvasWidth, kCanvasHeight, windowFlags));
    if (!newWindow) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "SDL_CreateWindow failed: %s", SDL_GetError());
        return 1;
    }
    // Textures are filtered linearly, as the atlas insets assume.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    RendererPtr newRenderer(SDL_CreateRenderer(newWindow.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    if (!newRenderer) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "SDL_CreateRenderer failed: %s", SDL_GetError());
        return 1;
    }
    sdl = std::move(sdlLibrary);
    ttf = std::move(ttfLibrary);
    window = std::move(newWindow);
    renderer = std::move(newRenderer);
    textCache = std::make_unique<TextCache>(renderer.get());
    pixelFont.setTextCache(textCache.get());
    font.setTextCache(textCache.get());

    // A window past the renderer's largest texture crashes GL rasterisers (32767 x 32767 did);
    // a window manager honours this bound, and frame() holds to it where none does.
    windowLimit = textureLimitOf(renderer.get());
    SDL_SetWindowMaximumSize(window.get(), windowLimit.maxWidth, windowLimit.maxHeight);
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Window size limited to %d x %d", windowLimit.maxWidth,
                windowLimit.maxHeight);

    // SDL2 starts text input with the video subsystem; the screens start it when they need it.
    SDL_StopTextInput();
    SDL_RendererInfo info{};
    paceFrames = SDL_GetRendererInfo(renderer.get(), &info) != 0 || (info.flags & SDL_RENDERER_PRESENTVSYNC) == 0 ||
                 presentsWithoutVsync(SDL_GetCurrentVideoDriver(), info.name);
    if (paceFrames) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Renderer %s has no vertical sync; pacing frames to 60 Hz",
                    info.name ? info.name : "?");
    }
    return 0;
}

// The account session loads from the settings (refreshing its token when due) and the score table
// gets its online fetch and upload; without a backend both stay offline.
void Impl::connectOnline()
{
    online.connect(highscores);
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
    context.challengeClearActive = &challengeClear.active;
    context.challengeClearTimer = &challengeClear.timer;
    context.challengeClearDuration = &challengeClear.duration;
    context.challengeClearOrder = &challengeClear.order;
    context.missionText = &missionLog.text;
    context.missionLevel = &missionLog.level;
    context.missionAlpha = &missionLog.alpha;
    context.playerName = &nameEntry.playerName;
    context.textFieldFocused = &textFieldFocused;
    context.account = account.get();
    context.refreshOnlineScores = [this] { online.refreshMenuTable(context.highScores); };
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
    fadeHost.switchState = [this](AppState state) { switchState(state); };
    fadeHost.isChallengeMode = [this] { return game && game->mode == GameMode::Challenge; };
    fadeHost.challengeLevel = [this] { return game ? game->getChallengeLevel() : 1; };
    fadeHost.setGamePaused = [this](bool paused) {
        if (game) {
            game->setPaused(paused);
        }
    };
    fadeHost.setMissionLog = [this](int level) { setMissionLog(level); };
    fadeHost.clearMissionLog = [this] { clearMissionLog(); };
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
    switchState(AppState::Playing);
}

// The shell's own switches; the copy follows the state machine (an enter hook may switch on).
void Impl::switchState(AppState state)
{
    stateManager->setState(state);
    currentState = stateManager->getState();
}

// After the code that may switch through the context (the screens' events and updates).
void Impl::refreshState()
{
    currentState = stateManager->getState();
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
        loading.started.store(true);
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
    sm.registerEventHandler(AppState::Menu, [this](const SDL_Event& e) { menuState->handleEvent(e); });
    sm.registerEnterHook(AppState::Menu, [this] {
        menuState->onEnter();
        // Loading and the intro have freed their buffers by the time the menu comes up.
        releaseFreedHeap();
    });
    sm.registerExitHook(AppState::Menu, [this] { menuState->onExit(); });
    registerScreen(AppState::Options, optionsState.get());
    registerScreen(AppState::Profile, profileState.get());
    registerScreen(AppState::LevelSelector, levelSelectorState.get());
    registerScreen(AppState::Playing, playingState.get());
}

State* Impl::screenFor(AppState state)
{
    switch (state) {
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
    std::optional<FrameStats> frameStats;
    if (FrameStats::enabledByEnvironment()) {
        frameStats.emplace();
    }
    std::uint64_t previousStart = performanceCounter();
    while (running) {
        const std::uint64_t start = performanceCounter();
        frame();
        if (textCache) {
            textCache->endFrame();
        }
        if (frameStats) {
            const double presentMs = drawPass ? drawPass->lastPresentMs() : 0.0;
            reportFrame(*frameStats, static_cast<double>(performanceCounter() - start) * 1000.0 / frequency - presentMs,
                        static_cast<double>(start - previousStart) * 1000.0 / frequency);
            previousStart = start;
        }
        if (paceFrames) {
            // Without vertical sync (dummy or software drivers) the loop would spin a core.
            const double spentMs = static_cast<double>(performanceCounter() - start) * 1000.0 / frequency;
            if (const unsigned delay = pacedFrameDelayMs(spentMs); delay > 0) {
                SDL_Delay(delay);
            }
        }
    }
}

void Impl::reportFrame(FrameStats& stats, double workMs, double intervalMs)
{
    const auto summary = stats.add(workMs, intervalMs);
    if (!summary) {
        return;
    }
    std::string line = FrameStats::format(*summary);
    if (textCache) {
        const TextCache::Stats text = textCache->stats();
        const double lookups = static_cast<double>(text.hits + text.misses);
        char extra[96];
        std::snprintf(extra, sizeof extra, "; text cache %.1f%% hits, %llu made, %zu kept",
                      lookups > 0 ? 100.0 * static_cast<double>(text.hits) / lookups : 0.0,
                      static_cast<unsigned long long>(text.misses), text.entries);
        line += extra;
        textCache->resetStats();
    }
    SDL_Log("%s", line.c_str());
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

// Without a window manager to enforce the maximum size, a resize from outside arrives with the
// events: ask for the size back. True while the window is still beyond the limit.
bool Impl::holdWindowToLimit()
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window.get(), &w, &h);
    if (w <= windowLimit.maxWidth && h <= windowLimit.maxHeight) {
        return false;
    }
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Window resized to %d x %d; limiting it to %d x %d", w, h,
                windowLimit.maxWidth, windowLimit.maxHeight);
    w = std::min(w, windowLimit.maxWidth);
    h = std::min(h, windowLimit.maxHeight);
    if ((SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) != 0) {
        // A full-screen window ignores size requests; leaving full screen gives it its windowed
        // size back (within the maximum).
        SDL_SetWindowFullscreen(window.get(), 0);
        fullscreen = false;
    }
    SDL_SetWindowSize(window.get(), w, h);
    scale = computeCanvasScale(w, h);
    viewport = SDL_Rect{0, 0, w, h};
    return true;
}

void Impl::frame()
{
    if (!context.highScores && highscoresLoaded.load()) {
        publishHighscoresWhenLoaded();
    }

    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window.get(), &w, &h);
    scale = computeCanvasScale(w, h);
    viewport = SDL_Rect{0, 0, w, h};

    input->pollEvents(viewport, scale);
    const bool windowTooLarge = holdWindowToLimit();
    refreshState();

    const std::uint64_t now = performanceCounter();
    const std::uint64_t frequency = std::max<std::uint64_t>(1, performanceFrequency());
    double dt = static_cast<double>(now - lastCounter) * 1000.0 / static_cast<double>(frequency);
    lastCounter = now;
    dt = std::min(dt, 100.0);
    elapsedTotal += dt;

    advanceFadeFromBlack(fadeFromBlack, dt);
    advanceChallengeProgression(dt);

    // While a new piece fades in, neither the board nor its held moves advance.
    const bool boardStandsStill = currentState == AppState::Playing && GameRenderer::spawnTransitionActive();
    if (game && !boardStandsStill) {
        applySinglePlayerControls(*game, singleMove, currentState == AppState::Playing,
                                  readSinglePlayerKeys(keyboardState()), dt);
    }

    loadingDriver.advanceMusicLoading();
    if (!stepModels(dt)) {
        return; // the network game ended: nothing more is drawn in this frame
    }
    if (currentState == AppState::Loading) {
        const auto next = loadingDriver.advance(
            imageServices, [this] { return assetLoaderRef->getProgress(); }, introVideoPath, pixelFont, font,
            musicEnabled);
        if (next) {
            fadeFromBlack = FadeFromBlack{};
            switchState(*next);
        }
    }
    loadingDriver.startMusicFor(currentState);
    updateBackgrounds(dt, w, h);
    // Nothing advances the effect once the game is over: no frozen flash on the game-over screen.
    if (currentState == AppState::GameOver && lineClearEffect.isActive()) {
        lineClearEffect.reset();
    }

    if (State* screen = screenFor(currentState)) {
        screen->update(dt);
    }
    refreshState();
    detectChallengeLevelCleared();

    publishTextureSlots(slots, context);
    advanceStateFade(stateFade, countdown, dt, fadeHost);
    if (windowTooLarge) {
        // The renderer still sees the oversized window until the resize back arrives: nothing is
        // drawn until then (drawing at 32767 x 32767 crashes GL rasterisers).
        SDL_Delay(16);
        return;
    }
    drawPass->draw(currentState, viewport, scale);
}

// False when the frame ends here.
bool Impl::stepModels(double dt)
{
    if (currentState != AppState::Playing || !game) {
        return true;
    }
    if (game->mode == GameMode::Cooperate && coopGame) {
        if (context.netCoopActive && context.netSession) {
            return stepNetworkCoop(dt);
        }
        stepLocalCoop(*coopGame, coopMoves, coopVsComputer ? &cpuPartner : nullptr, game->isPaused(),
                      readLocalCoopKeys(keyboardState()), dt);
        if (coopGame->isGameOver()) {
            enterGameOver();
        }
        return true;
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
    return true;
}

// A network co-op game is stepped in lockstep with the peer; false when the network failed and
// the game went back to the menu.
bool Impl::stepNetworkCoop(double dt)
{
    if (!netLockstep->frame(dt)) {
        return false;
    }
    if (coopGame->isGameOver()) {
        enterGameOver();
    }
    return true;
}

void Impl::setMissionLog(int level)
{
    missionLog.set(level, missionLogForLevel(level));
}

void Impl::clearMissionLog()
{
    missionLog.clear();
}

ChallengeProgressionHost Impl::challengeHost()
{
    return {game.get(),
            stateFade,
            countdown,
            soundSink,
            skipLevelUpSound,
            effectRng,
            [this](int level) { setMissionLog(level); }};
}

// The mission log's timing and the challenge-clear transition, before the held keys. Leaving
// Playing drops a running transition.
void Impl::advanceChallengeProgression(double dt)
{
    const bool playing = currentState == AppState::Playing;
    advanceMissionLog(missionLog, playing && game && game->mode == GameMode::Challenge, stateFade, countdown, dt);
    if (!playing) {
        if (challengeClear.active || !challengeClear.order.empty()) {
            cancelChallengeClearTransition(challengeClear);
        }
        return;
    }
    advanceChallengeClearTransition(challengeClear, dt, challengeHost());
}

// A cleared challenge level starts the challenge-clear transition, after the screens' update.
void Impl::detectChallengeLevelCleared()
{
    if (currentState == AppState::Playing) {
        checkChallengeAdvance(challengeClear, challengeHost());
    }
}

bool Impl::playingCoop() const
{
    return game && coopGame && game->getMode() == GameMode::Cooperate;
}

FinishedGame Impl::finishedGame() const
{
    return finishedGameOf(game.get(), coopGame.get(), coopVsComputer);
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
    host.anyKeyHeld = [] {
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        return keys != nullptr && std::any_of(keys, keys + count, [](Uint8 down) { return down != 0; });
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
        switchState(AppState::Playing);
    };
    host.toMenu = [this] { switchState(AppState::Menu); };
    return host;
}

// The result of a game without points, or the name entry, is set up before the switch; GameOver
// has no hooks of its own.
void Impl::enterGameOver()
{
    beginGameOver(nameEntry, finishedGame(), gameOverHost());
    switchState(AppState::GameOver);
    if (playingCoop()) {
        context.netSession.reset();
        context.netCoopActive = 0;
    }
}

GameOverPanelModel Impl::gameOverPanelModel()
{
    publishHighscoresWhenLoaded();
    const FinishedGame ended = finishedGame();
    const bool newHighscore = context.highScores && context.highScores->isHighscore(ended.score);
    return gameOverPanelModelOf(ended, nameEntry, newHighscore, gameOverCaretOn(SDL_GetTicks64()));
}

void Impl::createUnits()
{
    NetLockstepLinks net;
    net.net = &context;
    net.game = game.get();
    net.coop = coopGame.get();
    net.moves = &coopMoves;
    net.sampleLocalInput = [this] {
        return sampleLocalNetInput(keyboardState(), context.localIsLeft != 0, context.pendingNetInput);
    };
    net.playSound = [this](const std::string& id, float volume) { soundSink.play(id, volume); };
    net.backToMenu = [this] { switchState(AppState::Menu); };
    netLockstep = std::make_unique<NetLockstep>(std::move(net));

    InputTargets in;
    in.stateManager = stateManager.get();
    in.running = &running;
    in.showHelpOverlay = &showHelpOverlay;
    in.pausedByHelp = &pausedByHelp;
    in.showSettingsPopup = &showSettingsPopup;
    in.showExitPopup = &showExitPopup;
    in.exitPopupSelection = &exitPopupSelection;
    in.hoveredButton = &hoveredButton;
    in.textFieldFocused = &textFieldFocused;
    in.musicEnabled = &musicEnabled;
    in.musicStarted = &music.started;
    in.fullscreen = &fullscreen;
    in.skipLevelUpSound = &skipLevelUpSound;
    in.startLevel = &startLevel;
    in.nameEntry = &nameEntry;
    in.stateFade = &stateFade;
    in.countdown = &countdown;
    in.spaceWarp = &spaceWarp;
    in.menuState = menuState.get();
    in.game = game.get();
    in.window = window.get();
    in.account = account.get();
    in.playerName = &nameEntry.playerName;
    in.startPlayTransition = [this] { context.startPlayTransition(); };
    in.requestStateChange = [this](AppState state) { context.requestStateChange(state); };
    in.switchState = [this](AppState state) { switchState(state); };
    in.gameOverEvent = [this](const SDL_Event& event) {
        handleGameOverEvent(nameEntry, finishedGame(), event, gameOverHost());
    };
    input = std::make_unique<InputRouter>(std::move(in));

    DrawTargets out;
    out.renderer = renderer.get();
    out.window = window.get();
    out.slots = &slots;
    out.assetLoaderRef = assetLoaderRef.get();
    out.textureLoader = textureLoader.get();
    out.loading = &loadingDriver;
    out.menuState = menuState.get();
    out.game = game.get();
    out.levelBackground = levelBackground.get();
    out.starfield = &starfield;
    out.starfield3D = &starfield3D;
    out.spaceWarp = &spaceWarp;
    out.lineClearEffect = &lineClearEffect;
    out.pixelFont = &pixelFont;
    out.elapsedTotal = &elapsedTotal;
    out.stateFade = &stateFade;
    out.countdown = &countdown;
    out.missionText = &missionLog.text;
    out.missionAlpha = &missionLog.alpha;
    out.showHelpOverlay = &showHelpOverlay;
    out.fadeFromBlack = &fadeFromBlack;
    out.mainScreenRetried = &mainScreenRetried;
    out.screenFor = [this](AppState state) { return screenFor(state); };
    out.gameOverPanel = [this] { return gameOverPanelModel(); };
    out.debugEnabled = [this] { return debugEnabled(); };
    drawPass = std::make_unique<DrawPass>(std::move(out));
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

bool Impl::debugEnabled() const
{
    return Settings::instance().isDebugEnabled();
}

void Impl::shutdown()
{
    Settings::instance().save();

    // The level background owns its two textures; they go before the renderer.
    levelBackground->reset();
    // So does the intro's texture, also when the window closes during the intro.
    if (videoState) {
        videoState->onExit();
    }

    // Texture slots point into the cache that owns them.
    slots.clear();
    publishTextureSlots(slots, context);

    if (scoreLoaderThread.joinable()) {
        scoreLoaderThread.join();
        if (!context.highScores) {
            context.highScores = &highscores;
        }
    }
    if (music.menuTrackThread.joinable()) {
        music.menuTrackThread.join();
    }
    // Uploads, the menu's refresh, the token refresh and the sign-in listener, each bounded by its
    // time-outs.
    online.shutdown();
    if (IAudioSystem* audio = getAudio()) {
        audio->shutdown();
    }
    SoundEffectManager::instance().shutdown();
    // Every texture goes exactly once, before the renderer that made it.
    assetLoader.clear();
    textureCache.clear();
    pixelFont.setTextCache(nullptr);
    font.setTextCache(nullptr);
    textCache.reset();
    if (menuState) {
        menuState->releaseTextures();
    }
    if (playingState) {
        playingState->releaseTextures();
    }
    pixelFont.close();
    font.close();
    ttf.reset();
    renderer.reset();
    window.reset();
    sdl.reset();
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
