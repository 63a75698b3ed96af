#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppState.h"
#include "app/LoadingScreen.h"
#include "app/LoadingSequence.h"

class AssetLoaderRef;
class Font;
class TextureLoader;
struct SDL_Renderer;

// The loading bookkeeping: the counters, the current item and the error list are shared with the
// TextureLoader (hence the atomics and mutexes); the loading screen shows them.
struct LoadingStatus
{
    std::vector<std::string> errors;
    std::mutex errorsMutex;
    std::atomic<int> total{0};
    std::atomic<int> loaded{0};
    std::string currentItem;
    std::mutex currentItemMutex;
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    bool firstFrameDone = false;
    double progress = 0.0;
    std::uint64_t startTicks = 0;
};

// The music bookkeeping: the playlist loading and which music plays in which state.
struct MusicLoading
{
    int tracksQueued = 0;
    int tracksLoaded = 0;
    bool loadDone = false;
    bool started = false;
    bool loadingStarted = false;
    bool menuTrackRequested = false;
    AppState previousState = AppState::Loading;
    std::jthread menuTrackThread;
};

// The image services of the real program: the asset queue, the shell's texture loader and the
// placeholder atlas, all on the renderer.
LoadingImageServices makeLoadingImageServices(AssetLoaderRef& queue, TextureLoader& loader, SDL_Renderer* renderer);

// The Loading frames and the music: the first frame queues the tracks, fonts, images and sound
// effects; every further frame loads one image and, once everything is in, names the next state.
// Between states it starts and switches the menu and game music.
class LoadingDriver
{
public:
    LoadingDriver(LoadingStatus& status, MusicLoading& music, LoadingImages& images, TextureSlots& slots);

    // One Loading frame. Returns the state to switch to once loading is finished.
    // imageProgress is the image queue's own progress, asked after this frame's image.
    std::optional<AppState> advance(const LoadingImageServices& services, const std::function<double()>& imageProgress,
                                    const std::string& introVideoPath, Font& pixelFont, Font& font, bool musicEnabled);
    // The playlist's background loading, every frame.
    void advanceMusicLoading();
    // Starts the menu or game music, and switches between them when the state changes.
    void startMusicFor(AppState state);
    // What the loading screen shows this frame.
    LoadingScreenModel screenModel(bool debug);

private:
    void runFirstFrame(const LoadingImageServices& services, Font& pixelFont, Font& font, bool musicEnabled);
    void loadSoundEffects();
    void logTextureSlots() const;

    LoadingStatus& status_;
    MusicLoading& music_;
    LoadingImages& images_;
    TextureSlots& slots_;
};
