/*
 * Checks the text and geometry of the co-op score line, the player panels and the piece preview
 * without a window or a font. The drawing functions write into a recording renderer and a fake
 * text painter, and the tests read the calls back by index, so the order of drawing is part of
 * what is checked. Expected positions are worked out by hand from the 1200 x 1000 canvas, where
 * the well starts at y = 220 and is 680 high.
 */
#include "view/CoopPanels.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "game/CoopPlayer.h"
#include "game/Piece.h"
#include "view/FakeTextPainter.h"
#include "view/RecordingRenderer.h"

namespace {

using Kind = RecordingRenderer::Kind;

unsigned char panelTag;
// The tests need only a non-null pointer that can be recognised again; the byte behind it is not a
// real texture.
SDL_Texture* const kPanel = reinterpret_cast<SDL_Texture*>(&panelTag);

TEST(CoopPanelsTest, CombinedScoreIsSummedIn64Bits)
{
    struct Row
    {
        const char* name;
        int left, right;
        const char* terms;
        const char* total;
    };
    // The last row adds INT_MAX twice: 4294967294 does not fit a 32-bit int, so the sum has to be
    // widened before the addition, not after it.
    const Row rows[] = {
        {"start", 0, 0, "SCORE 0 + SCORE 0 =", "0"},
        {"two players", 120, 40, "SCORE 120 + SCORE 40 =", "160"},
        {"past the int range", INT_MAX, INT_MAX, "SCORE 2147483647 + SCORE 2147483647 =", "4294967294"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GameRenderer::CoopScoreText text = GameRenderer::coopScoreText(row.left, row.right);
        EXPECT_EQ(text.terms, row.terms);
        EXPECT_EQ(text.total, row.total);
    }
}

TEST(CoopPanelsTest, CombinedScoreIsCentredUnderTheWell)
{
    FakeTextPainter text;
    // 600 is the centre x and 900 the bottom of the well, 220 + 680. The terms go 14 below that
    // and the total 36 below, each shifted left by half its own width at its own scale.
    GameRenderer::drawCoopScore(text, 120, 40, 600, 900);
    ASSERT_EQ(text.drawn.size(), 2u);
    const auto& terms = text.drawn[0];
    EXPECT_EQ(terms.text, "SCORE 120 + SCORE 40 =");
    EXPECT_FLOAT_EQ(terms.x, 600 - FakeTextPainter::widthOf("SCORE 120 + SCORE 40 =", 0.9f) / 2.0f);
    EXPECT_FLOAT_EQ(terms.y, 914);
    EXPECT_FLOAT_EQ(terms.scale, 0.9f);
    EXPECT_EQ(terms.color.a, 220);
    const auto& total = text.drawn[1];
    EXPECT_EQ(total.text, "160");
    EXPECT_FLOAT_EQ(total.x, 600 - FakeTextPainter::widthOf("160", 1.6f) / 2.0f);
    EXPECT_FLOAT_EQ(total.y, 936);
    EXPECT_EQ(total.color.r, 255);
    EXPECT_EQ(total.color.g, 230);
}

CoopPlayer playerWith(int score, int lines, int level)
{
    CoopPlayer p;
    p.score = score;
    p.lines = lines;
    p.level = level;
    return p;
}

// Picks the values out of a drawn panel. Index 0 is the title, then labels and values alternate,
// so the values sit at 2, 4, 6, 8 and 10. A change in the drawing order breaks this helper.
std::vector<std::string> valueRows(const FakeTextPainter& text)
{
    std::vector<std::string> out;
    for (std::size_t i = 2; i < text.drawn.size(); i += 2) {
        out.push_back(text.drawn[i].text);
    }
    return out;
}

TEST(CoopPanelsTest, PanelRowsTable)
{
    struct Row
    {
        const char* name;
        int startLevel;
        CoopPlayer player;
        double elapsedMs;
        std::vector<std::string> values; // score, lines, level, to next level, time
    };
    // The lines to go count up to the next multiple of ten: 10 lines at level 1 leave 10, 15 leave
    // 5. A start level of 5 needs (5 + 1) * 10 = 60 first. Time is cut to whole seconds, so 59999
    // ms shows 00:59, and minutes run past an hour: 3661 s is 61:01.
    const std::vector<Row> rows = {
        {"fresh game", 0, playerWith(0, 0, 0), 0, {"0", "000", "00", "10  LINES", "00:00"}},
        {"at the threshold", 0, playerWith(140, 10, 1), 59999, {"140", "010", "01", "10  LINES", "00:59"}},
        {"halfway on", 0, playerWith(900, 15, 1), 3661000, {"900", "015", "01", "5  LINES", "61:01"}},
        {"start level 5", 5, playerWith(0, 0, 5), 1000, {"0", "000", "05", "60  LINES", "00:01"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingRenderer draw;
        FakeTextPainter text;
        GameRenderer::drawCoopPlayerPanel(draw, text, nullptr, row.player, row.startLevel, row.elapsedMs, "PLAYER 1",
                                          {0, 20, 200, 220, 680});
        // One title and five label and value pairs. This must stop the test on a mismatch, since
        // the lines below index up to 10.
        ASSERT_EQ(text.drawn.size(), 11u);
        EXPECT_EQ(text.drawn[0].text, "PLAYER 1");
        EXPECT_EQ(text.drawn[1].text, "SCORE");
        EXPECT_EQ(text.drawn[3].text, "LINES");
        EXPECT_EQ(text.drawn[5].text, "LEVEL");
        EXPECT_EQ(text.drawn[7].text, "NEXT LVL");
        EXPECT_EQ(text.drawn[9].text, "TIME");
        EXPECT_EQ(valueRows(text), row.values);
        EXPECT_EQ(text.drawn[8].color.g, 255) << "lines to go in green";
    }
}

TEST(CoopPanelsTest, PanelsKeepTheirOuterEdgesAndCentreOnTheWell)
{
    // rowsTop = 220 + (680 - 326) / 2 = 397. Widest text "10  LINES" at 0.9 is 81 wide; the
    // lowest row (TIME's value at 320, 18 high) ends at 397 + 338.
    const float rowsTop = 397;
    // 81 for the text plus 40 on its left and 34 on its right, 155 in total.
    const float width = 81 + 74;
    // The rows plus 28 above and 28 below, 394 in total.
    const float height = 338 + 56;
    for (int player : {0, 1}) {
        SCOPED_TRACE(player);
        RecordingRenderer draw;
        FakeTextPainter text;
        const PanelRect r = GameRenderer::drawCoopPlayerPanel(
            draw, text, nullptr, playerWith(0, 0, 0), 0, 0, player ? "PLAYER 2" : "PLAYER 1",
            {player, player ? 980.0f : 20.0f, player ? 1180.0f : 200.0f, 220, 680});
        // Player 1 keeps the left edge at 20, player 2 the right edge at 1180, so a wider text
        // moves player 2's x to the left. Here it is 1180 - 155 = 1025.
        EXPECT_FLOAT_EQ(r.x, player ? 1180 - width : 20);
        EXPECT_FLOAT_EQ(r.y, rowsTop - 28);
        EXPECT_FLOAT_EQ(r.w, width);
        EXPECT_FLOAT_EQ(r.h, height);
        const auto fills = draw.of(Kind::Fill);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].color.r, 12);
        EXPECT_EQ(fills[0].color.b, 32);
        EXPECT_FLOAT_EQ(text.drawn[0].x, r.x + 40);
        EXPECT_FLOAT_EQ(text.drawn[0].y, rowsTop);
        EXPECT_FLOAT_EQ(text.drawn[10].y, rowsTop + 320);
    }
}

TEST(CoopPanelsTest, PanelTextureIsStretchedOverThePanel)
{
    RecordingRenderer draw;
    FakeTextPainter text;
    const PanelRect r = GameRenderer::drawCoopPlayerPanel(draw, text, kPanel, playerWith(0, 0, 0), 0, 0, "PLAYER 1",
                                                          {0, 20, 200, 220, 680});
    // The texture replaces the plain fill used when the pointer is null, so exactly one operation
    // is expected.
    ASSERT_EQ(draw.ops.size(), 1u);
    EXPECT_EQ(draw.ops[0].kind, Kind::Texture);
    EXPECT_EQ(draw.ops[0].texture, kPanel);
    // Without a source rectangle the whole texture is used.
    EXPECT_FALSE(draw.ops[0].hasSrc);
    EXPECT_FLOAT_EQ(draw.ops[0].rect.x, r.x);
    EXPECT_FLOAT_EQ(draw.ops[0].rect.w, r.w);
}

TEST(CoopPanelsTest, PreviewCentresThePieceInItsBox)
{
    struct Row
    {
        const char* name;
        PieceKind kind;
        std::size_t blocks;
        float firstX, firstY; // first block drawn, in mask order
    };
    const float s = 0.8f * 34; // 27.2
    const Row rows[] = {
        // I at rotation 0 fills mask row 2: x0 = 284 + (289 - 4 s) / 2, y0 = 100 + (96 - s) / 2 - 2 s.
        {"I", PieceKind::I, 4, 284 + (289 - 4 * s) / 2, 100 + (96 - s) / 2},
        // O fills columns 1..2 of rows 1..2.
        {"O", PieceKind::O, 4, 284 + (289 - 2 * s) / 2, 100 + (96 - 2 * s) / 2},
        {"None: the box only", PieceKind::None, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingRenderer draw;
        GameRenderer::drawPiecePreview(draw, nullptr, nullptr, 284, 100, 289, 96, 34, Piece{row.kind, 0, 0, -2});
        const auto fills = draw.of(Kind::Fill);
        // The box is the first fill and the blocks follow it, so None leaves a single fill and
        // fills[1] may be read only when blocks are expected.
        ASSERT_EQ(fills.size(), 1 + row.blocks);
        EXPECT_FLOAT_EQ(fills[0].rect.x, 284);
        EXPECT_FLOAT_EQ(fills[0].rect.w, 289);
        EXPECT_FLOAT_EQ(fills[0].rect.h, 96);
        EXPECT_EQ(fills[0].color.r, 18);
        if (row.blocks > 0) {
            EXPECT_NEAR(fills[1].rect.x, row.firstX, 1e-3);
            EXPECT_NEAR(fills[1].rect.y, row.firstY, 1e-3);
            // Each block is drawn one unit narrower than its step, which leaves a thin gap between
            // neighbours.
            EXPECT_NEAR(fills[1].rect.w, s - 1, 1e-3);
        }
    }
}

} // namespace
