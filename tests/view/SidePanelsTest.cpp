/*
 * Checks the panels around the board: score, hold, next, statistics and the debug line. Pure
 * helpers are tested with tables of values. The drawing functions get a Game with its fields set
 * directly and the layout of a common canvas, and their output is read from RecordingRenderer and
 * FakeTextPainter. Passing null for a panel's texture selects the flat fill, which the tests then
 * count and measure; real SDL textures appear only where their size or modes matter.
 */
#include "view/SidePanels.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "game/Game.h"
#include "graphics/SdlHandles.h"
#include "graphics/SoftwareTarget.h"
#include "view/BoardLayout.h"
#include "view/FakeTextPainter.h"
#include "view/RecordingRenderer.h"
#include "view/SpawnTransition.h"

namespace {

using Kind = RecordingRenderer::Kind;

// Many expected numbers below follow from this layout: a cell of 38, and a board whose top is at
// 180 and whose height is 760.
const BoardLayout kCanvas = computeBoardLayout(1200, 1000, 1.0f, 1200, 1000);

bool sameColor(SDL_Color a, SDL_Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(SidePanelsTest, LinesToNextLevel)
{
    struct Row
    {
        int startLevel, lines, expected;
    };
    // The first level up comes at (start + 1) * 10 lines and later ones every 10. Start 5
    // therefore needs 60 lines, and at exactly 60 the count begins again at 10. Start 2 with 35
    // lines is past 30 and needs 5 more to reach 40.
    const Row rows[] = {
        {0, 0, 10}, {0, 9, 1},  {0, 10, 10}, {0, 19, 1}, {0, 20, 10},
        {5, 0, 60}, {5, 59, 1}, {5, 60, 10}, {2, 35, 5}, {9, 150, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "start " << r.startLevel << ", lines " << r.lines);
        EXPECT_EQ(GameRenderer::linesToNext(r.startLevel, r.lines), r.expected);
    }
}

TEST(SidePanelsTest, PlayTimeFormat)
{
    struct Row
    {
        double seconds;
        const char* expected;
    };
    // Fractions of a second are dropped, minutes run on past 59 instead of turning into hours, and
    // a negative time shows as zero.
    const Row rows[] = {{0, "00:00"},    {59.9, "00:59"},    {75, "01:15"},
                        {3600, "60:00"}, {6000.5, "100:00"}, {-3, "00:00"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.seconds);
        EXPECT_EQ(GameRenderer::formatPlayTime(r.seconds), r.expected);
    }
}

TEST(SidePanelsTest, PercentagesRoundHalfAwayFromZero)
{
    struct Row
    {
        int count, total, expected;
    };
    // 1 of 8 is 12.5 and gives 13, 1 of 200 is 0.5 and gives 1, while 1 of 201 is just under a
    // half and gives 0. A total of 0 gives 0 whatever the count, so there is no division by zero.
    const Row rows[] = {{1, 7, 14},  {1, 8, 13},  {3, 8, 38}, {1, 200, 1},
                        {1, 201, 0}, {7, 7, 100}, {0, 0, 0},  {3, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.count << " of " << r.total);
        EXPECT_EQ(GameRenderer::roundedPercent(r.count, r.total), r.expected);
    }
}

// Copies the texts into strings so that whole lists compare by content.
std::vector<std::string> lineTexts(const ScorePanelLines& lines)
{
    std::vector<std::string> out;
    for (const HudLine& l : lines.lines()) {
        out.emplace_back(l.text);
    }
    return out;
}

TEST(SidePanelsTest, ScorePanelLinesClassic)
{
    Game game(0);
    game.score = 1234;
    game.lines = 7;
    game.level = 3;
    game.startLevel = 0;
    ScorePanelLines lines;
    lines.build(game, 75.4, false);
    // Labels and values alternate. Lines are padded to three digits and the level to two; 7 lines
    // from start level 0 leave 3 to the next level.
    const std::vector<std::string> expected{"SCORE", "1234",     "LINES",    "007",  "LEVEL",
                                            "03",    "NEXT LVL", "3  LINES", "TIME", "01:15"};
    EXPECT_EQ(lineTexts(lines), expected);
    // Each value lies 25 below its label, while the distance between pairs varies.
    const float offsets[] = {0, 25, 70, 95, 140, 165, 200, 225, 265, 290};
    for (std::size_t i = 0; i < lines.lines().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(lines.lines()[i].yOffset, offsets[i]);
        // Even entries are labels at full scale, odd ones values at 0.9.
        EXPECT_FLOAT_EQ(lines.lines()[i].scale, i % 2 == 0 ? 1.0f : 0.9f);
    }
    EXPECT_TRUE(sameColor(lines.lines()[0].colour, {255, 220, 0, 255}));
    EXPECT_TRUE(sameColor(lines.lines()[7].colour, {80, 255, 120, 255}));
}

TEST(SidePanelsTest, ScorePanelLinesChallenge)
{
    Game game(0);
    game.mode = GameMode::Challenge;
    game.challengeLevel = 7;
    game.asteroidsRemaining = 12;
    ScorePanelLines lines;
    lines.build(game, 3600, false);
    const std::vector<std::string> texts = lineTexts(lines);
    // Challenge mode keeps the ten lines and changes what some of them say: the level is shown out
    // of 100, and the asteroids left take the place of the lines to the next level.
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[5], "07/100");
    EXPECT_EQ(texts[6], "ASTEROIDS");
    EXPECT_EQ(texts[7], "12 LEFT");
    EXPECT_EQ(texts[9], "60:00");
}

TEST(SidePanelsTest, ScorePanelDebugLinesShowTheRealFallInterval)
{
    struct Row
    {
        const char* name;
        bool softDrop;
        const char* gravity;
        const char* drop;
        SDL_Color dropColour;
    };
    // The model steps a soft-dropping piece at a fifth of the gravity: 800 / 5 - 100 = 60.
    const Row rows[] = {
        {"normal fall", false, "800 ms", "Drop: 700", {100, 255, 100, 255}},
        {"soft drop", true, "800 ms (SD)", "Drop: 60", {255, 200, 100, 255}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Game game(0);
        game.gravityMs = 800;
        game.softDrop = r.softDrop;
        // 100 ms of the current step have already passed, so a normal fall has 800 - 100 = 700
        // left.
        game.fallAccumulatorMs = 100;
        ScorePanelLines lines;
        lines.build(game, 0, true);
        const std::vector<std::string> texts = lineTexts(lines);
        // The debug lines follow the ten usual ones, which is why they are read from index 10 on.
        ASSERT_EQ(texts.size(), ScorePanelLines::debugCount);
        EXPECT_EQ(texts[10], "GRAVITY");
        EXPECT_EQ(texts[11], r.gravity);
        EXPECT_EQ(texts[12], r.drop);
        EXPECT_TRUE(sameColor(lines.lines()[12].colour, r.dropColour));
        EXPECT_FLOAT_EQ(lines.lines()[12].yOffset, 370);
    }
    // A drop whose step has already filled shows 0, not a negative time.
    Game late(0);
    late.gravityMs = 100;
    late.fallAccumulatorMs = 150;
    ScorePanelLines lines;
    lines.build(late, 0, true);
    EXPECT_STREQ(lines.lines()[12].text, "Drop: 0");
}

TEST(SidePanelsTest, ScoreBoxAndHoldBoxPlacement)
{
    Game game(0);
    game.score = 123456;
    RecordingRenderer draw;
    FakeTextPainter text;
    // With null textures the background is one flat fill, counted below.
    const PanelRect box = GameRenderer::drawScorePanel(draw, nullptr, text, nullptr, game, 0, false, kCanvas);

    // top = 180 + (760 - 326) / 2 = 397; the box spans the widest line and ends below the last one
    // ("00:00" at 0.9, offset 290).
    ScorePanelLines lines;
    // Builds the same lines again to find the width the box has to fit.
    lines.build(game, 0, false);
    int maxW = 0;
    for (const HudLine& l : lines.lines()) {
        maxW = std::max(maxW, FakeTextPainter::widthOf(l.text, l.scale));
    }
    EXPECT_FLOAT_EQ(box.x, 802);
    EXPECT_FLOAT_EQ(box.y, 397 - 28);
    // 40 units of margin on the left and 34 on the right. The widest line is "NEXT LVL" with 8
    // bytes or 80 units, so the box is 154 wide.
    EXPECT_FLOAT_EQ(box.w, static_cast<float>(maxW + 40 + 34));
    // The box starts 28 above the first line and ends 28 below the last, which makes the 56: 290 +
    // 18 + 56 = 364.
    EXPECT_FLOAT_EQ(box.h, static_cast<float>(290 + FakeTextPainter::heightOf(0.9f) + 56));
    ASSERT_EQ(text.drawn.size(), 10u);
    EXPECT_FLOAT_EQ(text.drawn[0].x, 842);
    EXPECT_FLOAT_EQ(text.drawn[0].y, 397);
    const auto fills = draw.of(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_TRUE(sameColor(fills[0].color, {12, 18, 32, 205}));

    const PanelRect hold = GameRenderer::holdBoxRect(box, kCanvas.cell);
    // Six blocks at 0.6 of a cell plus 12, or 148.8. The hold box takes its left edge and width
    // from the score box and ends 18 above it.
    const float h = 6 * 0.6f * 38 + 12;
    EXPECT_FLOAT_EQ(hold.h, h);
    EXPECT_FLOAT_EQ(hold.y + hold.h + 18, box.y);
    EXPECT_FLOAT_EQ(hold.w, box.w);
    EXPECT_FLOAT_EQ(hold.x, box.x);
}

TEST(SidePanelsTest, HoldBoxDrawsTheHeldIcon)
{
    // The score box as measured in the placement test.
    const PanelRect scoreBox{802, 369, 154, 364};
    struct Row
    {
        const char* name;
        PieceKind held;
        std::size_t blocks;
    };
    // An empty slot still draws the background and the label, only no blocks.
    const Row rows[] = {{"empty slot", PieceKind::None, 0}, {"T held", PieceKind::T, 4}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RecordingRenderer draw;
        FakeTextPainter text;
        GameRenderer::drawHoldBox(draw, nullptr, text, nullptr, nullptr, spawnPiece(r.held), scoreBox, 38);
        const auto fills = draw.of(Kind::Fill);
        // One fill for the background, which comes first, and one for each block.
        ASSERT_EQ(fills.size(), 1 + r.blocks);
        const PanelRect box = GameRenderer::holdBoxRect(scoreBox, 38);
        EXPECT_FLOAT_EQ(fills[0].rect.y, box.y);
        EXPECT_TRUE(sameColor(fills[0].color, {12, 18, 32, 220}));
        const auto* label = text.find("HOLD");
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->x, box.x + 66);
        EXPECT_FLOAT_EQ(label->y, box.y + 12);
    }
}

TEST(SidePanelsTest, NextBoxOnTheCanvas)
{
    Game game(0);
    game.next = spawnPiece(PieceKind::O);
    RecordingRenderer draw;
    FakeTextPainter text;
    GameRenderer::drawNextBox(draw, nullptr, text, nullptr, nullptr, game.next, kCanvas, true);

    const auto fills = draw.of(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u + 4u + 1u); // background, the O's four blocks, bottom bar
    // The box is 8 cells wide and 3 high (304 and 114), and ends at 168, 12 above the board.
    EXPECT_FLOAT_EQ(fills[0].rect.x, 448);
    EXPECT_FLOAT_EQ(fills[0].rect.y, 54);
    EXPECT_FLOAT_EQ(fills[0].rect.w, 304);
    EXPECT_FLOAT_EQ(fills[0].rect.h, 114);
    EXPECT_TRUE(sameColor(fills[0].color, {8, 12, 24, 235}));
    // The bar is 2 high and starts 1 above the box's bottom edge, so it straddles that edge.
    EXPECT_FLOAT_EQ(fills.back().rect.y, 54 + 114 - 1);
    EXPECT_FLOAT_EQ(fills.back().rect.h, 2);
    EXPECT_EQ(draw.of(Kind::Line).size(), 6u);
    const auto* label = text.find("NEXT");
    ASSERT_NE(label, nullptr);
    // The label lies 9.5 right of the box's corner and 4.75 below it, a quarter and an eighth of
    // the 38 unit cell.
    EXPECT_FLOAT_EQ(label->x, 457.5f);
    EXPECT_FLOAT_EQ(label->y, 58.75f);
    EXPECT_FLOAT_EQ(label->scale, 0.9f);

    // The preview sits on the well's columns.
    for (std::size_t i = 1; i <= 4; ++i) {
        // Turns the block's x into a board column. The cast drops any fraction, so the comparison
        // holds only when the block starts on a column.
        const float col = (fills[i].rect.x - kCanvas.boardX) / kCanvas.cell;
        EXPECT_FLOAT_EQ(col, static_cast<float>(static_cast<int>(col)));
    }
}

TEST(SidePanelsTest, NextBoxWithTextureHasNoFallbackAndHidesPieceOnRequest)
{
    // A made-up address that must never be dereferenced. That works because the recorder just
    // stores the pointer; an SDL call on this texture inside drawNextBox would break the test.
    auto* tex = reinterpret_cast<SDL_Texture*>(0x1000);
    RecordingRenderer draw;
    FakeTextPainter text;
    GameRenderer::drawNextBox(draw, nullptr, text, nullptr, tex, spawnPiece(PieceKind::L), kCanvas, false);
    // No fills at all: the texture replaces the flat background and bar, and the last argument,
    // false, leaves out the piece's blocks.
    EXPECT_TRUE(draw.of(Kind::Fill).empty());
    EXPECT_TRUE(draw.of(Kind::Line).empty());
    const auto textures = draw.of(Kind::Texture);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].texture, tex);
    EXPECT_FLOAT_EQ(textures[0].rect.w, 304);
}

// The outgoing image of the spawn transition starts exactly where the NEXT box drew the piece.
TEST(SidePanelsTest, NextPreviewIsWhereTheSpawnTransitionStarts)
{
    const PieceKind kinds[] = {PieceKind::I, PieceKind::O, PieceKind::T, PieceKind::S,
                               PieceKind::Z, PieceKind::J, PieceKind::L};
    // Different cell sizes and offsets, so that an agreement that holds only on the common canvas
    // is not enough.
    const BoardLayout layouts[] = {kCanvas, computeBoardLayout(1200, 1000, 1.08f, 1920, 1080),
                                   computeBoardLayout(1200, 600, 1.0f, 1200, 600)};
    for (const BoardLayout& l : layouts) {
        for (PieceKind kind : kinds) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << ", cell " << l.cell);
            RecordingRenderer preview;
            FakeTextPainter text;
            GameRenderer::drawNextPanel(preview, nullptr, text, nullptr, nullptr, spawnPiece(kind), l.nextX, l.nextY,
                                        l.nextW, l.nextH, l.cell, true);

            Game game(0);
            // By the time the transition starts, the previewed piece has become the current one,
            // so the same kind goes here.
            game.current = spawnPiece(kind);
            game.next = parkedPiece();
            SpawnTransition transition;
            transition.start(game, l, 0.4f, 1000);
            RecordingRenderer faded;
            transition.draw(faded, nullptr, 1000); // t = 0: only the outgoing image

            auto previewFills = preview.of(Kind::Fill);
            previewFills.erase(previewFills.begin()); // the box's background
            const auto fadedFills = faded.of(Kind::Fill);
            ASSERT_EQ(previewFills.size(), 4u);
            ASSERT_EQ(fadedFills.size(), 4u);
            // Blocks are compared in drawing order, so both sides must also go through the piece's
            // cells in the same order.
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_FLOAT_EQ(previewFills[i].rect.x, fadedFills[i].rect.x);
                EXPECT_FLOAT_EQ(previewFills[i].rect.y, fadedFills[i].rect.y);
            }
        }
    }
}

TEST(SidePanelsTest, StatisticsOneOfEachKind)
{
    Game game(0);
    // One of each kind makes 7 pieces, and 1 of 7 rounds to 14 percent in every row.
    game.pieceCounts.fill(1);
    game.fourLineClears = 2;
    game.multiLineClears = 5;
    RecordingRenderer draw;
    FakeTextPainter text;
    GameRenderer::drawStatisticsPanel(draw, text, nullptr, game, kCanvas);

    int counts = 0;
    int percents = 0;
    for (const auto& d : text.drawn) {
        // The comparison adds 1 for a match and 0 otherwise.
        counts += d.text == "1x";
        percents += d.text == "14%";
    }
    EXPECT_EQ(counts, 7);
    EXPECT_EQ(percents, 7);

    // contentW = countW + 20 + 14 + pctW.
    const float contentW =
        static_cast<float>(FakeTextPainter::widthOf("1x", 0.6f) + 34 + FakeTextPainter::widthOf("14%", 0.6f));
    int tracks = 0;
    int bars = 0;
    for (const auto& op : draw.of(Kind::Fill)) {
        // A height of 2 singles out the tracks and bars from the panel's other fills.
        if (op.rect.h != 2) {
            continue;
        }
        if (sameColor(op.color, {24, 80, 120, 220})) {
            ++tracks;
            EXPECT_FLOAT_EQ(op.rect.w, contentW);
            // Tracks end at a common right edge, 200 + 176 = 376, and grow to the left with the
            // width of their texts.
            EXPECT_FLOAT_EQ(op.rect.x, 200 + 176 - contentW);
        } else {
            ++bars;
            // All counts are equal, so every kind is a leader and every bar has the leader's
            // colour.
            EXPECT_TRUE(sameColor(op.color, {100, 230, 255, 255}));
            // The length is the kind's share of all pieces, here a seventh of the track.
            EXPECT_FLOAT_EQ(op.rect.w, contentW / 7);
        }
    }
    EXPECT_EQ(tracks, 7);
    EXPECT_EQ(bars, 7);

    const auto* total = text.find("TOTAL PIECES");
    ASSERT_NE(total, nullptr);
    // The totals keep 8 units from both sides: labels start at 200 + 8, and values end at 376 - 8
    // = 368.
    EXPECT_FLOAT_EQ(total->x, 208);
    const auto* seven = text.find("7");
    ASSERT_NE(seven, nullptr);
    EXPECT_FLOAT_EQ(seven->x + FakeTextPainter::widthOf("7", 0.55f), 368);
    EXPECT_FLOAT_EQ(seven->y, total->y);
    ASSERT_NE(text.find("QUADRIXES MADE"), nullptr);
    // The summary rows are 22 apart, each value level with its label.
    EXPECT_FLOAT_EQ(text.find("2")->y, total->y + 22);
    ASSERT_NE(text.find("COMBOS"), nullptr);
    EXPECT_FLOAT_EQ(text.find("5")->y, total->y + 44);
    const auto* title = text.find("STATISTICS");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->y, 180 + 88);
}

TEST(SidePanelsTest, StatisticsLeaderAndEmptyCounts)
{
    struct Row
    {
        const char* name;
        std::array<int, 7> counts;
        const char* firstPercent;
        int cyanBars;
    };
    const Row rows[] = {
        // Every bar is the leader at 0 % but has no length.
        {"no pieces", {0, 0, 0, 0, 0, 0, 0}, "0%", 7},
        {"one leader", {5, 1, 1, 1, 1, 1, 0}, "50%", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Game game(0);
        game.pieceCounts = r.counts;
        RecordingRenderer draw;
        FakeTextPainter text;
        GameRenderer::drawStatisticsPanel(draw, text, nullptr, game, kCanvas);
        const auto* pct = text.find(r.firstPercent);
        ASSERT_NE(pct, nullptr);
        int cyan = 0;
        for (const auto& op : draw.of(Kind::Fill)) {
            if (op.rect.h == 2 && sameColor(op.color, {100, 230, 255, 255})) {
                ++cyan;
                // True only for the row without pieces, where the bars must be drawn with zero
                // width.
                if (r.counts[0] == 0) {
                    EXPECT_FLOAT_EQ(op.rect.w, 0);
                }
            }
        }
        EXPECT_EQ(cyan, r.cyanBars);
    }
}

TEST(SidePanelsTest, DebugLineOnlyWhenDebugging)
{
    Game game(0);
    game.gravityMs = 400;
    FakeTextPainter off;
    GameRenderer::drawDebugLine(off, game, 1200, false);
    EXPECT_TRUE(off.drawn.empty());

    FakeTextPainter on;
    GameRenderer::drawDebugLine(on, game, 1200, true);
    ASSERT_EQ(on.drawn.size(), 1u);
    // The rate is 1000 / 400 = 2.5 steps a second.
    EXPECT_EQ(on.drawn[0].text, "GRAV: 400 ms (2.50 fps)");
    // 250 units are reserved, plus 10 to the right edge: 1200 - 260 = 940. This line has 23 bytes
    // at 9 units, 207 in all, and fits.
    EXPECT_FLOAT_EQ(on.drawn[0].x, 940);
    EXPECT_FLOAT_EQ(on.drawn[0].y, 10);

    // At zero gravity the rate has to show as 0 rather than come from a division by zero.
    game.gravityMs = 0;
    FakeTextPainter zero;
    GameRenderer::drawDebugLine(zero, game, 1200, true);
    EXPECT_EQ(zero.drawn[0].text, "GRAV: 0 ms (0.00 fps)");

    // A line wider than 250 units ends 10 inside the right edge instead of running past it.
    game.gravityMs = 1e9;
    FakeTextPainter wide;
    GameRenderer::drawDebugLine(wide, game, 1200, true);
    ASSERT_EQ(wide.drawn.size(), 1u);
    EXPECT_EQ(wide.drawn[0].text, "GRAV: 1000000000 ms (0.00 fps)");
    EXPECT_FLOAT_EQ(wide.drawn[0].x + static_cast<float>(FakeTextPainter::widthOf(wide.drawn[0].text.c_str(), 0.9f)),
                    1190);
}

// Panel textures whose size SDL reports: a software renderer with no window.
class PanelTextureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        target = std::make_unique<graphics_test::SoftwareTarget>(64, 64, SDL_PIXELFORMAT_RGBA8888);
        ASSERT_NE(target->get(), nullptr);
    }
    void TearDown() override
    {
        // The renderer goes before the video subsystem it was made under.
        target.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Makes a texture with no defined contents, as only its size and modes are looked at. It
    // belongs to the fixture's renderer and has to be released before TearDown, which locals of a
    // test body are.
    TexturePtr texture(int w, int h) const
    {
        return TexturePtr(SDL_CreateTexture(target->get(), SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, w, h));
    }

    std::unique_ptr<graphics_test::SoftwareTarget> target;
};

TEST_F(PanelTextureTest, StatisticsBackgroundKeepsTheTexturesAspect)
{
    // R = (166, 154, 224, 812); a 112 x 203 picture scales by min(2, 4) = 2 to 224 x 406, centred.
    const TexturePtr tall = texture(112, 203);
    ASSERT_NE(tall, nullptr);
    RecordingRenderer draw;
    // The real renderer and texture let the size be asked from SDL, while the drawing itself goes
    // to the recorder.
    GameRenderer::drawStatisticsBackground(draw, target->get(), tall.get(), nullptr, kCanvas);
    auto ops = draw.of(Kind::Texture);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_FLOAT_EQ(ops[0].rect.x, 166);
    EXPECT_FLOAT_EQ(ops[0].rect.w, 224);
    EXPECT_FLOAT_EQ(ops[0].rect.h, 406);
    // Half of the unused height goes above the picture, so it starts at 154 + 203 = 357.
    EXPECT_FLOAT_EQ(ops[0].rect.y, 154 + (812 - 406) / 2.0f);

    // Without the statistics picture the score panel's is stretched; without both, a fill.
    const TexturePtr score = texture(8, 8);
    RecordingRenderer second;
    GameRenderer::drawStatisticsBackground(second, target->get(), nullptr, score.get(), kCanvas);
    ops = second.of(Kind::Texture);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].texture, score.get());
    // The 8 by 8 picture fills the full 812, so the aspect is kept only for the statistics
    // picture.
    EXPECT_FLOAT_EQ(ops[0].rect.h, 812);

    RecordingRenderer flat;
    GameRenderer::drawStatisticsBackground(flat, target->get(), nullptr, nullptr, kCanvas);
    ASSERT_EQ(flat.of(Kind::Fill).size(), 1u);
    EXPECT_TRUE(sameColor(flat.of(Kind::Fill)[0].color, {12, 18, 32, 205}));
}

TEST_F(PanelTextureTest, HoldTextureIsBlendedAndLinear)
{
    const TexturePtr hold = texture(16, 16);
    ASSERT_NE(hold, nullptr);
    // Starts from the opposite of what is expected, so blending can only come from drawHoldBox.
    SDL_SetTextureBlendMode(hold.get(), SDL_BLENDMODE_NONE);
    RecordingRenderer draw;
    FakeTextPainter text;
    GameRenderer::drawHoldBox(draw, target->get(), text, nullptr, hold.get(), spawnPiece(PieceKind::None),
                              {802, 369, 154, 364}, 38);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(hold.get(), &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    // Preset to the wrong answer as well, so a query that fails cannot pass the check.
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(hold.get(), &scaleMode);
    EXPECT_EQ(scaleMode, SDL_ScaleModeLinear);
    EXPECT_EQ(draw.of(Kind::Texture).size(), 1u);
    // The texture takes the place of the flat background and the slot is empty, so nothing is
    // filled.
    EXPECT_TRUE(draw.of(Kind::Fill).empty());
}

} // namespace
