#include "shell/LoadingDriver.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <utility>

#include <SDL.h>

#include "app/LoadingProgress.h"
#include "graphics/AssetLoaderRef.h"
#include "graphics/AssetPaths.h"
#include "graphics/Font.h"
#include "graphics/TextureLoader.h"
#include "media/GameSoundFiles.h"
#include "media/IAudioSystem.h"
#include "media/SoundEffectManager.h"

namespace {

void loadMenuTrack()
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

} // namespace

LoadingImageServices makeLoadingImageServices(AssetLoaderRef& queue, TextureLoader& loader, SDL_Renderer* renderer)
{
    LoadingImageServices services;
    services.enqueue = [&queue](const std::string& path) { queue.enqueue(path); };
    services.loadNext = [&queue] { return queue.loadNext(); };
    services.getTexture = [&queue](const std::string& path) { return queue.getTexture(path); };
    services.adoptTexture = [&queue](const std::string& path, SDL_Texture* texture) {
        queue.adoptTexture(path, texture);
    };
    services.loadTextureSlot = [&loader, renderer](const std::string& path, int* w, int* h) {
        return loader.loadFromImage(renderer, path, w, h);
    };
    services.textureSize = [](SDL_Texture* texture, int* w, int* h) {
        SDL_QueryTexture(texture, nullptr, nullptr, w, h);
    };
    services.buildPlaceholderAtlas = [renderer] { return buildPlaceholderBlockAtlas(renderer); };
    return services;
}

LoadingDriver::LoadingDriver(LoadingStatus& status, MusicLoading& music, LoadingImages& images, TextureSlots& slots)
    : status_(status), music_(music), images_(images), slots_(slots)
{
}

std::optional<AppState> LoadingDriver::advance(const LoadingImageServices& services,
                                               const std::function<double()>& imageProgress,
                                               const std::string& introVideoPath, Font& pixelFont, Font& font,
                                               bool musicEnabled)
{
    if (status_.started.load() && !status_.done.load() && !status_.firstFrameDone) {
        runFirstFrame(services, pixelFont, font, musicEnabled);
    }
    // The switch waits one frame after the work is done, so the last errors reach the screen,
    // the title and the trace file.
    const bool doneBefore = status_.done.load();
    if (!doneBefore && !images_.slotsTaken() && images_.step(services, slots_)) {
        logTextureSlots();
    }
    if (!doneBefore && images_.slotsTaken() && music_.loadDone) {
        status_.done.store(true);
    }

    LoadingCounts counts;
    counts.tracksQueued = music_.tracksQueued;
    counts.tracksLoaded = music_.tracksLoaded;
    counts.loadingLoaded = status_.loaded.load();
    counts.loadingTotal = status_.total.load();
    counts.imageCount = images_.imageCount();
    counts.imageProgress = imageProgress();
    status_.progress = computeLoadingProgress(counts);

    // The images must be in the slots too: the bar can reach 100 % before the queue is empty.
    if (status_.progress >= 1.0 && music_.loadDone && doneBefore) {
        std::error_code ec;
        return std::filesystem::exists(introVideoPath, ec) ? AppState::Video : AppState::Menu;
    }
    return std::nullopt;
}

void LoadingDriver::runFirstFrame(const LoadingImageServices& services, Font& pixelFont, Font& font, bool musicEnabled)
{
    status_.firstFrameDone = true;
    status_.total = 25;
    status_.loaded = 0;
    {
        std::lock_guard lock(status_.errorsMutex);
        status_.errors.clear();
    }
    {
        std::lock_guard lock(status_.currentItemMutex);
        status_.currentItem.clear();
    }

    IAudioSystem* audio = getAudio();
    if (!audio) {
        music_.tracksQueued = 0;
        music_.loadDone = true;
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
            ++music_.tracksQueued;
        }
        status_.total = music_.tracksQueued + 25;
        if (music_.tracksQueued == 0) {
            music_.loadDone = true;
        } else {
            audio->startBackgroundLoading();
            music_.loadingStarted = true;
        }
    }

    // A missing font shows in the missing-assets list like a missing image.
    const auto setUpFont = [this](Font& target, const char* path, int size) {
        const std::string resolved = resolveAssetPath(path);
        target.init(resolved, size);
        if (!assetExists(resolved)) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Font not found: %s", path);
            std::lock_guard lock(status_.errorsMutex);
            status_.errors.push_back(std::string("Font load failed: ") + path);
        }
        status_.loaded += 1;
    };
    setUpFont(pixelFont, "assets/fonts/Orbitron.ttf", 22);
    setUpFont(font, "assets/fonts/Exo2.ttf", 20);

    images_.queueAll(services);

    loadSoundEffects();
}

void LoadingDriver::loadSoundEffects()
{
    SoundEffectManager& manager = SoundEffectManager::instance();
    manager.init();
    status_.loaded += 1; // the sound effect manager itself
    for (const GameSoundFile& sound : gameSoundFiles) {
        const std::string stem = std::string("assets/music/") + sound.fileName;
        {
            std::lock_guard lock(status_.currentItemMutex);
            status_.currentItem = stem;
        }
        const std::string path = findAssetWithExtensions(stem, {".wav", ".mp3"});
        if (!path.empty()) {
            manager.loadSound(sound.id, path);
        }
        status_.loaded += 1;
        std::lock_guard lock(status_.currentItemMutex);
        status_.currentItem.clear();
    }
}

void LoadingDriver::logTextureSlots() const
{
    const std::pair<const char*, SDL_Texture*> named[] = {
        {"logo", slots_.logo},
        {"sized logo", slots_.sizedLogo},
        {"main screen", slots_.mainScreen},
        {"blocks", slots_.blocks},
        {"asteroids", slots_.asteroids},
        {"score panel", slots_.scorePanel},
        {"statistics panel", slots_.statisticsPanel},
        {"next panel", slots_.nextPanel},
        {"hold panel", slots_.holdPanel},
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

void LoadingDriver::advanceMusicLoading()
{
    if (!music_.loadingStarted || music_.loadDone) {
        return;
    }
    IAudioSystem* audio = getAudio();
    music_.tracksLoaded = audio ? audio->getLoadedTrackCount() : 0;
    if ((audio && audio->isLoadingComplete()) ||
        (music_.tracksQueued > 0 && music_.tracksLoaded >= music_.tracksQueued)) {
        if (audio) {
            audio->shuffle();
        }
        music_.loadDone = true;
    }
}

void LoadingDriver::startMusicFor(AppState state)
{
    IAudioSystem* audio = getAudio();
    const bool inMenu = state == AppState::Menu;
    const bool inPlaying = state == AppState::Playing;
    // The menu track is looked for even when N started the music before the first menu frame.
    if ((inMenu || inPlaying) && music_.loadDone && !music_.menuTrackRequested) {
        music_.menuTrackRequested = true;
        if (music_.menuTrackThread.joinable()) {
            music_.menuTrackThread.join();
        }
        music_.menuTrackThread = std::jthread([] { loadMenuTrack(); });
    }
    if ((inMenu || inPlaying) && !music_.started && music_.loadDone) {
        if (audio) {
            if (inMenu) {
                audio->playMenuMusic();
            } else {
                audio->playGameMusic();
            }
        }
        music_.started = true;
    } else if (state != music_.previousState && music_.started && audio) {
        if (inMenu && music_.previousState == AppState::Playing) {
            audio->playMenuMusic();
        } else if (inPlaying && music_.previousState == AppState::Menu) {
            audio->playGameMusic();
        }
    }
    music_.previousState = state;
}

LoadingScreenModel LoadingDriver::screenModel(bool debug)
{
    LoadingScreenModel model;
    model.logo = slots_.logo;
    model.progress = status_.progress;
    {
        std::lock_guard lock(status_.errorsMutex);
        model.errors = status_.errors;
    }
    model.loaded = status_.loaded.load();
    model.total = status_.total.load();
    {
        std::lock_guard lock(status_.currentItemMutex);
        model.currentItem = status_.currentItem;
    }
    model.debug = debug;
    return model;
}
