/*
 * Renders co-op frames into a recording renderer and a fake text painter, and checks positions,
 * colours, order and timing of what comes out. The fixture owns a game with fixed pieces, the
 * frame that points to it, and a view that works on a shared PlayEffects. Cases change the game,
 * call draw with a time in milliseconds and inspect the operations and the effects. The view keeps
 * state between frames, such as spawn fades and whether rows were being cleared, so the order and
 * the times of draw calls matter within a case.
 */
#include "view/CoopGameView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/CoopGame.h"
#include "graphics/Font.h"
#include "view/BurstParticle.h"
#include "view/CoopDividerEffect.h"
#include "view/FakeTextPainter.h"
#include "view/LineClearEffect.h"
#include "view/PlayEffects.h"
#include "view/RecordingRenderer.h"

namespace {

using Kind = RecordingRenderer::Kind;
using Op = RecordingRenderer::Op;

// Only the address of this byte is used. It gives a non-null texture pointer that can be
// recognised in recorded operations without a real texture behind it.
unsigned char blocksTag;
SDL_Texture* const kBlocks = reinterpret_cast<SDL_Texture*>(&blocksTag);

bool near(float a, float b)
{
    // An absolute tolerance of a thousandth of a pixel, enough for float rounding at canvas
    // coordinates.
    return std::abs(a - b) < 1e-3f;
}

bool rectIs(const SDL_FRect& r, float x, float y, float w, float h)
{
    return near(r.x, x) && near(r.y, y) && near(r.w, w) && near(r.h, h);
}

bool colourIs(const SDL_Color& c, int r, int g, int b)
{
    // Alpha is not compared; cases that care about it check it separately.
    return c.r == r && c.g == g && c.b == b;
}

std::vector<Op> fillsOf(const std::vector<Op>& ops, int r, int g, int b)
{
    std::vector<Op> out;
    for (const Op& op : ops) {
        // The kind is tested first because the list also holds lines, textures and alpha changes,
        // whose colour must not count as a fill.
        if (op.kind == Kind::Fill && colourIs(op.color, r, g, b)) {
            out.push_back(op);
        }
    }
    return out;
}

void fillRow(CoopGame& game, int row, int fromX, int toX, int value = 3)
{
    for (int x = fromX; x <= toX; ++x) {
        // Cells are stored row by row, so column 12 of row 19 is index 12 + 19 x 20 = 392. Both
        // ends of the range are included, and x / 10 gives 0 for the left half and 1 for the
        // right.
        game.cells[static_cast<std::size_t>(x + row * CoopGame::width)] = CoopCell{value, x / 10, true};
    }
}

// A co-op frame on the 1200 x 1000 canvas: cell 34, the left half at x 250, the right one at 610,
// both from y 220; the gap 590..610.
class CoopViewTest : public ::testing::Test
{
protected:
    CoopViewTest()
    {
        game.reset(0, 1u);
        // Set after reset so that the pieces are known and the expected cells can be worked out by
        // hand.
        game.players[0].current = Piece{PieceKind::T, 0, 3, 0};
        game.players[0].next = Piece{PieceKind::I, 0, 0, -2};
        game.players[1].current = Piece{PieceKind::O, 0, 14, 0};
        game.players[1].next = Piece{PieceKind::O, 0, 0, -2};
        frame.game = &game;
        frame.font = &font;
        frame.text = &text;
        // Without smooth scrolling a piece shows at once, at full strength and on whole rows; the
        // cases about fading and gliding turn it on.
        frame.smoothScroll = false;
    }

    std::vector<Op> draw(Uint32 now = 1000)
    {
        RecordingRenderer rec;
        // The painter collects text over all calls, so it is emptied to make find see the current
        // frame only. The recorder is new for each call, but the view is the same one.
        text.drawn.clear();
        view.render(rec, nullptr, frame, now);
        return rec.ops;
    }

    CoopGame game{0};
    Font font; // never opened: the text goes through the fake painter
    FakeTextPainter text;
    CoopFrame frame;
    // Must stay declared before view, because members are initialised in this order and the view
    // is built on it.
    PlayEffects effects; // each case's own divider, star field and bursts
    CoopGameView view{effects};
};

TEST_F(CoopViewTest, NothingWithoutGameOrFont)
{
    // A pending clear makes the check below meaningful: a frame that was processed would leave
    // hadClearedRows true.
    game.clearedRows = {19};
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        CoopFrame f = frame;
        if (which == 0) {
            f.game = nullptr;
        } else {
            f.font = nullptr;
        }
        RecordingRenderer rec;
        view.render(rec, nullptr, f, 1000);
        EXPECT_TRUE(rec.ops.empty());
        EXPECT_FALSE(view.hadClearedRows());
        EXPECT_FLOAT_EQ(effects.divider.rect.w, 0) << "the divider is not placed";
    }
}

TEST_F(CoopViewTest, RecordedFrameAtTheCanvasCoordinates)
{
    const std::vector<Op> ops = draw();
    const auto fills = [&] {
        std::vector<Op> out;
        std::copy_if(ops.begin(), ops.end(), std::back_inserter(out),
                     [](const Op& op) { return op.kind == Kind::Fill; });
        return out;
    }();
    // Guards the indexing below, since the vector may be shorter when the view draws too little.
    ASSERT_GE(fills.size(), 3u);
    // Frame, floor, then the dark gap between the halves.
    EXPECT_TRUE(rectIs(fills[0].rect, 247, 217, 706, 686));
    EXPECT_TRUE(colourIs(fills[0].color, 100, 120, 200));
    EXPECT_TRUE(rectIs(fills[1].rect, 250, 220, 700, 680));
    EXPECT_TRUE(colourIs(fills[1].color, 20, 25, 35));
    EXPECT_TRUE(rectIs(fills[2].rect, 590, 220, 20, 680));
    EXPECT_TRUE(colourIs(fills[2].color, 12, 14, 18));

    // The divider strip is centred in the gap; its white centre line is drawn at the wobbling
    // centre, which on the first frame (no time yet) is 600 + 0.55 sin(1.3).
    const SDL_FRect strip = effects.divider.rect;
    EXPECT_TRUE(rectIs(strip, 598, 220, 4, 680));
    const float cx = 600 + 0.55f * std::sin(1.3f);
    bool centreLine = false;
    for (const Op& op : fillsOf(ops, 255, 255, 255)) {
        // The line is 2.2 wide, so it starts 1.1 left of the centre. Several white fills may
        // exist, and this geometry picks out the right one.
        if (rectIs(op.rect, cx - 1.1f, 220, 2.2f, 680)) {
            centreLine = true;
            EXPECT_EQ(op.color.a, 210);
        }
    }
    EXPECT_TRUE(centreLine);

    // The next boxes keep a cell from the outer edges and half a cell from the gap.
    const auto boxes = fillsOf(ops, 18, 22, 30);
    ASSERT_EQ(boxes.size(), 2u);
    // The left box runs from 250 + 34 = 284 to 573, which is 590 - 17. The right one mirrors it,
    // from 610 + 17 = 627 to 916, which is 950 - 34.
    EXPECT_TRUE(rectIs(boxes[0].rect, 284, 100, 289, 96));
    EXPECT_TRUE(rectIs(boxes[1].rect, 627, 100, 289, 96));

    // The combined score, centred on the well's centre line x 600 under its bottom at 900.
    const auto* terms = text.find("SCORE 0 + SCORE 0 =");
    ASSERT_NE(terms, nullptr);
    // Centred text starts half its width left of the centre line; the width depends on the scale,
    // here 0.9.
    EXPECT_FLOAT_EQ(terms->x, 600 - FakeTextPainter::widthOf("SCORE 0 + SCORE 0 =", 0.9f) / 2.0f);
    EXPECT_FLOAT_EQ(terms->y, 914);
    const FakeTextPainter::Drawn* total = nullptr; // the last "0": the panels show their scores first
    for (const auto& d : text.drawn) {
        // Each match replaces the one before, so the pointer ends on the last one drawn.
        total = d.text == "0" ? &d : total;
    }
    ASSERT_NE(total, nullptr);
    EXPECT_FLOAT_EQ(total->x, 600 - FakeTextPainter::widthOf("0", 1.6f) / 2.0f);
    EXPECT_FLOAT_EQ(total->y, 936);

    // The panels: the left one's left edge at 20, the right one's right edge at 1180.
    const auto panels = fillsOf(ops, 12, 18, 32);
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_FLOAT_EQ(panels[0].rect.x, 20);
    EXPECT_FLOAT_EQ(panels[1].rect.x + panels[1].rect.w, 1180);
    ASSERT_NE(text.find("PLAYER 1"), nullptr);
    // The title is indented 40 from the panel's left edge: 20 + 40 = 60.
    EXPECT_FLOAT_EQ(text.find("PLAYER 1")->x, 60);
    ASSERT_NE(text.find("PLAYER 2"), nullptr);
    EXPECT_FLOAT_EQ(text.find("PLAYER 2")->x, panels[1].rect.x + 40);
}

TEST_F(CoopViewTest, CombinedScoreOfThePlayersNotTheTeam)
{
    game.players[0].score = 120;
    game.players[1].score = 40;
    // Differs from the sum 120 + 40 = 160, so it would show up if the view used the team's score.
    game.score = 999;
    draw();
    EXPECT_NE(text.find("SCORE 120 + SCORE 40 ="), nullptr);
    EXPECT_NE(text.find("160"), nullptr);
    EXPECT_EQ(text.find("999"), nullptr);
}

TEST_F(CoopViewTest, GridLinesInsideEachHalfOnly)
{
    std::vector<Op> lines;
    for (const Op& op : draw()) {
        if (op.kind == Kind::Line) {
            lines.push_back(op);
        }
    }
    // Ten columns have 9 inner lines and twenty rows have 19, counted for both halves: 18 + 38 =
    // 56. The outer edges and the gap get none.
    ASSERT_EQ(lines.size(), 2u * 9 + 2u * 19);
    for (const Op& line : lines) {
        EXPECT_TRUE(colourIs(line.color, 40, 45, 60));
        const float x1 = line.rect.x;
        // For a line the recorder keeps the second end point in w and h, so w is an x coordinate
        // here and not a width.
        const float x2 = line.rect.w;
        if (near(x1, x2)) { // vertical
            EXPECT_TRUE((x1 > 250 && x1 < 590) || (x1 > 610 && x1 < 950)) << x1;
        } else { // horizontal, across one half
            EXPECT_TRUE((near(x1, 250) && near(x2, 590)) || (near(x1, 610) && near(x2, 950))) << x1 << " " << x2;
        }
    }
}

TEST_F(CoopViewTest, HalfRowTintsAndDividerModeTable)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<int, std::array<bool, 2>>> rows;
        CoopDividerEffect::DividerMode mode;
        // A row with one full half gives one fill in that half. A row with both halves full gives
        // two fills in the brighter colour and none in the other, so row 17 alone accounts for the
        // single left tint in the last case.
        int leftTints, rightTints, bothTints; // fills of each tint
    };
    const std::vector<Row> rows = {
        {"none", {}, CoopDividerEffect::Idle, 0, 0, 0},
        {"left only", {{19, {true, false}}}, CoopDividerEffect::LeftWaiting, 1, 0, 0},
        {"right only", {{18, {false, true}}}, CoopDividerEffect::RightWaiting, 0, 1, 0},
        {"left beats right", {{18, {false, true}}, {19, {true, false}}}, CoopDividerEffect::LeftWaiting, 1, 1, 0},
        {"both full wins", {{17, {true, false}}, {19, {true, true}}}, CoopDividerEffect::BothFull, 1, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The game is shared by all cases of the table, so the flags of the previous one must go
        // first.
        game.rowHalfFull = {};
        for (const auto& [r, halves] : row.rows) {
            game.rowHalfFull[static_cast<std::size_t>(r)] = halves;
        }
        const std::vector<Op> ops = draw();
        EXPECT_EQ(effects.divider.mode, row.mode);
        int left = 0, right = 0;
        for (const Op& op : fillsOf(ops, 90, 140, 220)) {
            EXPECT_EQ(op.color.a, 35);
            EXPECT_FLOAT_EQ(op.rect.w, 340);
            (near(op.rect.x, 250) ? left : right) += 1;
            // A tint that is not at the left half must start exactly at the right one, never in
            // the gap.
            if (!near(op.rect.x, 250)) {
                EXPECT_FLOAT_EQ(op.rect.x, 610);
            }
        }
        EXPECT_EQ(left, row.leftTints);
        EXPECT_EQ(right, row.rightTints);
        EXPECT_EQ(static_cast<int>(fillsOf(ops, 140, 210, 255).size()), row.bothTints);
        for (const auto& [r, halves] : row.rows) {
            (void)halves;
            bool found = false;
            for (const Op& op : ops) {
                // Row r starts at 220 + 34 x r, for example 866 for row 19. The low alpha sets a
                // tint apart from solid fills at the same height.
                found = found || (op.kind == Kind::Fill && near(op.rect.y, 220 + 34 * r) && near(op.rect.h, 34) &&
                                  op.color.a < 50);
            }
            EXPECT_TRUE(found) << "row " << r;
        }
    }
}

TEST_F(CoopViewTest, TheFrameAfterTheClearIsRemovedBurstsTheDivider)
{
    game.clearedRows = {19};
    game.rowHalfFull[19] = {true, true};
    // The first of two frames: the view notes that rows are being cleared, and the burst is due
    // only when a later frame finds the list empty.
    draw(1000);
    EXPECT_TRUE(view.hadClearedRows());
    EXPECT_EQ(effects.divider.mode, CoopDividerEffect::BothFull);

    // The model has removed the rows.
    game.clearedRows.clear();
    game.rowHalfFull = {};
    // Taken before the second frame, because sparks already in the list add to the 56 of the
    // burst.
    const std::size_t before = effects.divider.sparks.size();
    draw(1016);
    EXPECT_FALSE(view.hadClearedRows());
    EXPECT_EQ(effects.divider.mode, CoopDividerEffect::Burst);
    // The full time is left after the frame, so the 16 ms that passed before it are not charged to
    // the new burst.
    EXPECT_FLOAT_EQ(effects.divider.burstTimer, 0.15f);
    // Only a lower bound: the frame can spawn ordinary sparks as well, and the cap may cut the
    // burst short.
    EXPECT_GE(effects.divider.sparks.size(), std::min<std::size_t>(before + 56, CoopDividerEffect::maxSparks));

    // Rows that fill meanwhile do not cut the burst short; it ends after 0.15 s.
    game.rowHalfFull[10] = {true, false};
    Uint32 now = 1016;
    for (int i = 0; i < 4; ++i) {
        // Four frames make 132 ms. The fifth reaches 165 ms, and within that same frame the mode
        // follows the rows again.
        draw(now += 33);
        EXPECT_EQ(effects.divider.mode, CoopDividerEffect::Burst) << i;
    }
    draw(now += 33);
    EXPECT_EQ(effects.divider.mode, CoopDividerEffect::LeftWaiting);
}

TEST_F(CoopViewTest, LockedCellsSitInTheirHalf)
{
    game.cells[12 + 19 * 20] = CoopCell{4, 1, true}; // S in the right half
    game.cells[0 + 5 * 20] = CoopCell{7, 0, true};   // L in the left half
    game.cells[9 + 5 * 20] = CoopCell{0, 0, true};   // occupied without a value: not drawn
    game.cells[19 + 0 * 20] = CoopCell{1, 1, false}; // a value without the flag: not drawn
    const std::vector<Op> ops = draw();
    const auto s = fillsOf(ops, 0, 255, 0);
    ASSERT_EQ(s.size(), 1u);
    // Column 12 is the third of the right half, so x is 610 + 68 = 678 and y is 866. A block is 33
    // wide, which leaves one pixel of the 34 free.
    EXPECT_TRUE(rectIs(s[0].rect, 610 + 2 * 34, 220 + 19 * 34, 33, 33));
    const auto l = fillsOf(ops, 255, 165, 0);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_TRUE(rectIs(l[0].rect, 250, 220 + 5 * 34, 33, 33));
    for (const Op& op : fillsOf(ops, 0, 255, 255)) {
        // The cell left out would be cyan at the very top of the well, y 220, where no other cyan
        // block belongs.
        EXPECT_FALSE(near(op.rect.y, 220)) << "only the I of the next box is cyan";
    }
}

TEST_F(CoopViewTest, GhostsLandOnTheFloorBeforeThePiecesAreDrawn)
{
    const std::vector<Op> ops = draw();
    // Player 1's O (mask columns 1..2, rows 1..2) at column 14: columns 15 and 16 of the right
    // half, x 610 + 5 x 34; its ghost rests on the floor in rows 18 and 19.
    std::size_t ghostAt = ops.size();
    std::size_t pieceAt = ops.size();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Op& op = ops[i];
        if (op.kind == Kind::Fill && colourIs(op.color, 180, 180, 180) &&
            rectIs(op.rect, 780 + 2, 220 + 18 * 34 + 2, 30, 30)) {
            // Keeps the first match, so that the comparison below is about where each drawing
            // begins.
            ghostAt = std::min(ghostAt, i);
            EXPECT_EQ(op.color.a, 20);
        }
        if (op.kind == Kind::Fill && colourIs(op.color, 255, 255, 0) && rectIs(op.rect, 780, 220 + 34, 33, 33)) {
            pieceAt = std::min(pieceAt, i);
        }
    }
    ASSERT_LT(ghostAt, ops.size());
    ASSERT_LT(pieceAt, ops.size());
    EXPECT_LT(ghostAt, pieceAt);
    // Player 0's T at column 3, row 0: its nub (mask row 1, column 2) in column 5 of row 1, first.
    EXPECT_EQ(fillsOf(ops, 128, 0, 128).size(), 4u);
    // With the piece at column 3, mask column 2 is column 5, giving x 250 + 170 = 420 and y 254.
    EXPECT_TRUE(rectIs(fillsOf(ops, 128, 0, 128)[0].rect, 250 + 5 * 34, 220 + 34, 33, 33));
}

TEST_F(CoopViewTest, PieceGlidesDownUnlessItRests)
{
    frame.smoothScroll = true;
    draw(1000); // the first frame of a piece is its spawn fade
    // The game is not stepped here, so the accumulator stays as set. At 1300 the 200 ms fade of
    // the first frame is over.
    game.players[1].fallAccumulatorMs = game.gravityMs / 2;
    const auto falling = fillsOf(draw(1300), 255, 255, 0);
    ASSERT_FALSE(falling.empty());
    EXPECT_NEAR(falling[0].rect.y, 220 + 34 + 17, 1e-3) << "half a gravity step: half a cell lower";

    // Resting on the floor, the accumulator makes no difference.
    game.players[1].current.y = 17;
    game.players[1].fallAccumulatorMs = game.gravityMs * 0.9;
    float lowest = 0;
    for (const Op& op : fillsOf(draw(1316), 255, 255, 0)) {
        // The O waiting in the next box has the same colour but lies above y 220, so it is
        // skipped.
        lowest = op.rect.x > 610 && op.rect.y > 220 ? std::max(lowest, op.rect.y) : lowest; // not the preview
    }
    EXPECT_NEAR(lowest, 220 + 19 * 34, 1e-3);
}

TEST_F(CoopViewTest, SpawnFadeRaisesTheAtlasAlphaOverTwoHundredMs)
{
    frame.blocksTex = kBlocks;
    struct Row
    {
        const char* name;
        bool smooth;
        Uint32 now;
        // Each player's fade sets the alpha and puts it back to 255, which gives two pairs per
        // frame. Halfway, 255 x 100 / 200 = 127.5 is rounded to 128.
        std::vector<int> alphas; // alpha changes of the atlas in the frame
    };
    const std::vector<Row> rows = {
        {"first frame", true, 1000, {0, 255, 0, 255}},
        {"halfway", true, 1100, {128, 255, 128, 255}},
        {"done", true, 1200, {255, 255, 255, 255}},
        {"ended", true, 1216, {}},
    };
    // The rows are successive frames of one view: the fade starts in the first, so their order and
    // times cannot be changed freely.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frame.smoothScroll = row.smooth;
        std::vector<int> alphas;
        for (const Op& op : draw(row.now)) {
            if (op.kind == Kind::AlphaMod && op.texture == kBlocks) {
                alphas.push_back(op.alpha);
            }
        }
        EXPECT_EQ(alphas, row.alphas);
    }
    EXPECT_FALSE(view.spawnFade(0).active);

    // Smooth scrolling off: a new piece shows at full strength at once.
    game.players[0].sequence += 1;
    frame.smoothScroll = false;
    for (const Op& op : draw(1232)) {
        EXPECT_NE(op.kind, Kind::AlphaMod);
    }
    EXPECT_FALSE(view.spawnFade(0).active);
}

TEST_F(CoopViewTest, FadingPieceIsNotDrawnTwiceUntilItsFadeEnds)
{
    frame.smoothScroll = true;
    frame.blocksTex = kBlocks;
    auto blocksOfPlayer1 = [&](Uint32 now) {
        int n = 0;
        for (const Op& op : draw(now)) {
            // Columns 15 and 16 start at x 780 and 814. The limit on y keeps the piece in rows 1
            // and 2, at 254 and 288, and leaves out its ghost near the floor.
            n += op.kind == Kind::Texture && op.texture == kBlocks && op.rect.x >= 780 - 1 && op.rect.x <= 814 + 1 &&
                 op.rect.y < 300;
        }
        return n;
    };
    EXPECT_EQ(blocksOfPlayer1(1000), 4) << "drawn by the fade only";
    // At exactly 200 ms both draw the four cells, 4 + 4 = 8, so there is no frame in which the
    // piece is missing.
    EXPECT_EQ(blocksOfPlayer1(1200), 8) << "the fade's last frame, then the piece itself";
    EXPECT_EQ(blocksOfPlayer1(1216), 4);
}

TEST_F(CoopViewTest, HardDropShakesTheLandedCells)
{
    game.cells[12 + 19 * 20] = CoopCell{4, 1, true}; // S
    game.hardDropEffectMs = 320;
    game.hardDropCells = {{12, 19}};
    const Uint32 now = 1234;
    const auto s = fillsOf(draw(now), 0, 255, 0);
    ASSERT_EQ(s.size(), 1u);
    // Each cell gets its own offset so that neighbours do not move together: (444 + 1159) % 113 =
    // 21 here. With 1234 x 0.018 = 22.212 the phase is 43.212.
    const float phase = static_cast<float>(now % 10000) * 0.018f + static_cast<float>((37 * 12 + 61 * 19) % 113);
    const float f = 2.0f + 1.3f;
    EXPECT_NEAR(s[0].rect.x, 678 + std::sin(f * phase) * 6.0f, 1e-3);
    // The cell swings around its resting place 678, 866 by up to 6 sideways and 4.5 vertically.
    // The vertical rate is 4.4 against 3.3, so the path is not a straight line.
    EXPECT_NEAR(s[0].rect.y, 866 + std::cos((f + 1.1f) * phase) * 6.0f * 0.75f, 1e-3);
}

class CoopViewLineClearTest : public CoopViewTest
{
protected:
    CoopViewLineClearTest()
    {
        // Swallows the sound, so starting an effect in these cases plays nothing.
        effect.setSoundSink([](const std::vector<int16_t>&, uint8_t, int, float) {});
        frame.lineClear = &effect;
    }

    void clearRows(const std::vector<int>& rows)
    {
        for (int r : rows) {
            fillRow(game, r, 0, 19);
        }
        // Must follow the filling, as the flags are worked out from the cells; clearedRows then
        // marks the same rows as being cleared.
        game.updateRowHalfFlags();
        game.clearedRows = rows;
    }

    LineClearEffect effect;
};

TEST_F(CoopViewLineClearTest, EffectStartsOnTheSplitWell)
{
    clearRows({19});
    draw();
    ASSERT_TRUE(effect.isActive());
    EXPECT_EQ(effect.getRows(), std::vector<int>{19});
    EXPECT_EQ(effect.getCellSize(), 34);
    EXPECT_EQ(effect.getColumns(), 20);
    EXPECT_EQ(effect.getGapPx(), 20);
    // The gap of 20 pixels lies before column 10, the first of the right half, so the effect can
    // shift the cells from there on.
    EXPECT_EQ(effect.getGapColumn(), 10);
    // Moves the timer on, so that a restart by the next draw would be noticed.
    effect.update(0.05f);
    const float timer = effect.getTimer();
    draw(1016);
    EXPECT_FLOAT_EQ(effect.getTimer(), timer) << "a running effect is not restarted";
}

TEST_F(CoopViewLineClearTest, OnlyAFourRowClearAddsABurstAndTheListStaysCapped)
{
    clearRows({19});
    draw();
    EXPECT_EQ(effects.sparkBursts.burstCount(), 0u);

    Uint32 now = 1000;
    for (int i = 0; i < 20; ++i) {
        // A running effect is not started again, so it has to be reset before the next clear can
        // count as a new one.
        effect.reset();
        clearRows({16, 17, 18, 19});
        const std::size_t before = effects.sparkBursts.burstCount();
        draw(now += 16);
        if (i == 0) {
            EXPECT_EQ(effects.sparkBursts.burstCount(), before + 1);
            // From the well's centre (600, 560), rising.
            EXPECT_NEAR(effects.sparkBursts.bursts().back().front().x, 600, 8);
            EXPECT_LE(effects.sparkBursts.bursts().back().front().y, 560);
        }
        EXPECT_LE(effects.sparkBursts.burstCount(), SparkBursts::maxBursts);
    }
}

TEST_F(CoopViewLineClearTest, RowsAboveSinkByTheModelsDrops)
{
    clearRows({19});
    game.cells[0 + 18 * 20] = CoopCell{6, 0, true};  // J above the cleared row
    game.cells[15 + 17 * 20] = CoopCell{6, 1, true}; // and one in the right half
    draw();
    while (effect.getState() != LineClearEffect::Collapse) {
        // The effect must not report its end before the collapse is reached; the assertion also
        // keeps the loop from running on after such an end.
        ASSERT_FALSE(effect.update(1.0f / 60.0f));
    }
    // Carries the collapse a little forward. At progress 0 the cells would still be in their old
    // rows and the check would show nothing.
    effect.update(0.1f);
    const float p = effect.getCollapseProgress();
    ASSERT_GT(p, 0.0f);
    const auto j = fillsOf(draw(1016), 0, 0, 255);
    ASSERT_EQ(j.size(), 2u);
    // One cleared row below means a drop of one cell, eased by the cube of the progress: at 0.5 it
    // would be 0.125 x 34 = 4.25 pixels. Row 17 is drawn before row 18, so the right half's cell
    // comes first.
    EXPECT_NEAR(j[0].rect.y, 220 + 17 * 34 + p * p * p * 34, 1e-3);
    EXPECT_NEAR(j[0].rect.x, 610 + 5 * 34, 1e-3);
    EXPECT_NEAR(j[1].rect.y, 220 + 18 * 34 + p * p * p * 34, 1e-3);
}

TEST(CoopPieceCentroidTest, CentreRelativeToTheHalf)
{
    CoopGame game(0);
    game.players[1].current = Piece{PieceKind::O, 0, 14, 0}; // columns 15, 16 of the well, rows 1, 2
    const auto right = GameRenderer::coopPieceCentroid(game, 1, 34);
    ASSERT_TRUE(right.has_value());
    // Columns 15 and 16 are 5 and 6 of the right half and meet at 6 x 34 = 204, without the gap or
    // the well's position. Rows 1 and 2 meet at 68.
    EXPECT_FLOAT_EQ(right->x, 6 * 34);
    EXPECT_FLOAT_EQ(right->y, 2 * 34);

    game.players[0].current = Piece{PieceKind::I, 0, 3, -3}; // above the well: held at the top edge
    const auto left = GameRenderer::coopPieceCentroid(game, 0, 34);
    ASSERT_TRUE(left.has_value());
    EXPECT_FLOAT_EQ(left->x, 5 * 34);
    EXPECT_FLOAT_EQ(left->y, 0);

    // Without a piece there is no centre, so the result is empty and callers must test it before
    // use.
    game.players[0].current.kind = PieceKind::None;
    EXPECT_FALSE(GameRenderer::coopPieceCentroid(game, 0, 34).has_value());
}

} // namespace
