#pragma once

#include <string>
#include <vector>

class Font;
struct SDL_Renderer;
struct SDL_Texture;

// What the loading screen shows in one frame.
struct LoadingScreenModel
{
    SDL_Texture* logo = nullptr;
    double progress = 0.0;
    std::vector<std::string> errors; // oldest first
    bool debug = false;
    int loaded = 0;
    int total = 0;
    std::string currentItem;
};

// The progress bar's frame, background and fill at canvas row y (plus the origin).
void drawLoadingBar(SDL_Renderer* renderer, double progress, float originX, float originY, float y);

// The whole loading screen on the canvas: logo, "LOADING", bar, percentage, missing assets and
// the debug lines. Text needs the font; without it only the logo and the bar are drawn.
void drawLoadingScreen(SDL_Renderer* renderer, Font* font, const LoadingScreenModel& model, float originX,
                       float originY);

// The window title while assets are missing: "Nebulock - Missing assets" and the last error.
std::string missingAssetsTitle(const std::vector<std::string>& errors);

// A 630 x 90 stand-in for the block atlas: seven coloured 90 x 90 squares on black, in piece order.
SDL_Texture* buildPlaceholderBlockAtlas(SDL_Renderer* renderer);
