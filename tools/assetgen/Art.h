#pragma once

#include <string>

#include "Raster.h"

namespace assetgen {

struct Fonts
{
    std::string title; // Orbitron (or a system fallback)
    std::string text;  // Exo2 (or a system fallback)
};

// The block colours by kind I, O, T, S, Z, J, L: the game's flat fallback colours.
Rgb blockColour(int kind);

Image makeBlockAtlas();    // 630 x 90
Image makeAsteroidAtlas(); // 360 x 270
enum class PanelStyle
{
    Score,
    Statistics,
    Next,
    Hold
};
Image makePanel(PanelStyle style);        // translucent panel backgrounds
Image makeLogo(const Fonts& fonts);       // 1200 x 376, transparent
Image makeMainScreen();                   // 1200 x 1000 overlay, transparent centre
Image makeCoopInfo(const Fonts& fonts);   // 590 wide
Image makeHalvixLogo(const Fonts& fonts); // 416 wide

// Deep-space backdrop: nebula, stars, optionally planets. Deterministic from the seed.
struct SpaceStyle
{
    bool planet = true;
    bool galaxy = false;
    float nebulaStrength = 1.0f;
    int palette = -1; // index into the palette table, or -1 for one chosen by the seed
};
Image makeLevelBackground(int level, int width, int height);
Image makeSpace(uint32_t seed, int width, int height, const SpaceStyle& style);

// Contact sheet of named images (thumbnails on a dark grid with captions).
struct Named
{
    std::string name;
    const Image* image;
};
Image makeContactSheet(const std::vector<Named>& images, const Fonts& fonts);

} // namespace assetgen
