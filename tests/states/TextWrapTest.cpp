/*
 * Checks how wrapText splits text into lines, measuring with a real 20-point font. The fixture
 * opens that font for each test, and the table compares exact lines before measuring each one
 * against the row's limit. The last test needs no font, so it runs outside the fixture.
 */
#include "states/TextWrap.h"

#include <string>
#include <vector>

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/GraphicsTestSupport.h"

namespace {

class TextWrapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        font.init(graphics_test::kDejaVuSans, 20);
    }
    void TearDown() override
    {
        // The font must be closed while SDL_ttf is still initialised, so this comes before
        // TTF_Quit.
        font.close();
        TTF_Quit();
    }
    // Measures at scale 1, the scale the tests pass to wrapText, so the result compares directly
    // with maxWidth.
    int width(const std::string& text)
    {
        int w = 0;
        int h = 0;
        font.measureText(text, 1.0f, &w, &h);
        return w;
    }

    Font font;
};

TEST_F(TextWrapTest, LinesFitTheWidthAndKeepEveryWord)
{
    struct Row
    {
        const char* name;
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    const std::string longWord(60, 'W');
    const Row rows[] = {
        {"a short text is one line", "Pause or resume", 400, {"Pause or resume"}},
        {"breaks between words, dropping the spaces at the break",
         "Move: A / D    Soft drop: S    Hard drop: LSHIFT or E",
         260,
         {"Move: A / D    Soft drop: S", "Hard drop: LSHIFT or E"}},
        {"a word wider than the width stands alone", "go " + longWord + " now", 200, {"go", longWord, "now"}},
        {"an empty text is one empty line", "", 100, {""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> lines = wrapText(&font, row.text, 1.0f, row.maxWidth);
        EXPECT_EQ(lines, row.lines);
        for (const std::string& line : lines) {
            // The 60-letter word is kept whole although it exceeds 200, so the width limit cannot
            // hold for it.
            if (line != longWord) {
                EXPECT_LE(width(line), row.maxWidth) << line;
            }
        }
    }
}

TEST_F(TextWrapTest, RunsOfSpacesStayInsideALine)
{
    const std::vector<std::string> lines = wrapText(&font, "Move: A / D    Soft drop: S", 1.0f, 2000);
    EXPECT_EQ(lines, std::vector<std::string>{"Move: A / D    Soft drop: S"});
}

TEST(TextWrap, WithoutAFontTheTextIsOneLine)
{
    // A limit of 1 would force breaks if the text were measured; without a font it comes back
    // whole.
    EXPECT_EQ(wrapText(nullptr, "a b c", 1.0f, 1.0f), std::vector<std::string>{"a b c"});
}

} // namespace
