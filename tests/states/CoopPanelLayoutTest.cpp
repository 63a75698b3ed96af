#include "states/CoopPanelLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(CoopPanelLayoutTest, CardsAndButtonsOnTheCanvas)
{
    // PW = min(1104, 920) = 920; PL = (1200 - 920) / 2 - 18 = 122; CW = min(284, 280) = 280; the
    // row of 908 starts at 122 + 6 + 20 = 148; with 10 rows CY = y - 20 + 168 - 80 = y + 68.
    const CoopPanelLayout l = computeCoopPanelLayout(0, 200, 10);
    EXPECT_FLOAT_EQ(l.panelWidth, 920);
    EXPECT_FLOAT_EQ(l.panelLeft, 122);
    EXPECT_FLOAT_EQ(l.cardWidth, 280);
    EXPECT_FLOAT_EQ(l.cardRowLeft, 148);
    EXPECT_FLOAT_EQ(l.cardTop, 268);
    const float xs[3] = {148, 148 + 314, 148 + 628};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(l.cards[static_cast<std::size_t>(i)].x, xs[i]);
        EXPECT_FLOAT_EQ(l.cards[static_cast<std::size_t>(i)].y, 268);
        EXPECT_FLOAT_EQ(l.cards[static_cast<std::size_t>(i)].w, 280);
        EXPECT_FLOAT_EQ(l.cards[static_cast<std::size_t>(i)].h, 60);
    }
    // HOST and JOIN: 276 wide, 48 apart, centred on the panel (582) at CY + 42.
    EXPECT_FLOAT_EQ(l.roleButtonWidth, 276);
    EXPECT_FLOAT_EQ(l.hostCentre.x, 582 - 24 - 138);
    EXPECT_FLOAT_EQ(l.joinCentre.x, 582 + 24 + 138);
    EXPECT_FLOAT_EQ(l.hostCentre.y, 310);
    EXPECT_FLOAT_EQ(l.textX, 352);
}

TEST(CoopPanelLayoutTest, HostAndJoinLieOverTheLocalCards)
{
    // Why the card clicks are taken on the card step only.
    const CoopPanelLayout l = computeCoopPanelLayout(0, 200, 10);
    auto inside = [](const SDL_FRect& r, SDL_FPoint p) {
        return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
    };
    EXPECT_TRUE(inside(l.cards[0], l.hostCentre));
    EXPECT_TRUE(inside(l.cards[1], SDL_FPoint{l.joinCentre.x - 100, l.joinCentre.y})) << "JOIN's left part";
}

TEST(CoopPanelLayoutTest, OffsetAndRowsMoveThePanel)
{
    const CoopPanelLayout wide = computeCoopPanelLayout(360, 200, 10);
    EXPECT_FLOAT_EQ(wide.cards[0].x, 148 + 360);
    const CoopPanelLayout longTable = computeCoopPanelLayout(0, 200, 14);
    EXPECT_FLOAT_EQ(longTable.cardTop, 268 + 4 * 36 / 2.0f);
}

TEST(CoopPanelLayoutTest, InfoImageSitsAboveTheCards)
{
    const CoopPanelLayout l = computeCoopPanelLayout(0, 200, 10);
    // A small image keeps its size: 400 x 50, bottom 8 above the cards at 268.
    const SDL_FRect small = coopInfoImageRect(l, 200, 400, 50);
    EXPECT_FLOAT_EQ(small.w, 400);
    EXPECT_FLOAT_EQ(small.h, 50);
    EXPECT_FLOAT_EQ(small.x, 148 + (908 - 400) / 2.0f);
    EXPECT_FLOAT_EQ(small.y, 210);
    // A large one is cut to 65 % of the row, aspect kept, and never above y - 14.
    const SDL_FRect large = coopInfoImageRect(l, 200, 1200, 600);
    EXPECT_FLOAT_EQ(large.w, 908 * 0.65f);
    EXPECT_FLOAT_EQ(large.h, 908 * 0.65f / 2);
    EXPECT_FLOAT_EQ(large.y, 186);
    EXPECT_FLOAT_EQ(coopInfoImageRect(l, 200, 0, 100).w, 0);
}

} // namespace
