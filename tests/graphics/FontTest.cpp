/*
 * Exercises Font and the two text helpers with a real font file and a software target, checking
 * sizes, measurements and the pixels drawn. Font keeps a path and a base size from init and opens
 * point sizes on demand, so several tests watch openSizes to see what a call caused. Expected
 * widths are measured with the same font rather than written as numbers, which keeps the layout
 * tests independent of the font's exact metrics. Drawing is then judged by which pixels differ
 * from a cleared background.
 */
#include "graphics/Font.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"

namespace {

using graphics_test::kDejaVuSans;
using graphics_test::rgba;
using graphics_test::SoftwareTarget;

constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kRed{255, 0, 0, 255};

class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        ASSERT_TRUE(std::filesystem::exists(kDejaVuSans)) << "fonts-dejavu-core is required";
    }
    // Each test's Font is local to its body and so is destroyed before TTF_Quit runs here.
    void TearDown() override { TTF_Quit(); }

    // Rows [top, bottom) that hold a pixel other than the background.
    static std::vector<int> inkedRows(const SoftwareTarget& target, Uint32 background)
    {
        // Each row is added once and from top to bottom, so front() is the highest inked row and
        // back() the lowest.
        std::vector<int> rows;
        const auto px = target.pixels();
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                if (px[static_cast<std::size_t>(y * target.width() + x)] != background) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    }
};

TEST_F(FontTest, PointSizeTable)
{
    struct Case
    {
        const char* name;
        int base;
        float scale;
        int drawSize;
        int measureSize;
    };
    // Both sizes are base times scale with the fraction cut off, but drawing never goes below 8
    // and measuring never below 1. 22 * 0.2 = 4.4 gives 4 for measuring and is raised to 8 for
    // drawing; 22 * 0.01 = 0.22 gives 0, raised to 1 and 8.
    const Case cases[] = {
        {"small scale raised to the minimums", 22, 0.2f, 8, 4},
        {"fraction truncated", 22, 1.5f, 33, 33},
        {"exact product", 20, 0.75f, 15, 15},
        {"tiny scale", 22, 0.01f, 8, 1},
        {"base size", 22, 1.0f, 22, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font;
        font.init(kDejaVuSans, c.base);
        EXPECT_EQ(font.drawPointSize(c.scale), c.drawSize);
        EXPECT_EQ(font.measurePointSize(c.scale), c.measureSize);
    }
}

TEST_F(FontTest, DrawingAndMeasuringOpenTheirOwnSizes)
{
    SoftwareTarget target(200, 60);
    Font font;
    EXPECT_TRUE(font.init(kDejaVuSans, 22));

    font.drawText(target.get(), 0, 0, "Hi", 0.2f, kWhite);
    EXPECT_EQ(font.openSizes(), std::vector<int>{8});
    int w = -1;
    int h = -1;
    font.measureText("Hi", 0.2f, &w, &h);
    // The sizes come back in ascending order, not in the order they were opened: 8 was opened
    // first, by the drawing.
    EXPECT_EQ(font.openSizes(), (std::vector<int>{4, 8}));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);

    // Asking again reuses the opened size.
    TTF_Font* eight = font.getFont(8);
    EXPECT_EQ(font.getFont(8), eight);
    EXPECT_EQ(font.openSizes().size(), 2u);
}

TEST_F(FontTest, ScaleAtOrBelowZeroDrawsAndMeasuresNothing)
{
    for (float scale : {0.0f, -1.0f}) {
        SCOPED_TRACE(scale);
        SoftwareTarget target(100, 40);
        target.clear(0, 0, 0);
        Font font;
        font.init(kDejaVuSans, 22);
        font.drawText(target.get(), 0, 0, "TEXT", scale, kWhite);
        EXPECT_TRUE(inkedRows(target, rgba(0, 0, 0)).empty());
        // Starting from 7 shows that measureText writes the zeros itself and does not just leave
        // the outputs alone.
        int w = 7;
        int h = 7;
        font.measureText("TEXT", scale, &w, &h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        // The scale is rejected before a font is opened, so not even the minimum sizes appear.
        EXPECT_TRUE(font.openSizes().empty());
    }
}

TEST_F(FontTest, MissingFileIsOpenedOnceItAppears)
{
    graphics_test::TempWorkDir dir;
    const std::filesystem::path path = dir.work() / "late.ttf";
    Font font;
    // init only has to remember the path here; the file does not exist until the copy below.
    font.init(path.string(), 20);

    EXPECT_EQ(font.getFont(20), nullptr);
    EXPECT_TRUE(font.openSizes().empty()) << "a failed open is not stored";
    int w = 5;
    int h = 5;
    font.measureText("abc", 1.0f, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);

    std::filesystem::copy_file(kDejaVuSans, path);
    // The same Font finds the file without another init, because the earlier failure was not kept
    // as an answer for size 20.
    EXPECT_NE(font.getFont(20), nullptr);
    font.measureText("abc", 1.0f, &w, &h);
    EXPECT_GT(w, 0);
}

// A font that cannot be used (no fonts folder, a file that is no font) says so once, not on each
// of the many draws and measures of a frame; a font that opens later may fail and say so again.
TEST_F(FontTest, UnusableFontIsLoggedOnce)
{
    graphics_test::TempWorkDir dir;
    const std::filesystem::path garbage = dir.work() / "garbage.ttf";
    {
        // This file exists but cannot be parsed, so opening it fails for a different reason than
        // the missing path does. Both must be reported in the same form.
        std::FILE* f = std::fopen(garbage.string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a font at all", f);
        std::fclose(f);
    }
    const std::string missing = (dir.work() / "assets/fonts/Orbitron.ttf").string();
    SoftwareTarget target(64, 32);
    for (const std::string& path : {missing, garbage.string()}) {
        SCOPED_TRACE(path);
        std::vector<std::string> lines;
        SDL_LogOutputFunction previous = nullptr;
        void* previousData = nullptr;
        // The log output function is shared by the whole process, so the current one is kept and
        // put back afterwards.
        SDL_LogGetOutputFunction(&previous, &previousData);
        SDL_LogSetOutputFunction(
            [](void* out, int, SDL_LogPriority, const char* message) {
                static_cast<std::vector<std::string>*>(out)->emplace_back(message);
            },
            &lines);
        Font font;
        font.init(path, 20);
        // Nine calls at two different sizes, 20 and 30, must produce a single line: the report is
        // per font, not per size or per call.
        for (int frame = 0; frame < 3; ++frame) {
            font.drawText(target.get(), 0, 0, "PLAY", 1.0f, kWhite);
            font.drawText(target.get(), 0, 0, "PLAY", 1.5f, kWhite);
            int w = 0;
            int h = 0;
            font.measureText("PLAY", 1.0f, &w, &h);
        }
        font.init(path, 22); // set up anew: said again
        font.getFont(22);
        // Restored before the assertion below, which may leave the function: SDL would otherwise
        // keep a pointer to the destroyed lines vector.
        SDL_LogSetOutputFunction(previous, previousData);
        // One line for all the calls in the loop and one after the second init.
        ASSERT_EQ(lines.size(), 2u);
        // rfind with start position 0 can match only at the beginning, so this tests the prefix.
        EXPECT_EQ(lines[0].rfind("Font " + path + " unusable (", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("its texts are not drawn"), std::string::npos) << lines[0];
    }
}

TEST_F(FontTest, MeasureMatchesTheBlendedRendering)
{
    Font font;
    font.init(kDejaVuSans, 22);
    // Blanks and multi-byte UTF-8 characters are included because a byte-wise measurement would
    // differ from the rendering there.
    const char* const texts[] = {"A", "Score 12345", "   ", "\xE2\x80\xA2 \xE2\x80\x93 \xE2\x80\x94", "J\xC3\xBCrgen"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        int w = 0;
        int h = 0;
        font.measureText(text, 1.3f, &w, &h);
        // 22 * 1.3 = 28.6 is cut to 28, so the reference is rendered at the size measureText uses.
        SurfacePtr surface(TTF_RenderUTF8_Blended(font.getFont(28), text, kWhite));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(w, surface->w);
        EXPECT_EQ(h, surface->h);
    }
    int w = 9;
    int h = 9;
    font.measureText("", 1.0f, &w, &h);
    EXPECT_EQ(w, 0) << "an empty text renders nothing";
    EXPECT_EQ(h, 0);
}

TEST_F(FontTest, DrawTextPlacesTheRenderedTextAtItsTopLeftCorner)
{
    SoftwareTarget target(200, 80);
    target.clear(0, 0, 0);
    Font font;
    font.init(kDejaVuSans, 22);
    int w = 0;
    int h = 0;
    font.measureText("MW", 1.0f, &w, &h);
    font.drawText(target.get(), 50, 20, "MW", 1.0f, kRed);
    const auto rows = inkedRows(target, rgba(0, 0, 0));
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 20);
    // The drawing size and the measuring size are both 22 at scale 1, so the measured box applies
    // to the drawn text.
    EXPECT_LT(rows.back(), 20 + h);
    // Every inked pixel lies inside the text's box, and the ink is red.
    const auto px = target.pixels();
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const Uint32 p = px[static_cast<std::size_t>(y * target.width() + x)];
            if (p != rgba(0, 0, 0)) {
                EXPECT_TRUE(x >= 50 && x < 50 + w) << x;
                // Pixels hold red in the top byte and alpha in the lowest, so this mask picks
                // green and blue. Smoothed edges may be any shade of red, but must contain
                // neither.
                EXPECT_EQ(p & 0x00FFFF00u, 0u) << "only red";
            }
        }
    }
}

TEST_F(FontTest, TheDrawObserverGetsEachTextsInkInOutputPixels)
{
    SoftwareTarget target(400, 300);
    target.clear(0, 0, 0);
    Font font;
    font.init(kDejaVuSans, 22);
    std::vector<std::pair<std::string, SDL_FRect>> seen;
    // The observer collects every report in order, so the length of seen tells how many draws
    // really happened.
    font.setDrawObserver([&seen](const std::string& text, const SDL_FRect& rect) { seen.emplace_back(text, rect); });
    int w = 0;
    int h = 0;
    font.measureText("Mg", 1.0f, &w, &h);

    font.drawText(target.get(), 10, 20, "Mg", 1.0f, kRed);
    ASSERT_EQ(seen.size(), 1u);
    // The ink drawn lies inside the reported box, which is no taller than the ink.
    const auto rows = inkedRows(target, rgba(0, 0, 0));
    ASSERT_FALSE(rows.empty());
    const SDL_FRect ink = seen[0].second;
    EXPECT_EQ(seen[0].first, "Mg");
    EXPECT_FLOAT_EQ(ink.x, 10.0f);
    EXPECT_FLOAT_EQ(ink.w, static_cast<float>(w));
    // The box must cover all inked rows and may exceed them by at most one pixel above and one
    // below. Its lower edge is exclusive, hence rows.back() + 1 as the least value.
    EXPECT_LE(ink.y, static_cast<float>(rows.front()));
    EXPECT_GE(ink.y + ink.h, static_cast<float>(rows.back() + 1));
    EXPECT_GE(ink.y, static_cast<float>(rows.front() - 1));
    EXPECT_LE(ink.y + ink.h, static_cast<float>(rows.back() + 2));
    EXPECT_LT(ink.h, static_cast<float>(h)) << "the line box holds leading above and below the ink";

    const SDL_Rect view{40, 30, 300, 200};
    SDL_RenderSetViewport(target.get(), &view); // set at scale 1: whole output pixels
    SDL_RenderSetScale(target.get(), 0.5f, 0.5f);
    font.drawText(target.get(), 10, 20, "Mg", 1.0f, kRed);
    // An empty text and a zero scale must not reach the observer, so only the first of these three
    // calls adds an entry.
    font.drawText(target.get(), 10, 20, "", 1.0f, kRed);
    font.drawText(target.get(), 10, 20, "Mg", 0.0f, kRed);
    ASSERT_EQ(seen.size(), 2u) << "nothing drawn, nothing seen";
    // Viewport offset plus scaled position: 40 + 10 * 0.5 = 45. The offset is not scaled, since
    // the viewport was set before the scale.
    EXPECT_FLOAT_EQ(seen[1].second.x, 40.0f + 5.0f);
    // The distance from the text's top to its ink shrinks with the scale too, so the whole of
    // ink.y is halved before the viewport's 30 is added.
    EXPECT_FLOAT_EQ(seen[1].second.y, 30.0f + (20.0f + (ink.y - 20.0f)) * 0.5f);
    EXPECT_FLOAT_EQ(seen[1].second.w, ink.w * 0.5f);
    EXPECT_FLOAT_EQ(seen[1].second.h, ink.h * 0.5f);
}

TEST_F(FontTest, FitTextScale)
{
    Font font;
    font.init(kDejaVuSans, 22);
    const char* text = "FITTING TEXT";
    int width = 0;
    // Either output of measureText may be null when only the other is wanted.
    font.measureText(text, 1.0f, &width, nullptr);
    // Guards the cases below, which take fractions of this width as their limits.
    ASSERT_GT(width, 40);
    const float w = static_cast<float>(width);

    struct Case
    {
        const char* name;
        float maxWidth;
        float expected;
    };
    // A text that is too wide gets scale * maxWidth / width, but not less than 0.65. At three
    // quarters of the width that is 0.75; at one quarter it would be 0.25 and stops at 0.65. A
    // text exactly as wide as the limit keeps its scale.
    const Case cases[] = {
        {"fits", w + 100.0f, 1.0f},
        {"exactly fits", w, 1.0f},
        {"too wide shrinks proportionally", w * 0.75f, 0.75f},
        {"far too wide stops at 0.65", w * 0.25f, 0.65f},
        {"zero width", 0.0f, 0.65f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(fitTextScale(font, text, 1.0f, c.maxWidth), c.expected, 1e-5f);
    }
    // The shrink is relative to the asked scale.
    int width2 = 0;
    font.measureText(text, 2.0f, &width2, nullptr);
    // The width is taken at the asked scale 2, so three quarters of it leads to 2 * 0.75 = 1.5.
    EXPECT_NEAR(fitTextScale(font, text, 2.0f, static_cast<float>(width2) * 0.75f), 1.5f, 1e-5f);
    // The floor is absolute, not a fraction of the asked scale.
    EXPECT_NEAR(fitTextScale(font, text, 0.5f, 1.0f), 0.65f, 1e-5f);
    // Nothing measurable keeps the scale.
    EXPECT_EQ(fitTextScale(font, "", 1.2f, 1.0f), 1.2f);
    EXPECT_EQ(fitTextScale(font, nullptr, 1.2f, 1.0f), 1.2f);
    // A scale of 0 measures as zero width and is returned unchanged; the 0.65 floor does not lift
    // it.
    EXPECT_EQ(fitTextScale(font, text, 0.0f, 1.0f), 0.0f);
}

TEST_F(FontTest, WrappedTextLinesAndFinalY)
{
    Font font;
    font.init(kDejaVuSans, 22);
    int lineH = 0;
    int longW = 0;
    font.measureText("Ag", 1.0f, nullptr, &lineH);
    font.measureText("EXTRAORDINARILY", 1.0f, &longW, nullptr);
    int pairW = 0;
    font.measureText("ONE TWO", 1.0f, &pairW, nullptr);
    // Lines advance by the height of a measured line plus a gap of 6, whatever letters they hold.
    const float step = static_cast<float>(lineH + 6);

    struct Case
    {
        const char* name;
        const char* text;
        float maxWidth;
        int lines;
    };
    // Words are joined with one space while the line is no wider than maxWidth, so pairW still
    // holds both words and pairW - 1 splits them. A word wider than the limit is neither cut nor
    // dropped: with half its width allowed, it takes the middle line, and A and B get lines of
    // their own.
    const Case cases[] = {
        {"empty", "", 300.0f, 0},
        {"white space only", "  \t\n ", 300.0f, 0},
        {"one line", "ONE TWO", static_cast<float>(pairW), 1},
        {"two words too wide together", "ONE TWO", static_cast<float>(pairW - 1), 2},
        {"runs of white space separate", "ONE \t\n  TWO", static_cast<float>(pairW), 1},
        {"overlong word stands alone", "A EXTRAORDINARILY B", static_cast<float>(longW / 2), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftwareTarget target(400, 200);
        target.clear(0, 0, 0);
        const float y = drawCenteredWrappedText(font, target.get(), c.text, 10.0f, c.maxWidth, 1.0f, 400,
                                                SDL_Color{0, 0, 255, 255}, kWhite);
        // The returned y is where a following line would start, so text without words gives back
        // the starting 10.
        EXPECT_FLOAT_EQ(y, 10.0f + step * static_cast<float>(c.lines));

        // Ink appears in each line's band and nowhere below the last one.
        const auto rows = inkedRows(target, rgba(0, 0, 0));
        if (c.lines == 0) {
            EXPECT_TRUE(rows.empty());
            // Without ink there is no last row, and rows.back() below would be undefined.
            continue;
        }
        ASSERT_FALSE(rows.empty());
        for (int line = 0; line < c.lines; ++line) {
            // The step is a whole number held in a float, so the cast loses nothing and the bands
            // match the drawn lines.
            const int top = 10 + static_cast<int>(step) * line;
            bool inked = false;
            for (int r : rows) {
                inked = inked || (r >= top && r <= top + lineH);
            }
            EXPECT_TRUE(inked) << "line " << line;
        }
        // One more row than the line height is allowed below the last line; ink further down would
        // mean an extra line.
        EXPECT_LE(rows.back(), 10 + static_cast<int>(step) * (c.lines - 1) + lineH + 1);
    }
}

TEST_F(FontTest, WrappedLinesAreCentredWithAShadow)
{
    Font font;
    font.init(kDejaVuSans, 22);
    SoftwareTarget target(400, 60);
    target.clear(0, 0, 0);
    drawCenteredWrappedText(font, target.get(), "CENTRE", 5.0f, 400.0f, 1.0f, 400, SDL_Color{0, 0, 255, 255}, kRed);
    // Both start outside the target, so the first inked pixel replaces them.
    int minX = 400;
    int maxX = -1;
    bool shadow = false;
    const auto px = target.pixels();
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const Uint32 p = px[static_cast<std::size_t>(y * 400 + x)];
            if (p == rgba(0, 0, 0)) {
                continue;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            // A pixel with blue and no red at all can only come from the shadow, since the text
            // itself brings red wherever it covers.
            shadow = shadow || ((p & 0xFF000000u) == 0 && (p & 0x0000FF00u) != 0);
        }
    }
    EXPECT_TRUE(shadow) << "a blue shadow shows beside the text";
    // The shadow adds one unit on the right; the ink is centred within a couple of pixels.
    EXPECT_NEAR((minX + maxX) / 2.0, 200.0, 3.0);
}

} // namespace
