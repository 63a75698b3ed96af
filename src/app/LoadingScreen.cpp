#include "app/LoadingScreen.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include <SDL.h>

#include "app/LoadingProgress.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/RenderTargetScope.h"

namespace {

void fillRectColor(SDL_Renderer* renderer, float x, float y, float w, float h, SDL_Color color)
{
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(renderer, &rect);
}

constexpr SDL_Color kAmber{255, 204, 0, 255};

} // namespace

void drawLoadingBar(SDL_Renderer* renderer, double progress, float originX, float originY, float y)
{
    // This rectangle is 3 units larger on each side and is drawn first, so the background then
    // leaves only a border of it visible.
    fillRectColor(renderer, originX + 397.0f, originY + y - 3.0f, 406.0f, 26.0f, SDL_Color{68, 68, 80, 255});
    fillRectColor(renderer, originX + 400.0f, originY + y, 400.0f, 20.0f, SDL_Color{34, 34, 34, 255});
    // The clamp keeps the fill inside the 400-unit bar: 0.5 gives 200, and anything below 1/400
    // truncates to 0 and draws no fill.
    const int fill = static_cast<int>(std::clamp(progress, 0.0, 1.0) * 400.0);
    if (fill > 0) {
        fillRectColor(renderer, originX + 400.0f, originY + y, static_cast<float>(fill), 20.0f, kAmber);
    }
}

void drawLoadingScreen(SDL_Renderer* renderer, Font* font, const LoadingScreenModel& model, float originX,
                       float originY)
{
    float y = 443.0f;
    if (model.logo) {
        const SDL_FRect dst{originX + 300.0f, originY + 235.5f, 600.0f, 187.844f};
        SDL_RenderCopyF(renderer, model.logo, nullptr, &dst);
        // The logo ends at 235.5 + 187.844 = 423.344, so the heading starts 15 units below it, at
        // 438.344.
        y = 235.5f + 202.844f;
    }
    if (font) {
        font->drawText(renderer, originX + 558.0f, originY + y, "LOADING", 1.0f, kAmber);
    }
    y += 55.0f;
    drawLoadingBar(renderer, model.progress, originX, originY, y);
    y += 35.0f;
    if (!font) {
        return;
    }
    char percent[16];
    // The cast truncates, so 0.999 still shows 99% and 100% appears only at 1.0.
    std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(model.progress * 100.0));
    // Centres the text by assuming 12 units per character: "50%" counts as 36 units wide.
    const float percentX =
        (static_cast<float>(kCanvasWidth) - 12.0f * static_cast<float>(std::char_traits<char>::length(percent))) / 2.0f;
    font->drawText(renderer, originX + percentX, originY + y, percent, 1.5f, kAmber);

    if (!model.errors.empty()) {
        // The list is oldest first, so this keeps the newest five: with 7 errors, drawing starts
        // at index 2. The size test also stops the unsigned subtraction from wrapping.
        const std::size_t first = model.errors.size() > 5 ? model.errors.size() - 5 : 0;
        float lineY = y + 23.0f;
        for (std::size_t i = first; i < model.errors.size(); ++i) {
            font->drawText(renderer, originX + 80.0f, originY + lineY, shortenForDisplay(model.errors[i], 80), 0.85f,
                           SDL_Color{255, 100, 100, 255});
            lineY += 20.0f;
        }
    }
    if (model.debug) {
        char counts[64];
        std::snprintf(counts, sizeof counts, "Loaded: %d / %d", model.loaded, model.total);
        font->drawText(renderer, originX + 20.0f, originY + 952.0f, counts, 0.9f, SDL_Color{200, 200, 200, 255});
        if (!model.currentItem.empty()) {
            font->drawText(renderer, originX + 20.0f, originY + 970.0f,
                           "Loading: " + shortenForDisplay(model.currentItem, 80), 0.85f,
                           SDL_Color{200, 180, 120, 255});
        }
    }
}

std::string missingAssetsTitle(const std::vector<std::string>& errors)
{
    std::string title = "Nebulock - Missing assets";
    if (!errors.empty() && !errors.back().empty()) {
        title += ": " + shortenForDisplay(errors.back(), 48);
    }
    return title;
}

SDL_Texture* buildPlaceholderBlockAtlas(SDL_Renderer* renderer)
{
    static constexpr std::array<SDL_Color, 7> kColours = {{
        {0, 255, 255, 255},
        {255, 255, 0, 255},
        {160, 0, 255, 255},
        {0, 255, 0, 255},
        {255, 0, 0, 255},
        {0, 0, 255, 255},
        {255, 160, 0, 255},
    }};
    // Only a texture with target access can be rendered into. The function keeps no reference to
    // it, so the caller has to look after the result.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, 90 * 7, 90);
    if (!texture) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Placeholder block atlas failed: %s", SDL_GetError());
        return nullptr;
    }
    {
        RenderTargetScope scope(renderer);
        scope.drawInto(texture);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (std::size_t k = 0; k < kColours.size(); ++k) {
            // Square k starts at x = 90 * k, so the last one covers 540 to 630.
            fillRectColor(renderer, static_cast<float>(90 * k), 0.0f, 90.0f, 90.0f, kColours[k]);
        }
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}
