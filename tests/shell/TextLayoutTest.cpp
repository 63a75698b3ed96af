// Every screen and panel drawn with the game's own fonts into windows of three shapes, every text
// recorded with its rectangle in window pixels: a text must stay inside the canvas and inside its
// panel, and must not overlap another text.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "app/CanvasLayout.h"
#include "app/CountdownOverlay.h"
#include "app/GameOverPanel.h"
#include "app/LoadingSequence.h"
#include "app/StateContext.h"
#include "app/StateFade.h"
#include "app/StateManager.h"
#include "data/HighscoreList.h"
#include "game/CoopGame.h"
#include "game/Game.h"
#include "graphics/Font.h"
#include "graphics/SoftwareTarget.h"
#include "shell/GameOverScene.h"
#include "states/HelpOverlay.h"
#include "states/LevelGrid.h"
#include "states/LevelSelectorState.h"
#include "states/MenuButtonGrid.h"
#include "states/MenuState.h"
#include "states/MenuStateFixture.h"
#include "states/OptionsState.h"
#include "states/PlayingState.h"
#include "states/ProfileState.h"
#include "support/SdlEvents.h"
#include "support/TempWorkDir.h"
#include "view/BoardLayout.h"
#include "view/ExitDialogLayout.h"
#include "view/LineClearEffect.h"
#include "view/MissionLogText.h"
#include "view/PauseOverlay.h"
#include "view/PlayViews.h"

namespace {

struct Drawn
{
    std::string text;
    SDL_FRect rect; // window pixels
};

struct Shape
{
    int w;
    int h;
    std::string name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

// The native canvas, a 16:9 full screen and a tall window.
const Shape kShapes[] = {{1200, 1000}, {1920, 1080}, {1080, 1920}};

// The least gap between two texts side by side, in canvas units.
constexpr float kTextGap = 6.0f;

// Half a pixel of rounding either way, and the viewport read back in whole canvas units.
float slackFor(float scale)
{
    return std::max(1.5f, scale + 0.5f);
}

bool inside(const SDL_FRect& inner, const SDL_FRect& outer, float slack)
{
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

// A text drawn twice a few pixels apart is one text with its shadow.
bool shadowPair(const Drawn& a, const Drawn& b, float scale)
{
    const float near = 3.0f * std::max(scale, 1.0f) + 1.0f;
    return a.text == b.text && std::fabs(a.rect.x - b.rect.x) <= near && std::fabs(a.rect.y - b.rect.y) <= near;
}

std::size_t glyphCount(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string describe(const Drawn& d)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "\"%s\" at (%.0f, %.0f) %.0f x %.0f", d.text.c_str(), d.rect.x, d.rect.y,
                  d.rect.w, d.rect.h);
    return buffer;
}

// A canvas rectangle (canvas units from the canvas's own corner) in window pixels.
SDL_FRect toWindow(const SDL_FRect& canvasRect, const CanvasLayout& c)
{
    return SDL_FRect{(c.originX + canvasRect.x) * c.scale, (c.originY + canvasRect.y) * c.scale, canvasRect.w * c.scale,
                     canvasRect.h * c.scale};
}

// What a screen's frame must keep to: its panels (each text inside one of them; none given: the
// canvas only) in window pixels.
struct Expectation
{
    std::vector<SDL_FRect> panels;
};

class TextLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        ASSERT_TRUE(pixelFont.init(std::string(NEBULOCK_FONT_DIR) + "/Orbitron.ttf", 22));
        ASSERT_TRUE(font.init(std::string(NEBULOCK_FONT_DIR) + "/Exo2.ttf", 20));
        ASSERT_NE(pixelFont.getFont(22), nullptr) << "the game's fonts are in assets/fonts";
        const auto record = [this](const std::string& text, const SDL_FRect& rect) {
            if (recording) {
                recordVisible(text, rect);
            }
        };
        pixelFont.setDrawObserver(record);
        font.setDrawObserver(record);
        ctx.font = &font;
        ctx.pixelFont = &pixelFont;
        ctx.game = &game;
        ctx.coopGame = &coop;
        ctx.stateManager = &manager;
        ctx.startLevel = &startLevel;
        ctx.showExitPopup = &exitPopup;
        ctx.exitPopupSelection = &exitSelection;
        ctx.countdownActive = &countdownActive;
        ctx.countdownPending = &countdownPending;
        ctx.challengeClearActive = &clearActive;
        ctx.missionText = &missionText;
        ctx.missionAlpha = &missionAlpha;
        ctx.lineClearEffect = &lineClear;
        ctx.hoveredButton = &hovered;
        ctx.showSettingsPopup = &settingsPopup;
        ctx.skipLevelUpSound = &skipLevelUp;
        ctx.highScores = &scores;
        ctx.startPlayTransition = [] {};
        ctx.requestQuit = [] {};
        game.reset(0);
        coop.reset(0);
        scores.entries.clear();
    }
    void TearDown() override
    {
        pixelFont.close();
        font.close();
        TTF_Quit();
        SDL_Quit();
    }

    using Draw = std::function<void(SDL_Renderer*, float scale, const SDL_Rect& viewport)>;
    using Expect = std::function<Expectation(const CanvasLayout&, const Shape&)>;

    // Draws the frame as the draw pass does (the content under the canvas scale, then whatever
    // `draw` sets itself) at every shape and checks the recorded texts.
    // clipped: the draw pass clips the screen to the canvas, so a text wholly outside it is not
    // seen (one cut by the canvas's edge still fails).
    void checkAtEveryShape(const Draw& draw, const Expect& expect, std::size_t minimumTexts = 1, bool clipped = false)
    {
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(shape.name());
            graphics_test::SoftwareTarget target(shape.w, shape.h);
            ASSERT_NE(target.get(), nullptr);
            const SDL_Rect viewport{0, 0, shape.w, shape.h};
            const CanvasLayout canvas = computeCanvasLayout(shape.w, shape.h);
            drawn.clear();
            recording = true;
            current = target.get();
            SDL_RenderSetScale(target.get(), 1.0f, 1.0f);
            SDL_RenderSetViewport(target.get(), &viewport);
            SDL_RenderSetScale(target.get(), canvas.scale, canvas.scale);
            draw(target.get(), canvas.scale, viewport);
            recording = false;
            current = nullptr;
            if (clipped) {
                const SDL_Rect c = canvasPixelRect(shape.w, shape.h);
                drawn.erase(std::remove_if(drawn.begin(), drawn.end(),
                                           [&c](const Drawn& d) {
                                               return d.rect.y + d.rect.h <= static_cast<float>(c.y) ||
                                                      d.rect.y >= static_cast<float>(c.y + c.h) ||
                                                      d.rect.x + d.rect.w <= static_cast<float>(c.x) ||
                                                      d.rect.x >= static_cast<float>(c.x + c.w);
                                           }),
                            drawn.end());
            }
            ASSERT_GE(drawn.size(), minimumTexts) << "the screen drew its texts";
            checkTexts(drawn, canvas, shape, expect(canvas, shape));
        }
    }

    static void checkTexts(const std::vector<Drawn>& texts, const CanvasLayout& canvas, const Shape& shape,
                           const Expectation& e)
    {
        const float slack = slackFor(canvas.scale);
        const SDL_Rect c = canvasPixelRect(shape.w, shape.h);
        const SDL_FRect canvasRect{static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.w),
                                   static_cast<float>(c.h)};
        for (const Drawn& d : texts) {
            EXPECT_TRUE(inside(d.rect, canvasRect, slack)) << describe(d) << " leaves the canvas";
            if (!e.panels.empty()) {
                const bool inPanel = std::any_of(e.panels.begin(), e.panels.end(),
                                                 [&](const SDL_FRect& p) { return inside(d.rect, p, slack); });
                EXPECT_TRUE(inPanel) << describe(d) << " leaves its panel";
            }
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const Drawn& a = texts[i];
                const Drawn& b = texts[j];
                if (shadowPair(a, b, canvas.scale)) {
                    continue;
                }
                const float ox = std::min(a.rect.x + a.rect.w, b.rect.x + b.rect.w) - std::max(a.rect.x, b.rect.x);
                const float oy = std::min(a.rect.y + a.rect.h, b.rect.y + b.rect.h) - std::max(a.rect.y, b.rect.y);
                EXPECT_FALSE(ox > slack && oy > slack) << describe(a) << " overlaps " << describe(b);
                // Side by side on one line, two texts keep a gap that reads as one (6 units); a word
                // drawn letter by letter is spaced by its own rule.
                const bool letters = glyphCount(a.text) == 1 && glyphCount(b.text) == 1;
                EXPECT_FALSE(!letters && oy > slack && ox > -kTextGap * canvas.scale && ox <= slack)
                    << describe(a) << " touches " << describe(b);
            }
        }
    }

    static Expectation canvasOnly(const CanvasLayout&, const Shape&) { return {}; }

    // The widest of the hundred mission texts at the mission log's scale.
    std::string widestMission()
    {
        std::string widest;
        int widestW = 0;
        for (int level = 1; level <= 100; ++level) {
            const std::string text = missionLogForLevel(level);
            int w = 0;
            pixelFont.measureText(text, 1.0f, &w, nullptr);
            if (w > widestW) {
                widestW = w;
                widest = text;
            }
        }
        return widest;
    }

    void fillScores(int rows, bool widestNames = false)
    {
        for (int i = 0; i < rows; ++i) {
            HighscoreEntry e;
            e.score = 250000 - i * 997;
            e.lines = 300 - i;
            e.level = 29 - i % 20;
            e.timeSec = 3599.0 - i * 61.0;
            e.name = widestNames ? "WWWWWWWWWWWW" : i % 2 ? "NOVA" : "Player " + std::to_string(i + 1);
            e.gameType = "classic";
            scores.entries.push_back(e);
        }
    }

    Font pixelFont;
    Font font;
    bool recording = false;
    SDL_Renderer* current = nullptr; // the target being drawn by checkAtEveryShape

    // A text under a clip rectangle of the screen's own (a scrolling view) counts as the part of it
    // that shows, and not at all when none does. The canvas clip of the draw pass is left to
    // checkAtEveryShape's `clipped`, so that a text cut by the canvas's edge still fails.
    void recordVisible(const std::string& text, SDL_FRect rect)
    {
        if (current && SDL_RenderIsClipEnabled(current)) {
            SDL_Rect clip{};
            SDL_Rect view{};
            float sx = 1.0f;
            float sy = 1.0f;
            SDL_RenderGetClipRect(current, &clip);
            SDL_RenderGetViewport(current, &view);
            SDL_RenderGetScale(current, &sx, &sy);
            const SDL_FRect shown{static_cast<float>(view.x + clip.x) * sx, static_cast<float>(view.y + clip.y) * sy,
                                  static_cast<float>(clip.w) * sx, static_cast<float>(clip.h) * sy};
            int outW = 0;
            int outH = 0;
            SDL_GetRendererOutputSize(current, &outW, &outH);
            const SDL_Rect c = canvasPixelRect(outW, outH);
            const bool canvasClip = std::abs(shown.x - static_cast<float>(c.x)) <= 1.0f &&
                                    std::abs(shown.y - static_cast<float>(c.y)) <= 1.0f &&
                                    std::abs(shown.w - static_cast<float>(c.w)) <= 1.0f &&
                                    std::abs(shown.h - static_cast<float>(c.h)) <= 1.0f;
            if (!canvasClip) {
                SDL_FRect visible{};
                if (!SDL_IntersectFRect(&rect, &shown, &visible)) {
                    return;
                }
                rect = visible;
            }
        }
        drawn.push_back({text, rect});
    }
    std::vector<Drawn> drawn;

    TempWorkDir workDir; // the score table's file and anything a screen saves
    StateManager manager{AppState::Menu};
    Game game{0};
    CoopGame coop{0};
    LineClearEffect lineClear;
    HighscoreList scores{"layout_scores.txt"};
    StateContext ctx;
    int startLevel = 0;
    bool exitPopup = false;
    int exitSelection = 1;
    bool countdownActive = false;
    bool countdownPending = false;
    bool clearActive = false;
    std::string missionText;
    float missionAlpha = 0.0f;
    int hovered = -1;
    bool settingsPopup = false;
    bool skipLevelUp = false;
};

TEST_F(TextLayoutTest, OptionsScreen)
{
    OptionsState screen(&ctx);
    screen.onEnter();
    for (int selected : {0, OptionsState::kProfileRow}) {
        SCOPED_TRACE(selected);
        screen.selectedRow = selected;
        checkAtEveryShape([&](SDL_Renderer* r, float s, const SDL_Rect& v) { screen.render(r, s, v); },
                          [](const CanvasLayout& c, const Shape&) {
                              return Expectation{{toWindow(OptionsState::layout(0.0f, 0.0f).panel, c)}};
                          },
                          7);
    }
    screen.onExit();
}

TEST_F(TextLayoutTest, ProfileScreen)
{
    ProfileState screen(&ctx);
    screen.onEnter();
    screen.nameBuffer = "WWWWWWWWWWWW";
    screen.tokenBuffer = std::string(60, 'x');
    checkAtEveryShape([&](SDL_Renderer* r, float s, const SDL_Rect& v) { screen.render(r, s, v); },
                      [](const CanvasLayout& c, const Shape&) {
                          return Expectation{{toWindow(SDL_FRect{240.0f, 340.0f, 720.0f, 320.0f}, c)}};
                      },
                      5);
    screen.onExit();
}

TEST_F(TextLayoutTest, LevelSelector)
{
    LevelSelectorState screen(&ctx);
    screen.onEnter();
    checkAtEveryShape([&](SDL_Renderer* r, float s, const SDL_Rect& v) { screen.render(r, s, v); },
                      [](const CanvasLayout& c, const Shape&) {
                          // The closing hint is a caption in the band under the panel.
                          const SDL_FRect panel = LevelGridLayout{}.panel();
                          const SDL_FRect caption{0.0f, panel.y + panel.h, 1200.0f, 100.0f};
                          return Expectation{{toWindow(panel, c), toWindow(caption, c)}};
                      },
                      4);
}

TEST_F(TextLayoutTest, HelpOverlay)
{
    checkAtEveryShape(
        [&](SDL_Renderer* r, float, const SDL_Rect& v) {
            SDL_RenderSetScale(r, 1.0f, 1.0f);
            drawHelpOverlayOnCanvas(r, &pixelFont, true, v.w, v.h);
        },
        [this](const CanvasLayout& c, const Shape&) {
            return Expectation{{toWindow(helpOverlayLayout(pixelFont, 1200.0f, 1000.0f, 0.0f, 0.0f).panel, c)}};
        },
        10);
}

// The play screen through the Playing screen's own render.
class TextLayoutPlayTest : public TextLayoutTest
{
protected:
    void SetUp() override
    {
        TextLayoutTest::SetUp();
        manager.setState(AppState::Playing);
        game.score = 987654;
        game.lines = 199;
        game.level = 19;
    }
    void renderPlay(SDL_Renderer* r, float s, const SDL_Rect& v) { screen.render(r, s, v); }
    PlayingState screen{&ctx};
};

TEST_F(TextLayoutPlayTest, ClassicPlay)
{
    game.setMode(GameMode::Classic);
    checkAtEveryShape([&](SDL_Renderer* r, float s, const SDL_Rect& v) { renderPlay(r, s, v); }, canvasOnly, 8);
}

TEST_F(TextLayoutPlayTest, ChallengePlayWithTheWidestMissionLine)
{
    game.setMode(GameMode::Challenge);
    game.startChallenge(100);
    missionText = widestMission();
    missionAlpha = 1.0f;
    checkAtEveryShape(
        [&](SDL_Renderer* r, float s, const SDL_Rect& v) { renderPlay(r, s, v); },
        [this](const CanvasLayout& c, const Shape& shape) {
            // The mission lines keep to the well; the rest to the canvas.
            const BoardLayout b =
                computeBoardLayout(1200.0f, 1000.0f, c.scale, static_cast<float>(shape.w), static_cast<float>(shape.h));
            const SDL_FRect well{b.boardX * c.scale, b.boardY * c.scale, b.boardW * c.scale, b.boardH * c.scale};
            for (const Drawn& d : drawn) {
                if (missionText.find(d.text) != std::string::npos) {
                    EXPECT_TRUE(inside(d.rect, well, slackFor(c.scale))) << describe(d) << " leaves the well";
                }
            }
            return Expectation{};
        },
        8);
}

TEST_F(TextLayoutPlayTest, ChallengeBriefingWithTheWidestMissionLine)
{
    game.setMode(GameMode::Challenge);
    game.startChallenge(100);
    game.setPaused(true);
    countdownActive = true;
    Countdown countdown;
    countdown.kind = CountdownKind::ChallengeBriefing;
    countdown.levelShown = 100;
    countdown.asteroidCountShown = 100;
    const std::string mission = widestMission();
    for (const bool waiting : {true, false}) {
        SCOPED_TRACE(waiting ? "waiting for SPACE" : "counting down");
        countdown.waitingForSpace = waiting;
        countdown.labelIndex = 3; // START, the widest label
        checkAtEveryShape(
            [&](SDL_Renderer* r, float s, const SDL_Rect& v) {
                renderPlay(r, s, v);
                const BoardLayout b = computeBoardLayout(1200.0f, 1000.0f, 1.0f, 1200.0f, 1000.0f);
                drawCountdownOverlay(r, &pixelFont, v.w, v.h, countdown, mission, 1.0f, b.boardW);
            },
            canvasOnly, 10);
    }
}

TEST_F(TextLayoutPlayTest, CoopPlay)
{
    game.setMode(GameMode::Cooperate);
    coop.reset(0);
    checkAtEveryShape([&](SDL_Renderer* r, float s, const SDL_Rect& v) { renderPlay(r, s, v); }, canvasOnly, 6);
}

TEST_F(TextLayoutPlayTest, QuitDialogOverPlay)
{
    for (const Shape& shape : {Shape{1200, 1000}, Shape{1920, 1080}, Shape{1080, 1920}, Shape{800, 600}}) {
        SCOPED_TRACE(shape.name());
        const CanvasLayout canvas = computeCanvasLayout(shape.w, shape.h);
        graphics_test::SoftwareTarget target(shape.w, shape.h);
        drawn.clear();
        recording = true;
        GameRenderer::renderExitConfirm(target.get(), &pixelFont, static_cast<float>(shape.w),
                                        static_cast<float>(shape.h), canvas.scale, 1);
        recording = false;
        ASSERT_GE(drawn.size(), 5u);
        const ExitDialogLayout l =
            computeExitDialogLayout(static_cast<float>(shape.w), static_cast<float>(shape.h), canvas.scale);
        const SDL_FRect panel{l.x, l.y, l.w, l.h};
        EXPECT_TRUE(inside(panel, SDL_FRect{0.0f, 0.0f, static_cast<float>(shape.w), static_cast<float>(shape.h)}, 0))
            << "the dialog fits the window";
        // The dialog is drawn in window pixels and may be larger than the canvas: only its panel.
        for (const Drawn& d : drawn) {
            EXPECT_TRUE(inside(d.rect, panel, 1.5f)) << describe(d) << " leaves the dialog";
        }
    }
}

TEST_F(TextLayoutTest, GameOverPanels)
{
    struct Row
    {
        const char* name;
        bool coop;
        bool entry;
        int field;
        std::string name_;
    };
    const Row rows[] = {
        {"single, entering", false, true, 0, "WWWWWWWWWWWW"},
        {"single, entered", false, false, 0, ""},
        {"co-op, second name", true, true, 1, "WWWWWWWWWWWW"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.setMode(row.coop ? GameMode::Cooperate : GameMode::Classic);
        GameOverPanelModel model;
        model.score = 9999999;
        model.lines = 999;
        model.level = 99;
        model.newHighscore = true;
        model.entryActive = row.entry;
        model.coop = row.coop;
        model.activeField = row.field;
        model.name = row.name_;
        TextureSlots slots;
        PlayViews views;
        checkAtEveryShape(
            [&](SDL_Renderer* r, float s, const SDL_Rect& v) {
                // The scene lies dimmed under the panel: only the panel's texts count.
                recording = false;
                drawGameOverScene(r, ctx, slots, views.single, views.coop, v, s);
                recording = true;
                const CanvasLayout c = computeCanvasLayout(v.w, v.h);
                drawGameOverPanel(r, &pixelFont, c.originX, c.originY, model);
            },
            [](const CanvasLayout& c, const Shape&) {
                return Expectation{{toWindow(SDL_FRect{350.0f, 325.0f, 500.0f, 350.0f}, c)}};
            },
            3);
    }
}

// The main menu: the score table, every panel and the CO-OP steps, drawn as the draw pass draws
// them (the content, then the button row), after the slides have settled.
class TextLayoutMenuTest : public TextLayoutTest
{
protected:
    void SetUp() override
    {
        TextLayoutTest::SetUp();
        fillScores(30);
        menu = std::make_unique<MenuState>(&ctx);
        menu->onEnter();
    }
    void TearDown() override
    {
        menu->releaseTextures();
        menu.reset();
        TextLayoutTest::TearDown();
    }

    void press(SDL_Scancode key)
    {
        menu->handleEvent(keyDown(key));
        menu->update(16.0);
    }
    void activate(MenuAction action)
    {
        fields(*menu).selectedButton = static_cast<int>(action);
        press(SDL_SCANCODE_RETURN);
    }
    void settle(double ms = 1500.0)
    {
        for (double t = 0.0; t < ms; t += 16.0) {
            menu->update(16.0);
        }
    }
    // panelOpen: the panels are the 520-wide column from canvas x 340 above the buttons, so a text
    // that starts in it must end in it.
    void checkMenu(bool panelOpen = true)
    {
        checkAtEveryShape(
            [&](SDL_Renderer* r, float s, const SDL_Rect& v) {
                menu->drawOwnButtonBar = false;
                menu->render(r, s, v);
                menu->renderMainButtons(r, s, v);
            },
            [&](const CanvasLayout& c, const Shape&) {
                if (panelOpen) {
                    const SDL_FRect column = toWindow(SDL_FRect{340.0f, 0.0f, 520.0f, kButtonsTop}, c);
                    for (const Drawn& d : drawn) {
                        const bool startsInColumn = d.rect.x >= column.x - 1.0f && d.rect.x < column.x + column.w &&
                                                    d.rect.y < column.y + column.h;
                        EXPECT_FALSE(startsInColumn && d.rect.x + d.rect.w > column.x + column.w + slackFor(c.scale))
                            << describe(d) << " runs past the panel's right edge";
                    }
                }
                return Expectation{};
            },
            5, true);
    }
    static constexpr float kButtonsTop = 870.0f; // canvas y of the button rows' texts

    std::unique_ptr<MenuState> menu;
};

// The menu's panels keep their geometry to themselves, so these check the canvas and overlaps only.

// Rows past the tenth would run through the buttons and off the canvas.
TEST_F(TextLayoutMenuTest, ScoreTableWithThirtyRows)
{
    settle();
    checkMenu(false);
}

// With a panel open the score table must not show its tail at the top, under the sign-in line.
TEST_F(TextLayoutMenuTest, OptionsPanel)
{
    activate(MenuAction::OPTIONS);
    settle();
    checkMenu();
}

// As above.
TEST_F(TextLayoutMenuTest, ProfilePanel)
{
    activate(MenuAction::PROFILE);
    settle();
    checkMenu();
}

// As above.
TEST_F(TextLayoutMenuTest, LevelPanel)
{
    activate(MenuAction::LEVEL);
    settle();
    checkMenu();
}

// Every tab: no score-table tail over the title; the key lines (the COOPERATE tab's second player,
// "Toggle rotation direction used by UP") and the tab row stay inside the panel.
TEST_F(TextLayoutMenuTest, HelpPanelTabs)
{
    activate(MenuAction::HELP);
    settle();
    for (int tab = 0; tab < 5; ++tab) {
        SCOPED_TRACE(tab);
        checkMenu();
        press(SDL_SCANCODE_RIGHT);
        settle(300.0);
    }
}

// As above.
TEST_F(TextLayoutMenuTest, AboutPanel)
{
    activate(MenuAction::ABOUT);
    settle();
    checkMenu();
}

// EXIT's scrolling text stays under its title and inside the panel at every scroll step.
TEST_F(TextLayoutMenuTest, ExitPanelMidScroll)
{
    press(SDL_SCANCODE_ESCAPE);
    settle();
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE("scrolled " + std::to_string(step) + " times");
        checkMenu();
        press(SDL_SCANCODE_DOWN);
    }
}

// The CO-OP panel's steps. (Its info picture's text is part of the picture, out of this test's
// reach; the asset tree's test keeps it clear of the cards.)
TEST_F(TextLayoutMenuTest, CoopPanelSteps)
{
    activate(MenuAction::COOPERATE);
    settle();
    SCOPED_TRACE("cards");
    checkMenu(false);         // the CO-OP panel is wider than the others
    press(SDL_SCANCODE_LEFT); // the NET card
    press(SDL_SCANCODE_RETURN);
    SCOPED_TRACE("host or join");
    checkMenu(false);
    press(SDL_SCANCODE_RETURN);
    SCOPED_TRACE("typing the address");
    checkMenu(false);
}

} // namespace
