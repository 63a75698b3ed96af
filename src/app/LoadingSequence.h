#pragma once

#include <array>
#include <functional>
#include <string>

struct SDL_Texture;
struct StateContext;

// The application's shared texture slots, filled when the image queue has been worked off.
struct TextureSlots
{
    SDL_Texture* logo = nullptr;
    SDL_Texture* sizedLogo = nullptr;
    int sizedLogoW = 0;
    int sizedLogoH = 0;
    SDL_Texture* spare = nullptr; // nothing loads it
    SDL_Texture* mainScreen = nullptr;
    int mainScreenW = 0;
    int mainScreenH = 0;
    SDL_Texture* blocks = nullptr;
    SDL_Texture* asteroids = nullptr;
    SDL_Texture* scorePanel = nullptr;
    SDL_Texture* statisticsPanel = nullptr;
    SDL_Texture* nextPanel = nullptr;
    SDL_Texture* holdPanel = nullptr;

    void clear() { *this = TextureSlots{}; }
};

// Hands the slots to the screens (the loop does it every frame, so they see what is loaded so far).
void publishTextureSlots(const TextureSlots& slots, StateContext& context);

inline constexpr const char* kLogoImage = "assets/images/nebulock.png";
inline constexpr const char* kMainScreenImage = "assets/images/main_screen.png";
inline constexpr const char* kBlocksImage = "assets/images/blocks90px_003.png";
inline constexpr const char* kScorePanelImage = "assets/images/panel_score.png";
inline constexpr const char* kStatisticsPanelImage = "assets/images/statistics_panel.png";
inline constexpr const char* kNextPanelImage = "assets/images/next_panel.png";
inline constexpr const char* kHoldPanelImage = "assets/images/hold_panel.png";
inline constexpr const char* kAsteroidsImage = "assets/images/asteroids_001.png";

// The nine images queued on the first Loading frame, in order.
inline constexpr std::array<const char*, 9> kLoadingImages = {
    kLogoImage,      kLogoImage,      kMainScreenImage, kBlocksImage, kScorePanelImage, kStatisticsPanelImage,
    kNextPanelImage, kHoldPanelImage, kAsteroidsImage,
};

// What the image part of loading uses: the queue of images loaded one per frame, and the
// shell's own texture loads. A test can stand in for all of it.
struct LoadingImageServices
{
    std::function<void(const std::string&)> enqueue;
    std::function<bool()> loadNext; // true once the queue is empty
    std::function<SDL_Texture*(const std::string&)> getTexture;
    std::function<void(const std::string&, SDL_Texture*)> adoptTexture;
    // The shell's own load of a slot (with the size for the sized slots); null on failure, which
    // it records as a loading error.
    std::function<SDL_Texture*(const std::string&, int*, int*)> loadTextureSlot;
    std::function<void(SDL_Texture*, int*, int*)> textureSize;
    // The 630 x 90 seven-colour stand-in for a missing block atlas.
    std::function<SDL_Texture*()> buildPlaceholderAtlas;
};

// The image half of the loading sequence: queues the images, loads one per frame and, once the
// queue is empty, takes the textures into the slots. A missing image is tried once only.
class LoadingImages
{
public:
    void queueAll(const LoadingImageServices& services);
    // One Loading frame; true once the slots have been taken.
    bool step(const LoadingImageServices& services, TextureSlots& slots);

    std::size_t imageCount() const { return imageCount_; }
    bool slotsTaken() const { return slotsTaken_; }

private:
    void takeSlots(const LoadingImageServices& services, TextureSlots& slots);

    std::size_t imageCount_ = 0;
    bool slotsTaken_ = false;
};
