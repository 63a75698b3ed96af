#include "shell/QuadrixApp.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <SDL.h>

#include "app/CanvasLayout.h"
#include "app/ChallengeProgression.h"
#include "app/FrameLoop.h"
#include "app/FramePacing.h"
#include "app/GameOverPanel.h"
#include "app/HangupSignal.h"
#include "app/LoadingSequence.h"
#include "app/PlatformStart.h"
#include "app/QuitSignal.h"
#include "app/SdlModelServices.h"
#include "app/StateContext.h"
#include "app/StateFade.h"
#include "app/StateManager.h"
#include "app/WindowVisibility.h"
#include "data/HighscoreList.h"
#include "data/Settings.h"
#include "game/CoopGame.h"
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
#include "shell/OnlineConnection.h"
#include "shell/PlayRecords.h"
#include "shell/PlaySession.h"
#include "shell/ScreenFlags.h"
#include "shell/ScreenSet.h"
#include "shell/ShellAudio.h"
#include "shell/ShellEffects.h"
#include "states/LevelSelectorState.h"
#include "states/LoadingState.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "states/PlayingState.h"
#include "states/ProfileAccount.h"
#include "states/ProfileState.h"
#include "states/VideoState.h"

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

    // The pop-ups, the help overlay, the hovered button, full screen and the fade from black.
    ScreenFlags flags;

    // A closed terminal quits as SIGTERM does, with everything saved.
    HangupAsTerminate hangup;

    // libcurl's global state and the online threads: created before any thread, gone after all.
    OnlineConnection online;

    // Started in this order, so they stop in reverse by themselves.
    std::unique_ptr<SdlLibrary> sdl;
    std::unique_ptr<TtfLibrary> ttf;
    WindowPtr window;
    RendererPtr renderer;
    std::unique_ptr<QuitSignalWatch> quitWatch;   // a quit signal is noticed inside a busy event pump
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

    // The music flag, the playlist with the menu track thread, and the models' event sounds.
    ShellAudio audio;

    AppState currentState = AppState::Loading; // the shell's copy, refreshed from the state machine
    bool running = true;

    SDL_Rect viewport{0, 0, kCanvasWidth, kCanvasHeight};
    float scale = 1.0f;
    std::uint64_t lastCounter = 0;

    // The star fields, the warp, the row-clear effect and the level background.
    ShellEffects effects;

    std::unique_ptr<Game> game;
    std::unique_ptr<CoopGame> coopGame;
    // Beside the models: the start level, the partner, the fades and countdown, the challenge's
    // mission log and clear transition, and the name entry.
    PlayRecords records;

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

    std::string introVideoPath = "assets/videos/nebulock_intro.mp4";

    // The shell's units, wired to the members above.
    LoadingDriver loadingDriver{loading, audio.music, loadingImages, slots};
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
    // Changes the environment: before any thread (the token refresh, the score loader) can read it.
    setRasterThreadsDefault();

    Settings& settings = Settings::instance();
    settings.load();
    connectOnline();
    const SettingsValues stored = settings.values();
    audio.musicEnabled = stored.musicEnabled;
    records.nameEntry.playerName = stored.playerName;
    flags.fullscreen = stored.fullscreen;
    SoundEffectManager::instance().setEnabled(stored.soundEnabled);

    if (records.nameEntry.playerName.empty()) {
        records.nameEntry.playerName = "Player";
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

    // The loader logs a failed load itself and sets the flag either way.
    scoreLoaderThread = std::jthread([this] { highscores.loadHighscoresThread(highscoresLoaded); });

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
    PlatformStart started = startPlatform(flags.fullscreen);
    if (!started.window) {
        return 1;
    }
    sdl = std::move(started.sdl);
    ttf = std::move(started.ttf);
    window = std::move(started.window);
    renderer = std::move(started.renderer);
    windowLimit = started.windowLimit;
    paceFrames = started.paceFrames;
    quitWatch = std::make_unique<QuitSignalWatch>();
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
    context.font = &font;
    context.pixelFont = &pixelFont;
    flags.shareWith(context);
    audio.shareWith(context);
    effects.shareWith(context);
    records.shareWith(context);
    context.account = account.get();
    context.refreshOnlineScores = [this] { online.refreshMenuTable(context.highScores); };

    context.setFullscreen = [this](bool on) {
        SDL_SetWindowFullscreen(window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        flags.fullscreen = on;
    };
    context.isFullscreen = [this] { return window && (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) != 0; };
    context.requestQuit = [this] { running = false; };
    context.startPlayTransition = [this] { play->beginPlayTransition(); };
    context.requestStateChange = [this](AppState state) { play->requestStateChange(state); };
}

void Impl::initEffects()
{
    effects.starfield.init(200, kCanvasWidth, kCanvasHeight);
    effects.starfield3D.init(kCanvasWidth, kCanvasHeight, 200);
    effects.spaceWarp.init(kCanvasWidth, kCanvasHeight, 420);
    effects.spaceWarp.engageAutopilot();
    effects.lineClearEffect.init(renderer.get());
}

void Impl::createModels()
{
    game = std::make_unique<Game>(records.startLevel);
    game->speedMultiplier = 2.0;
    game->reset(records.startLevel);

    GameEventSounds& eventSounds = audio.eventSounds;
    audio.skipNextClearVoice = false;
    game->onLinesCleared = [&eventSounds](int rows) { eventSounds.onLinesCleared(rows); };
    game->onLevelUp = [&eventSounds](int level) { eventSounds.onLevelUp(level); };
    game->onAsteroidDestroyed = [&eventSounds](AsteroidType) { eventSounds.onAsteroidDestroyed(); };

    coopGame = std::make_unique<CoopGame>(records.startLevel);
    coopGame->onLinesCleared = [&eventSounds](int rows) { eventSounds.onLinesCleared(rows); };
    coopGame->onLevelUp = [&eventSounds](int level) { eventSounds.onLevelUp(level); };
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
    const WindowHold hold = holdWindowToLimit(window.get(), windowLimit, heldW, heldH, leftFullscreen);
    // A window held below its minimum is still drawn (a window manager may never grant the size).
    const bool windowTooLarge = hold == WindowHold::TooLarge;
    if (hold != WindowHold::Within) {
        flags.fullscreen = flags.fullscreen && !leftFullscreen;
        scale = computeCanvasScale(heldW, heldH);
        viewport = SDL_Rect{0, 0, heldW, heldH};
    }
    refreshState();

    const std::uint64_t now = performanceCounter();
    const double dt = frameStepMs(now, lastCounter, performanceFrequency());
    lastCounter = now;
    effects.elapsedTotal += dt;

    advanceFadeFromBlack(flags.fadeFromBlack, dt);
    play->advanceChallengeProgression(currentState, dt);
    play->applyHeldKeys(currentState, dt);

    loadingDriver.advanceMusicLoading();
    if (!play->stepModels(currentState, dt)) {
        return; // the network game ended: nothing more is drawn in this frame
    }
    if (currentState == AppState::Loading) {
        const auto next = loadingDriver.advance(
            imageServices, [this] { return assetLoaderRef->getProgress(); }, introVideoPath, pixelFont, font,
            audio.musicEnabled);
        if (next) {
            flags.fadeFromBlack = FadeFromBlack{};
            switchState(*next);
        }
    }
    loadingDriver.startMusicFor(currentState);
    drawPass->advanceBackgrounds(currentState, dt, w, h);
    // Nothing advances the effect once the game is over: no frozen flash on the game-over screen.
    if (currentState == AppState::GameOver && effects.lineClearEffect.isActive()) {
        effects.lineClearEffect.reset();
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
    links.records = &records;
    links.sounds = &audio.sink;
    links.singleBoardView = &playingState->views().single;
    links.keyboardState = [this] { return keyboardState(); };
    links.publishHighscores = [this] { publishHighscoresWhenLoaded(); };
    links.switchState = [this](AppState state) { switchState(state); };
    links.shellState = [this] { return currentState; };
    play = std::make_unique<PlaySession>(std::move(links));

    InputTargets in;
    in.context = &context;
    in.flags = &flags;
    in.records = &records;
    in.audio = &audio;
    in.spaceWarp = &effects.spaceWarp;
    in.menuState = menuState.get();
    in.window = window.get();
    in.running = &running;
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
    out.effects = &effects;
    out.records = &records;
    out.flags = &flags;
    out.mainScreenRetried = &mainScreenRetried;
    out.singleBoardView = &playingState->views().single;
    out.coopView = &playingState->views().coop;
    out.playing = playingState.get();
    out.screenFor = [this](AppState state) { return screenFor(state); };
    out.gameOverPanel = [this] { return play->gameOverPanelModel(); };
    out.debugEnabled = [] { return Settings::instance().isDebugEnabled(); };
    drawPass = std::make_unique<DrawPass>(std::move(out));
}

void Impl::shutdown()
{
    // A quit during the game-over name entry keeps the finished game (and the name as the profile's).
    if (play) {
        play->commitPendingResult();
    }
    Settings::instance().save();

    // The level background owns its two textures; they go before the renderer.
    effects.levelBackground->reset();
    // So does the intro's texture, also when the window closes during the intro.
    if (videoState) {
        videoState->onExit();
    }

    // Texture slots point into the cache that owns them.
    slots.clear();
    publishTextureSlots(slots, context);

    // Uploads, the menu's refresh, the token refresh and the sign-in listener: their transfers are
    // cancelled, so that neither they nor the start-up fetch of the table hold the quit.
    online.shutdown();
    publishHighscoresWhenLoaded();
    // The audio system's stop request also ends the menu track's decoding, so it goes first.
    if (IAudioSystem* system = getAudio()) {
        system->shutdown();
    }
    if (audio.music.menuTrackThread.joinable()) {
        audio.music.menuTrackThread.join();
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
    quitWatch.reset();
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
