/*
 * Places the panel's parts from the canvas offset and the score table's position: the width is
 * settled first, then the cards, role buttons and text lines are set relative to it, and the info
 * image is fitted to the finished layout.
 */
#include "states/CoopPanelLayout.h"

#include <algorithm>

#include "graphics/Canvas.h"

namespace {

constexpr float kCanvasW = static_cast<float>(kCanvasWidth);
constexpr float kCardH = 60.0f;
constexpr float kCardGap = 34.0f;
constexpr float kRoleGap = 48.0f;

} // namespace

CoopPanelLayout computeCoopPanelLayout(float offsetX, float tableTop, std::size_t tableRows)
{
    CoopPanelLayout l;
    l.panelWidth = std::min(kCanvasW * 0.92f, 920.0f);
    l.panelLeft = offsetX + (kCanvasW - l.panelWidth) / 2.0f - kCanvasW * 0.015f;
    // The 68 is two gaps of kCardGap (34) and must change with it. A 920 wide panel gives (920 -
    // 68) / 3 = 284, capped at 280, so the row is 908 wide.
    l.cardWidth = std::min((l.panelWidth - 68.0f) / 3.0f, 280.0f);
    l.cardRowWidth = 3.0f * l.cardWidth + 68.0f;
    l.cardRowLeft = l.panelLeft + (l.panelWidth - l.cardRowWidth) / 2.0f + 20.0f;
    const float rows = static_cast<float>(tableRows);
    // With 10 table rows this is tableTop - 20 + (360 + 36 - 60) / 2 - 80 = tableTop + 68.
    l.cardTop = tableTop - 20.0f + (rows * 36.0f + 36.0f - kCardH) / 2.0f - 80.0f;
    for (std::size_t i = 0; i < l.cards.size(); ++i) {
        l.cards[i] = {l.cardRowLeft + static_cast<float>(i) * (l.cardWidth + kCardGap), l.cardTop, l.cardWidth, kCardH};
    }
    l.roleButtonWidth = std::min(l.panelWidth * 0.3f, 280.0f);
    const float centreX = l.panelLeft + l.panelWidth / 2.0f;
    const float centreY = l.cardTop + 42.0f;
    l.hostCentre = {centreX - kRoleGap / 2.0f - l.roleButtonWidth / 2.0f, centreY};
    l.joinCentre = {centreX + kRoleGap / 2.0f + l.roleButtonWidth / 2.0f, centreY};
    l.textX = l.panelLeft + 230.0f;
    return l;
}

SDL_FRect coopInfoImageRect(const CoopPanelLayout& l, float tableTop, int imageW, int imageH)
{
    if (imageW <= 0 || imageH <= 0) {
        return {};
    }
    const float w = std::min(static_cast<float>(imageW), l.cardRowWidth * 0.65f);
    // The height follows from the final width to keep the aspect; the check above rules out a
    // division by zero.
    const float h = w * static_cast<float>(imageH) / static_cast<float>(imageW);
    const float x = l.cardRowLeft + (l.cardRowWidth - w) / 2.0f;
    const float y = std::max(l.cardTop - 8.0f - h, tableTop - 14.0f);
    return {x, y, w, h};
}
