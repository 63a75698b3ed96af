/*
 * Checks the wrapped text and the mission log by reading back the draws that a fake painter
 * collected. Each case gets a FakeTextPainter of its own, so its drawn list holds that case's
 * calls alone, in pairs: a line's shadow first, then the line itself. The first test pins down
 * wrapping, line spacing and the shadow's offset; the others pin down the log's colours, fade and
 * place for a given BoardLayout.
 */
#include "view/MissionLogView.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "view/BoardLayout.h"
#include "view/FakeTextPainter.h"
#include "view/SidePanels.h"

namespace {

constexpr SDL_Color kColour{1, 2, 3, 255};
// The alpha differs from that of kColour, so the checks can tell the shadow of a pair from its
// line.
constexpr SDL_Color kShadow{0, 0, 0, 99};

TEST(DrawWrappedLines, WrapsAtTheWidthWithAShadowUnderEachLine)
{
    struct Case
    {
        const char* name;
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    // The fake font: 10 units a byte, 20 a line at scale 1.
    const Case cases[] = {
        {"fits on one line", "aa bb cc", 80, {"aa bb cc"}},
        {"wraps before the word that passes the width", "aa bb cc", 50, {"aa bb", "cc"}},
        {"runs of white space separate words", "  aa \t\n bb  ", 200, {"aa bb"}},
        {"a word wider than the width stands alone", "a wordthatistoolong b", 30, {"a", "wordthatistoolong", "b"}},
        {"narrower than every word: a word a line", "aa bb cc", 5, {"aa", "bb", "cc"}},
        {"nothing to draw", "   ", 100, {}},
    };
    // At 80 the eight bytes of "aa bb cc" fill the width exactly and still fit. At 50, "aa bb"
    // fits exactly, and adding " cc" would make 80, so "cc" starts a new line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTextPainter text;
        GameRenderer::drawWrappedLines(text, c.text, 100, 50, c.maxWidth, 1.0f, kColour, kShadow);
        // A wrong count must end the test here, because the loop below indexes two draws for each
        // expected line. With no expected lines the list must be empty.
        ASSERT_EQ(text.drawn.size(), c.lines.size() * 2);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const auto& shadow = text.drawn[2 * i];
            const auto& line = text.drawn[2 * i + 1];
            EXPECT_EQ(line.text, c.lines[i]);
            EXPECT_EQ(shadow.text, c.lines[i]);
            EXPECT_FLOAT_EQ(line.x, 100);
            EXPECT_FLOAT_EQ(line.y, 50 + 24.0f * static_cast<float>(i)) << "height plus 4 apart";
            EXPECT_FLOAT_EQ(shadow.x, line.x + 1);
            EXPECT_FLOAT_EQ(shadow.y, line.y + 1);
            EXPECT_EQ(shadow.color.a, kShadow.a);
            EXPECT_EQ(line.color.a, kColour.a);
        }
    }
}

TEST(DrawMissionLog, LiesInsideTheWellAtItsFade)
{
    BoardLayout layout;
    layout.boardX = 400;
    layout.boardY = 100;
    layout.boardW = 360;
    layout.boardH = 720;
    struct Case
    {
        const char* name;
        const char* text;
        float alpha;
        int textAlpha; // -1: nothing drawn
        int shadowAlpha;
    };
    // The full alphas, 210 for the text and 120 for the shadow, are scaled by the fade: 0.5 gives
    // 105 and 60, while 3.0 counts as 1.
    const Case cases[] = {
        {"fully visible", "Launch log", 1.0f, 210, 120},
        {"half faded", "Launch log", 0.5f, 105, 60},
        {"above 1 clamps", "Launch log", 3.0f, 210, 120},
        {"alpha 0", "Launch log", 0.0f, -1, -1},
        {"empty text", "", 1.0f, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTextPainter text;
        GameRenderer::drawMissionLog(text, c.text, c.alpha, layout);
        if (c.textAlpha < 0) {
            EXPECT_TRUE(text.drawn.empty());
            continue;
        }
        // "Launch log" takes 10 * 7 = 70 units, well under the 360 of the well, so there is one
        // line: its shadow at index 0 and its text at index 1.
        ASSERT_EQ(text.drawn.size(), 2u);
        EXPECT_EQ(text.drawn[1].color.a, c.textAlpha);
        EXPECT_EQ(text.drawn[0].color.a, c.shadowAlpha);
        EXPECT_EQ(text.drawn[1].color.r, 160);
        EXPECT_EQ(text.drawn[1].color.g, 220);
        EXPECT_EQ(text.drawn[1].color.b, 255);
        EXPECT_FLOAT_EQ(text.drawn[1].x, 400 + 12);
        EXPECT_FLOAT_EQ(text.drawn[1].y, 100 + 12);
        EXPECT_FLOAT_EQ(text.drawn[1].scale, 0.7f);
    }
}

TEST(DrawMissionLog, EveryLineStaysInsideTheWell)
{
    // 7 units a byte at scale 0.7.
    const char* longest = "Emergency corridor: comms unstable, proceed blind.";
    // The text is 50 bytes, 350 units, so it is too wide for either well and has to wrap. The
    // shadows are checked as well, and they reach one unit further right than their lines.
    for (const float wellW : {300.0f, 200.0f}) {
        SCOPED_TRACE(wellW);
        BoardLayout layout;
        layout.boardX = 410;
        layout.boardY = 180;
        layout.boardW = wellW;
        layout.boardH = 760;
        FakeTextPainter text;
        GameRenderer::drawMissionLog(text, longest, 1.0f, layout);
        ASSERT_GE(text.drawn.size(), 4u) << "wrapped to two lines or more";
        for (const FakeTextPainter::Drawn& d : text.drawn) {
            const float right = d.x + static_cast<float>(FakeTextPainter::widthOf(d.text.c_str(), d.scale));
            EXPECT_GE(d.x, 410.0f) << d.text;
            EXPECT_LE(right, 410.0f + wellW) << d.text;
            EXPECT_LT(d.y, 180.0f + 760.0f);
        }
    }
}

} // namespace
