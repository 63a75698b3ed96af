#include "shell/QuadrixApp.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include <SDL.h>

#include "app/CanvasLayout.h"
#include "app/ChallengeProgression.h"
#include "app/FrameLoop.h"
#include "app/GameEventSounds.h"
#include "app/GameOverPanel.h"
#include "app/LoadingSequence.h"
#include "app/MissionLog.h"
#include "app/NameEntry.h"
#include "app/PlatformStart.h"
#include "app/SdlModelServices.h"
#include "app/StateContext.h"
#include "app/StateFade.h"
#include "app/StateManager.h"
#include "app/WindowVisibility.h"
#include "data/HighscoreList.h"
#include "data/Settings.h"
#include "game/CoopGame.h"
#include "game/CoopMoveState.h"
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
#include "shell/DrawPass.h"
#include "shell/InputRouter.h"
#include "shell/LoadingDriver.h"
#include "shell/ManagerSoundSink.h"
#include "shell/OnlineConnection.h"
#include "shell/PlaySession.h"
#include "shell/ScreenSet.h"
#include "states/LevelSelectorState.h"
#include "states/LoadingState.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "states/PlayingState.h"
#include "states/ProfileAccount.h"
#include "states/ProfileState.h"
#include "states/VideoState.h"
#include "view/LevelBackground.h"
#include "view/LineClearEffect.h"
#include "view/SpaceWarp.h"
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
    std::unique_ptr<WindowVisibility> visibility; // hidden and minimised windows draw nothing
    std::unique_ptr<TextCache> textCache;         // the fonts' rendered texts; goes before the renderer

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

    SDL_Rect viewport{0, 0, kCanvasWidth, kCanvasHeight};
    float scale = 1.0f;
    std::uint64_t lastCounter = 0;

    StateFade stateFade;
    Countdown countdown;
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
    std::unique_ptr<PlaySession> play;

private:
    int openPlatform();
    void connectOnline();
    void publishHighscoresWhenLoaded();
    void createModels();
    void initEffects();
    void switchState(AppState state);
    void refreshState();
    void fillContext();
    void createScreens();
    void createUnits();
    ScreenSet screens() const;
    State* screenFor(AppState state);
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

    if (openPlatform() != 0) {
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

    // Every other member starts from its default; these two take the clock of the start.
    loading.startTicks = SDL_GetTicks64();
    lastCounter = performanceCounter();

    stateManager = std::make_unique<StateManager>(AppState::Loading);
    fillContext();
    createScreens();
    createUnits();

    loadingState->onEnter();
    loading.started.store(true);
    return 0;
}

// On a failure what was made so far has gone again; on success the members take it over.
int Impl::openPlatform()
{
    PlatformStart started = startPlatform(fullscreen);
    if (!started.window) {
        return 1;
    }
    sdl = std::move(started.sdl);
    ttf = std::move(started.ttf);
    window = std::move(started.window);
    renderer = std::move(started.renderer);
    windowLimit = started.windowLimit;
    paceFrames = started.paceFrames;
    visibility = std::make_unique<WindowVisibility>(window.get());
    textCache = std::make_unique<TextCache>(renderer.get());
    pixelFont.setTextCache(textCache.get());
    font.setTextCache(textCache.get());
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
    context.startPlayTransition = [this] { play->beginPlayTransition(); };
    context.requestStateChange = [this](AppState state) { play->requestStateChange(state); };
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

// The screens, and their events and hooks registered with the state machine.
void Impl::createScreens()
{
    loadingState = std::make_unique<LoadingState>(&context);
    videoState = std::make_unique<VideoState>(&context);
    menuState = std::make_unique<MenuState>(&context);
    optionsState = std::make_unique<OptionsState>(&context);
    profileState = std::make_unique<ProfileState>(&context);
    levelSelectorState = std::make_unique<LevelSelectorState>(&context);
    playingState = std::make_unique<PlayingState>(&context);

    ScreenHooks hooks;
    hooks.loadingEntered = [this] { loading.started.store(true); };
    hooks.beginVideo = [this] { return videoState->begin(renderer.get(), introVideoPath); };
    hooks.skipVideo = [this] {
        currentState = AppState::Menu;
        stateManager->setState(AppState::Menu);
    };
    registerScreens(*stateManager, screens(), std::move(hooks));
}

ScreenSet Impl::screens() const
{
    return {loadingState.get(), videoState.get(),         menuState.get(),   optionsState.get(),
            profileState.get(), levelSelectorState.get(), playingState.get()};
}

State* Impl::screenFor(AppState state)
{
    return screens().screenFor(state);
}

void Impl::run()
{
    FrameLoop loop;
    loop.running = [this] { return running; };
    loop.frame = [this] { frame(); };
    loop.counter = [this] { return performanceCounter(); };
    loop.frequency = [this] { return performanceFrequency(); };
    loop.presentMs = [this] { return drawPass ? drawPass->lastPresentMs() : 0.0; };
    loop.textCache = textCache.get();
    loop.paceFrames = paceFrames;
    loop.windowShown = [this] { return visibility->shown(); };
    loop.run();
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
    int heldW = 0;
    int heldH = 0;
    bool leftFullscreen = false;
    const bool windowTooLarge = holdWindowToLimit(window.get(), windowLimit, heldW, heldH, leftFullscreen);
    if (windowTooLarge) {
        fullscreen = fullscreen && !leftFullscreen;
        scale = computeCanvasScale(heldW, heldH);
        viewport = SDL_Rect{0, 0, heldW, heldH};
    }
    refreshState();

    const std::uint64_t now = performanceCounter();
    const std::uint64_t frequency = std::max<std::uint64_t>(1, performanceFrequency());
    double dt = static_cast<double>(now - lastCounter) * 1000.0 / static_cast<double>(frequency);
    lastCounter = now;
    dt = std::min(dt, 100.0);
    elapsedTotal += dt;

    advanceFadeFromBlack(fadeFromBlack, dt);
    play->advanceChallengeProgression(currentState, dt);
    play->applyHeldKeys(currentState, dt);

    loadingDriver.advanceMusicLoading();
    if (!play->stepModels(currentState, dt)) {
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
    drawPass->advanceBackgrounds(currentState, dt, w, h);
    // Nothing advances the effect once the game is over: no frozen flash on the game-over screen.
    if (currentState == AppState::GameOver && lineClearEffect.isActive()) {
        lineClearEffect.reset();
    }

    if (State* screen = screenFor(currentState)) {
        screen->update(dt);
    }
    refreshState();
    play->detectChallengeLevelCleared(currentState);

    publishTextureSlots(slots, context);
    play->advanceStateFade(dt);
    if (windowTooLarge) {
        // The renderer still sees the oversized window until the resize back arrives: nothing is
        // drawn until then (drawing at 32767 x 32767 crashes GL rasterisers).
        SDL_Delay(16);
        return;
    }
    if (visibility->shown()) {
        drawPass->draw(currentState, viewport, scale);
    } else {
        drawPass->drawUnseen(currentState, viewport, scale);
    }
}

void Impl::createUnits()
{
    PlayLinks links;
    links.context = &context;
    links.cpuPartner = &cpuPartner;
    links.singleMove = &singleMove;
    links.coopMoves = &coopMoves;
    links.nameEntry = &nameEntry;
    links.missionLog = &missionLog;
    links.challengeClear = &challengeClear;
    links.stateFade = &stateFade;
    links.countdown = &countdown;
    links.sounds = &soundSink;
    links.effectRng = &effectRng;
    links.keyboardState = [this] { return keyboardState(); };
    links.publishHighscores = [this] { publishHighscoresWhenLoaded(); };
    links.switchState = [this](AppState state) { switchState(state); };
    links.shellState = [this] { return currentState; };
    play = std::make_unique<PlaySession>(std::move(links));

    InputTargets in;
    in.context = &context;
    in.running = &running;
    in.pausedByHelp = &pausedByHelp;
    in.musicStarted = &music.started;
    in.nameEntry = &nameEntry;
    in.stateFade = &stateFade;
    in.countdown = &countdown;
    in.spaceWarp = &spaceWarp;
    in.menuState = menuState.get();
    in.window = window.get();
    in.switchState = [this](AppState state) { switchState(state); };
    in.gameOverEvent = [this](const SDL_Event& event) { play->handleGameOverEvent(event); };
    input = std::make_unique<InputRouter>(std::move(in));

    DrawTargets out;
    out.context = &context;
    out.renderer = renderer.get();
    out.window = window.get();
    out.slots = &slots;
    out.assetLoaderRef = assetLoaderRef.get();
    out.textureLoader = textureLoader.get();
    out.loading = &loadingDriver;
    out.menuState = menuState.get();
    out.levelBackground = levelBackground.get();
    out.spaceWarp = &spaceWarp;
    out.elapsedTotal = &elapsedTotal;
    out.stateFade = &stateFade;
    out.countdown = &countdown;
    out.fadeFromBlack = &fadeFromBlack;
    out.mainScreenRetried = &mainScreenRetried;
    out.screenFor = [this](AppState state) { return screenFor(state); };
    out.gameOverPanel = [this] { return play->gameOverPanelModel(); };
    out.debugEnabled = [] { return Settings::instance().isDebugEnabled(); };
    drawPass = std::make_unique<DrawPass>(std::move(out));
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

    publishHighscoresWhenLoaded();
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
    visibility.reset();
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
