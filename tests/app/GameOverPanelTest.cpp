/*
 * Checks the game-over panel, its name-entry caret and the countdown overlay by drawing them into
 * a software target and looking for exact pixel colours. What the panel shows is decided
 * beforehand in a GameOverPanelModel, which gameOverPanelModelOf builds from a finished game and a
 * name entry, so the model test needs no renderer. The pixel tests share the fixture's target and
 * font; one that draws twice clears the target in between, or the first drawing would still be
 * counted in the second. The caret test builds its own targets because it varies the window size
 * and the render scale.
 */
#include "app/GameOverPanel.h"

#include <cstddef>
#include <utility>
#include <vector>

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "app/CanvasLayout.h"
#include "app/CountdownOverlay.h"
#include "app/StateFade.h"
#include "graphics/Font.h"
#include "graphics/GraphicsTestSupport.h"

namespace {

using graphics_test::rgba;

// The tests pass the origin 0, 0 to the panel, so the literal rows and columns below can be read
// as canvas positions.
class OverlayPixels : public graphics_test::FontCanvasTest
{
protected:
    // The 1200 and 1000 are repeated as literals in count, which finds a pixel at y * 1200 + x;
    // another size here needs the same change there.
    OverlayPixels() : FontCanvasTest(1200, 1000, 22) {}

    // Pixels of exactly this colour inside the rows y0..y1.
    int count(Uint32 colour, int y0 = 0, int y1 = 1000) const
    {
        // The target is read back once per call and then scanned. y1 is exclusive: 360, 420 covers
        // the rows 360 to 419. Blended edge pixels of a glyph differ from the text colour and are
        // not counted, so the tests ask for more than 0 or exactly 0, not for a certain number.
        const auto px = target->pixels();
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < 1200; ++x) {
                n += px[static_cast<std::size_t>(y * 1200 + x)] == colour ? 1 : 0;
            }
        }
        return n;
    }
};

TEST(GameOverPanel, ModelShowsTheFieldBeingTyped)
{
    NameEntry entry;
    entry.active = true;
    entry.playerName = "ANNA";
    entry.secondName = "BEN";
    FinishedGame ended;
    ended.score = 900;
    ended.lines = 8;
    ended.level = 2;

    // The two flags get opposite values, so that mixing them up would show: true has to arrive as
    // newHighscore, false as caretOn.
    GameOverPanelModel single = gameOverPanelModelOf(ended, entry, true, false);
    EXPECT_EQ(single.score, 900);
    EXPECT_EQ(single.lines, 8);
    EXPECT_EQ(single.level, 2);
    EXPECT_TRUE(single.newHighscore);
    EXPECT_TRUE(single.entryActive);
    EXPECT_FALSE(single.coop);
    EXPECT_FALSE(single.caretOn);
    EXPECT_EQ(single.name, "ANNA");
    entry.activeField = 1; // only co-op has a second field
    EXPECT_EQ(gameOverPanelModelOf(ended, entry, false, true).name, "ANNA");

    // The mode is read from the finished game, not from the entry. With two players activeField
    // picks the name: 0 gives "ANNA", 1 gives "BEN".
    ended.mode = NameEntryMode::CoopTwoPlayers;
    entry.activeField = 0;
    EXPECT_EQ(gameOverPanelModelOf(ended, entry, false, true).name, "ANNA");
    entry.activeField = 1;
    const GameOverPanelModel second = gameOverPanelModelOf(ended, entry, false, true);
    EXPECT_TRUE(second.coop);
    EXPECT_EQ(second.activeField, 1);
    EXPECT_EQ(second.name, "BEN");
}

TEST(GameOverPanel, CaretBlinksEveryHalfSecond)
{
    // The rows lie on both sides of the changes: 499 still belongs to the first, lit half second,
    // 500 to the dark one, and 1000 is lit again. 1750 / 500 is 3, an odd phase, so the caret is
    // off.
    const struct
    {
        unsigned long long ticks;
        bool on;
    } rows[] = {{0, true}, {499, true}, {500, false}, {999, false}, {1000, true}, {1750, false}};
    for (const auto& row : rows) {
        EXPECT_EQ(gameOverCaretOn(row.ticks), row.on) << row.ticks;
    }
}

// The caret follows the typed name at every window size: the gap between the name's ink and the
// caret's grows with the render scale and nothing else.
TEST(GameOverPanelCaret, SitsRightAfterTheNameAtEveryScale)
{
    // This test does not use the fixture, so it starts SDL and SDL_ttf itself; the font below can
    // be opened only after TTF_Init.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    struct Row
    {
        const char* name;
        int w;
        int h;
    };
    const Row rows[] = {
        {"canvas size", 1200, 1000},      {"1280 x 1024", 1280, 1024},   {"1536 x 1200", 1536, 1200},
        {"wide 1600 x 1000", 1600, 1000}, {"small 960 x 800", 960, 800},
    };
    // Negative until the first row has been measured; the gap found there is what the later rows
    // are compared with.
    float canvasGap = -1.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Font font;
        font.init(graphics_test::kDejaVuSans, 22);
        graphics_test::SoftwareTarget target(row.w, row.h);
        target.clear(0, 0, 0);
        const CanvasLayout l = computeCanvasLayout(row.w, row.h);
        // From here on the panel is drawn in canvas units, while the pixels read back are in
        // window units. Rows are therefore multiplied by l.scale below and the measured gap is
        // divided by it.
        SDL_RenderSetScale(target.get(), l.scale, l.scale);
        GameOverPanelModel model;
        model.entryActive = true;
        model.name = "pp";
        model.caretOn = true;
        drawGameOverPanel(target.get(), &font, l.originX, l.originY, model);
        const auto px = target.pixels();
        // Columns with white ink inside the input box (canvas rows 525..565).
        const int y0 = static_cast<int>((l.originY + 527.0f) * l.scale);
        const int y1 = static_cast<int>((l.originY + 563.0f) * l.scale);
        std::vector<bool> ink(static_cast<std::size_t>(row.w), false);
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < row.w; ++x) {
                const Uint32 p = px[static_cast<std::size_t>(y * row.w + x)];
                // A glyph's edge pixels are blended with the background; those at 180 or less
                // count as blank, which keeps neighbouring letters in separate runs.
                if ((p >> 24) > 180 && ((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) > 180) {
                    ink[static_cast<std::size_t>(x)] = true;
                }
            }
        }
        // The runs of inked columns: two letters, then the caret.
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < row.w; ++x) {
            // A run starts where the column to the left is blank. x == 0 is tested first because
            // there is no column -1 to look at.
            if (ink[static_cast<std::size_t>(x)] && (x == 0 || !ink[static_cast<std::size_t>(x - 1)])) {
                runs.emplace_back(x, x);
            }
            // runs cannot be empty here: the first inked column has just added its run above.
            if (ink[static_cast<std::size_t>(x)]) {
                runs.back().second = x;
            }
        }
        // Has to stop the test, since runs.size() - 2 would wrap around with fewer than two runs.
        ASSERT_GE(runs.size(), 2u);
        // From the last inked column of the name to the first of the caret, in canvas units. Ink
        // ending at 610 and a caret starting at 618 would give 8 / 1.6 = 5 at a scale of 1.6.
        const float gap = static_cast<float>(runs.back().first - runs[runs.size() - 2].second) / l.scale;
        if (canvasGap < 0) {
            canvasGap = gap;
        }
        // The tolerance of 3 units leaves room for rounding to whole pixels. The first row is
        // compared with itself here, so only the limit of 12 below can catch a gap that is equally
        // wrong at every size.
        EXPECT_NEAR(gap, canvasGap, 3.0f);
        EXPECT_LT(gap, 12.0f);
        // Closed in every round, since a font has to be closed before TTF_Quit. The target goes at
        // the end of the round too, ahead of SDL_Quit.
        font.close();
    }
    TTF_Quit();
    SDL_Quit();
}

TEST_F(OverlayPixels, TitleIsGoldForAHighScoreAndRedOtherwise)
{
    GameOverPanelModel model;
    model.score = 500;
    model.newHighscore = true;
    drawGameOverPanel(target->get(), &font, 0, 0, model);
    EXPECT_GT(count(rgba(255, 220, 0), 360, 420), 0);
    EXPECT_EQ(count(rgba(255, 60, 60), 360, 420), 0);
    EXPECT_EQ(target->pixel(350, 325), rgba(20, 25, 35)) << "panel box";
    EXPECT_EQ(target->pixel(348, 323), rgba(100, 120, 200)) << "3-unit border";

    target->clear(0, 0, 0);
    // The restart and menu hints have the same gold as a high score's title, so the colour alone
    // proves nothing: gold must be missing from the title's rows 360 to 419 and present in 580 to
    // 639.
    model.newHighscore = false;
    drawGameOverPanel(target->get(), &font, 0, 0, model);
    EXPECT_EQ(count(rgba(255, 220, 0), 360, 420), 0);
    EXPECT_GT(count(rgba(255, 60, 60), 360, 420), 0);
    EXPECT_GT(count(rgba(255, 220, 0), 580, 640), 0) << "the restart and menu hints";
}

// A result that could not be written says so under the statistics, in red, inside the panel;
// the title and the other texts stay.
TEST_F(OverlayPixels, AFailedSaveIsShownUnderTheStatistics)
{
    const Uint32 red = rgba(255, 60, 60);
    GameOverPanelModel model;
    model.score = 500;
    // A high score keeps the title gold, so it adds no red of its own to this picture.
    model.newHighscore = true;
    drawGameOverPanel(target->get(), &font, 0, 0, model);
    EXPECT_EQ(count(red, 530, 570), 0) << "nothing there after a good save";

    target->clear(0, 0, 0);
    model.saveFailed = true;
    drawGameOverPanel(target->get(), &font, 0, 0, model);
    EXPECT_GT(count(rgba(255, 220, 0), 360, 420), 0) << "the title stays";
    EXPECT_GT(count(rgba(255, 220, 0), 580, 640), 0) << "the restart and menu hints stay";
    EXPECT_GT(count(red, 530, 570), 0);
    // The limits 350 and 850 are equally far from the canvas middle at x 600. The assertion ends
    // the test at the first stray pixel instead of reporting each one.
    const auto px = target->pixels();
    for (int y = 530; y < 570; ++y) {
        for (int x = 0; x < 1200; ++x) {
            if (px[static_cast<std::size_t>(y * 1200 + x)] == red) {
                ASSERT_TRUE(x > 350 && x < 850) << "the line leaves the panel at x " << x;
            }
        }
    }

    // The flag has to travel from the name entry into the model: a fresh entry leaves it unset, a
    // failed one sets it.
    GameOverPanelModel fromEntry = gameOverPanelModelOf(FinishedGame{}, NameEntry{}, true, true);
    EXPECT_FALSE(fromEntry.saveFailed);
    NameEntry failed;
    failed.saveFailed = true;
    fromEntry = gameOverPanelModelOf(FinishedGame{}, failed, true, true);
    EXPECT_TRUE(fromEntry.saveFailed);
}

TEST_F(OverlayPixels, NameEntryDrawsTheInputBoxInsteadOfTheStatistics)
{
    GameOverPanelModel model;
    model.entryActive = true;
    model.name = "ACE";
    drawGameOverPanel(target->get(), &font, 0, 0, model);
    // Centred on x 600, a box 300 wide starts at 600 - 150 = 450. Five units further in, the
    // border is over and the fill begins.
    EXPECT_EQ(target->pixel(450, 540), rgba(255, 220, 0)) << "left edge of the 300-wide box";
    EXPECT_EQ(target->pixel(455, 540), rgba(0, 0, 0)) << "box filled black";
    EXPECT_EQ(count(rgba(255, 220, 0), 580, 640), 0) << "no restart hint while typing";

    target->clear(0, 0, 0);
    // Now the left edge is at 600 - 130 = 470, a column that lay inside the wider box.
    model.coop = true;
    drawGameOverPanel(target->get(), &font, 0, 0, model);
    EXPECT_EQ(target->pixel(470, 540), rgba(255, 220, 0)) << "co-op box is 260 wide";
}

TEST_F(OverlayPixels, CountdownShowsDigitsWhiteAndStartGold)
{
    Countdown countdown;
    // Label 0 is a digit and white, label 3 the start text and gold. The gold is counted over the
    // whole canvas for label 0, as none may appear anywhere.
    countdown.labelIndex = 0;
    drawCountdownOverlay(target->get(), &font, 1200, 1000, countdown, "", 0.0f, 380.0f);
    EXPECT_GT(count(rgba(255, 255, 255), 380, 600), 0);
    EXPECT_EQ(count(rgba(255, 230, 90)), 0);

    target->clear(0, 0, 0);
    countdown.labelIndex = 3;
    drawCountdownOverlay(target->get(), &font, 1200, 1000, countdown, "", 0.0f, 380.0f);
    EXPECT_GT(count(rgba(255, 230, 90), 380, 600), 0);
}

TEST_F(OverlayPixels, BriefingWaitsWithPressSpaceAndNoLabel)
{
    Countdown countdown;
    countdown.kind = CountdownKind::ChallengeBriefing;
    countdown.waitingForSpace = true;
    countdown.levelShown = 3;
    countdown.asteroidCountShown = 3;
    drawCountdownOverlay(target->get(), &font, 1200, 1000, countdown, "Mission text", 1.0f, 380.0f);
    // 32 % of the 1000 rows is row 320, inside the band searched here.
    EXPECT_GT(count(rgba(140, 210, 255), 300, 400), 0) << "LEVEL 3 at 32 % of the height";
    EXPECT_GT(count(rgba(255, 220, 40)), 0) << "PRESS SPACE";
    // Counted over the whole canvas, so the briefing text must not be pure white either, or it
    // would pass for a digit.
    EXPECT_EQ(count(rgba(255, 255, 255)), 0) << "no digit while waiting";

    target->clear(0, 0, 0);
    // Nothing else in the countdown changes, so this flag alone swaps the prompt for the label.
    countdown.waitingForSpace = false;
    drawCountdownOverlay(target->get(), &font, 1200, 1000, countdown, "Mission text", 1.0f, 380.0f);
    EXPECT_EQ(count(rgba(255, 220, 40)), 0);
    EXPECT_GT(count(rgba(255, 255, 255)), 0) << "the countdown runs after SPACE";
}

} // namespace
