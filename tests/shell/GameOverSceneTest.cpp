/*
 * Draws the scene behind the game-over panel and checks that it stands still once a game has
 * ended, after a co-op game as well as a single one. The fixture replaces the process-wide
 * ModelServices clock with its own variable, so a test can let a minute pass between two draws
 * without waiting. Movement is judged by comparing the texts recorded from the font, and
 * visibility under the panel by comparing pixels.
 */
#include "shell/GameOverScene.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "app/GameOverPanel.h"
#include "app/LoadingSequence.h"
#include "app/StateContext.h"
#include "game/CoopGame.h"
#include "game/Game.h"
#include "game/ModelServices.h"
#include "graphics/Font.h"
#include "graphics/GraphicsTestSupport.h"
#include "view/PlayViews.h"

namespace {

// The scene under the game-over panel, drawn at two moments a minute apart on a clock of the
// test's own, with every text recorded.
class GameOverSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        // Copied before the clock is replaced. TearDown has to put it back, because the new
        // functions refer to this fixture and would outlive it in the shared instance.
        saved = ModelServices::instance();
        ModelServices::instance().performanceCounter = [this] { return now; };
        // A frequency of 1000 makes one tick a millisecond, so the readings 5000 and 65000 lie one
        // minute apart.
        ModelServices::instance().performanceFrequency = [] { return std::uint64_t{1000}; };
        font.init(graphics_test::kDejaVuSans, 22);
        font.setDrawObserver([this](const std::string& text, const SDL_FRect&) { texts.push_back(text); });
        ctx.game = &game;
        ctx.coopGame = &coop;
        ctx.pixelFont = &font;
    }
    void TearDown() override
    {
        ModelServices::instance() = saved;
        font.close();
        TTF_Quit();
        SDL_Quit();
    }

    // Sets the clock before drawing and returns a copy of the texts, so that the result of an
    // earlier call survives the next one, which clears the list.
    std::vector<std::string> drawAt(std::uint64_t ms)
    {
        now = ms;
        texts.clear();
        graphics_test::SoftwareTarget target(1200, 1000);
        drawGameOverScene(target.get(), ctx, slots, views.single, views.coop, SDL_Rect{0, 0, 1200, 1000}, 1.0f);
        return texts;
    }

    static bool has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    ModelServices saved;
    std::uint64_t now = 1000;
    Font font;
    std::vector<std::string> texts;
    Game game;
    CoopGame coop{0};
    StateContext ctx;
    TextureSlots slots;
    PlayViews views;
};

TEST_F(GameOverSceneTest, AfterACoopGameTheEndedWellStandsStill)
{
    game.setMode(GameMode::Cooperate);
    game.reset(0); // the idle single board, whose clock runs from here
    coop.reset(0);
    coop.update(1500.0);
    // Set directly instead of playing the well full, so the end comes at a known moment.
    coop.gameOver = true;
    ASSERT_TRUE(endedGameWasCoop(ctx));

    const std::vector<std::string> first = drawAt(5000);
    const std::vector<std::string> later = drawAt(65000);
    // Two empty lists would be equal as well and prove nothing about the scene.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, later) << "nothing counts on behind the panel";
    EXPECT_FALSE(has(first, "HOLD")) << "the single board's boxes are not drawn";
}

TEST_F(GameOverSceneTest, TheEndedCoopWellShowsDimmedUnderThePanel)
{
    game.setMode(GameMode::Cooperate);
    coop.reset(0);
    coop.gameOver = true;
    graphics_test::SoftwareTarget target(1200, 1000);
    // Starts from black, so whatever is lit afterwards comes from the scene.
    target.clear(0, 0, 0);
    drawGameOverScene(target.get(), ctx, slots, views.single, views.coop, SDL_Rect{0, 0, 1200, 1000}, 1.0f);
    const std::vector<Uint32> before = target.pixels();
    drawGameOverPanel(target.get(), nullptr, 0.0f, 0.0f, GameOverPanelModel{});
    const std::vector<Uint32> after = target.pixels();
    // Outside the panel (350-850 x 325-675) the well stays visible through the dimming layer.
    std::size_t lit = 0;
    // Turns the index into a position row by row: 390350 is x 350, y 325, the panel's top left
    // corner. The box left out is 10 pixels wider than the panel on each side.
    for (std::size_t i = 0; i < after.size(); ++i) {
        const int x = static_cast<int>(i % 1200);
        const int y = static_cast<int>(i / 1200);
        const bool panel = x >= 340 && x < 860 && y >= 315 && y < 685;
        // The mask drops the lowest byte of the pixel. A pixel counts if something is left both
        // before and after the panel was drawn, so a layer that blacks out the well would bring
        // the count to zero.
        lit += !panel && (before[i] & 0xFFFFFF00u) != 0 && (after[i] & 0xFFFFFF00u) != 0 ? 1 : 0;
    }
    EXPECT_GT(lit, 1000u) << "the co-op well shows through the dimming";
}

TEST_F(GameOverSceneTest, AfterASingleGameItsBoardStandsStill)
{
    game.setMode(GameMode::Classic);
    game.reset(0);
    // Pieces dropped without being moved pile up until the board is full, which ends the game by
    // its own rules.
    while (!game.isGameOver()) {
        game.hardDrop();
    }
    EXPECT_FALSE(endedGameWasCoop(ctx));
    const std::vector<std::string> first = drawAt(5000);
    EXPECT_EQ(first, drawAt(65000));
    // The counterpart of the co-op test: the box missing there must be present here, which also
    // shows that the compared lists were not empty.
    EXPECT_TRUE(has(first, "HOLD"));
}

} // namespace
