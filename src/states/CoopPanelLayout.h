#pragma once

#include <array>
#include <cstddef>

#include <SDL_rect.h>

// Where the CO-OP panel's parts go on the canvas, given the canvas's left offset, the line the
// score table starts at and the table's row count.
struct CoopPanelLayout
{
    float panelLeft = 0.0f;
    float panelWidth = 0.0f;
    float cardWidth = 0.0f;
    float cardRowLeft = 0.0f; // the row of three cards, 3 cards and 68 of gaps wide
    float cardRowWidth = 0.0f;
    float cardTop = 0.0f;
    std::array<SDL_FRect, 3> cards{};
    float roleButtonWidth = 0.0f; // HOST GAME and JOIN GAME
    SDL_FPoint hostCentre{};
    SDL_FPoint joinCentre{};
    float textX = 0.0f; // the port, address, hint and status lines
};

CoopPanelLayout computeCoopPanelLayout(float offsetX, float tableTop, std::size_t tableRows);

// The info image above the cards: at most 65 % of the card row wide, aspect kept, centred over
// the row, its bottom 8 above the cards but its top never above tableTop - 14. Empty for an image
// without a size.
SDL_FRect coopInfoImageRect(const CoopPanelLayout& layout, float tableTop, int imageW, int imageH);
