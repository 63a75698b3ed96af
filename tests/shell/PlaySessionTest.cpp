/*
 * Drives a PlaySession one step at a time and checks what it does to real game models, the play
 * records and the state machine. The fixture wires the session through PlayLinks: keyboard, clock,
 * publishing and state switches are lambdas over fixture members, so a test sets keys or nowMs and
 * then reads switches, publishes or the records. Game time goes in as the milliseconds passed to
 * stepModels. Held keys take a separate applyHeldKeys call ahead of that step, and typed text goes
 * through handleGameOverEvent.
 */
#include "shell/PlaySession.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ChallengeProgression.h"
#include "app/GameOverFlow.h"
#include "app/GameOverPanel.h"
#include "app/MissionLog.h"
#include "app/NameEntry.h"
#include "app/SoundSink.h"
#include "app/StateContext.h"
#include "app/StateFade.h"
#include "app/StateManager.h"
#include "data/HighscoreList.h"
#include "game/CoopGame.h"
#include "game/Game.h"
#include "net/NetSession.h"
#include "net/NetTestSupport.h"
#include "shell/PlayRecords.h"
#include "view/PlayEffects.h"
#include "view/SingleBoardView.h"

namespace {

class SilentSink final : public SoundSink
{
public:
    bool canPlay() const override { return false; }
    void play(const std::string&, float) override {}
};

// A session over real models and shell records; the shell's switches go to a real state machine.
class PlaySessionTest : public ::testing::Test
{
protected:
    PlaySessionTest()
    {
        context.stateManager = &manager;
        context.game = &game;
        context.coopGame = &coop;
        context.skipLevelUpSound = &skipLevelUp;
        records.shareWith(context);
        PlayLinks links;
        links.context = &context;
        links.records = &records;
        links.sounds = &sink;
        links.singleBoardView = &view;
        links.keyboardState = [this] { return keys.data(); };
        links.nowMs = [this] { return nowMs; };
        links.publishHighscores = [this] { ++publishes; };
        // Records the request and also carries it out, so the manager's state agrees with what the
        // session asked for when a test makes its next call.
        links.switchState = [this](AppState state) {
            switches.push_back(state);
            manager.setState(state);
        };
        links.shellState = [] { return AppState::Menu; };
        session = std::make_unique<PlaySession>(std::move(links));
    }

    StateManager manager{AppState::Menu};
    StateContext context;
    Game game{0};
    CoopGame coop{0};
    PlayRecords records;
    NameEntry& nameEntry = records.nameEntry;
    StateFade& fade = records.stateFade;
    SilentSink sink;
    PlayEffects effects;
    SingleBoardView view{effects};
    bool skipLevelUp = false;
    std::array<std::uint8_t, SDL_NUM_SCANCODES> keys{};
    int publishes = 0;
    // A clock that stands still until a test moves it, so time limits are met to the millisecond.
    std::uint64_t nowMs = 10'000;
    std::vector<AppState> switches;
    // Declared last so that it is destroyed first, while the models, records and lambda targets
    // its links refer to still exist.
    std::unique_ptr<PlaySession> session;
};

} // namespace

TEST_F(PlaySessionTest, AGameWithoutPointsEndsStraightInGameOver)
{
    manager.setState(AppState::Playing);
    game.gameOver = true;
    EXPECT_TRUE(session->stepModels(AppState::Playing, 16.0));
    EXPECT_EQ(switches, std::vector<AppState>{AppState::GameOver});
    EXPECT_FALSE(nameEntry.active);
    EXPECT_EQ(publishes, 1); // the table is waited for before the score goes in
}

TEST_F(PlaySessionTest, OutsidePlayingTheModelsStandStill)
{
    // A finished game makes stepModels switch to GameOver in Playing, so an empty list shows that
    // the Menu state held it back.
    game.gameOver = true;
    EXPECT_TRUE(session->stepModels(AppState::Menu, 16.0));
    EXPECT_TRUE(switches.empty());
}

TEST_F(PlaySessionTest, StateRequestsFadeAndPlayFromTheMenuWaitsForTheCountdown)
{
    session->requestStateChange(AppState::Options);
    EXPECT_EQ(fade.phase, FadePhase::FadingOut);
    EXPECT_EQ(fade.target, AppState::Options);
    EXPECT_FALSE(fade.countdownPending);
    EXPECT_TRUE(switches.empty());

    fade = StateFade{};
    session->beginPlayTransition();
    EXPECT_EQ(fade.phase, FadePhase::FadingOut);
    EXPECT_EQ(fade.target, AppState::Playing);
    EXPECT_TRUE(fade.countdownPending);

    // Away from the menu the switch is at once.
    fade = StateFade{};
    // The shellState link still answers Menu here, so the direct switch shows that the manager's
    // state decides.
    manager.setState(AppState::GameOver);
    session->beginPlayTransition();
    EXPECT_EQ(switches.back(), AppState::Playing);
    EXPECT_EQ(fade.phase, FadePhase::Idle);
}

TEST_F(PlaySessionTest, TheSinglePlayerGameFallsUnlessPaused)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        manager.setState(AppState::Playing);
        game.reset(0);
        game.setPaused(paused);
        const int top = game.current.y;
        // One whole gravity interval is worth one row: the running piece goes from top to top + 1,
        // the paused one stays.
        EXPECT_TRUE(session->stepModels(AppState::Playing, game.gravityMs));
        EXPECT_EQ(game.current.y, paused ? top : top + 1);
        EXPECT_TRUE(switches.empty());
    }
}

TEST_F(PlaySessionTest, ANetworkGameOverClosesTheSession)
{
    auto host = std::make_unique<NetSession>();
    NetSession joiner;
    ASSERT_TRUE(nettest::connectPair(*host, joiner));
    host->setLingerMs(0); // nothing services the peer while the host closes
    manager.setState(AppState::Playing);
    game.setMode(GameMode::Cooperate);
    context.netCoopActive = 1;
    context.netIsHost = 1;
    // The context owns the host from here and the local pointer is null, so settings such as the
    // linger time have to be made before this move.
    context.netSession = std::move(host);
    coop.gameOver = true; // reached in the last tick
    EXPECT_TRUE(session->stepModels(AppState::Playing, 16.0));
    EXPECT_EQ(switches, std::vector<AppState>{AppState::GameOver});
    EXPECT_EQ(context.netSession, nullptr);
    EXPECT_EQ(context.netCoopActive, 0);
    EXPECT_TRUE(nettest::pollUntil({&joiner}, [&joiner] { return joiner.getState() != NetState::Connected; }))
        << "the peer sees the session end";
}

// The single board stands still while its view's spawn transition runs, and only then: neither
// gravity nor the held keys move the piece.
TEST_F(PlaySessionTest, TheViewsSpawnTransitionHoldsTheSingleBoard)
{
    manager.setState(AppState::Playing);
    game.current = Piece{PieceKind::T, 0, 3, 0};
    // With nothing carried over from earlier steps, gravityMs + 1 completes one interval, which is
    // worth one row.
    game.fallAccumulatorMs = 0;
    keys[SDL_SCANCODE_LEFT] = 1;
    view.spawnTransition().spawnTransitionActive = true;
    session->applyHeldKeys(AppState::Playing, game.gravityMs + 1);
    EXPECT_TRUE(session->stepModels(AppState::Playing, game.gravityMs + 1));
    EXPECT_EQ(game.current, (Piece{PieceKind::T, 0, 3, 0}));

    view.spawnTransition().spawnTransitionActive = false;
    // The same held key and elapsed time now count: the piece moves left from column 3 to 2 and
    // falls from row 0 to 1.
    session->applyHeldKeys(AppState::Playing, game.gravityMs + 1);
    EXPECT_TRUE(session->stepModels(AppState::Playing, game.gravityMs + 1));
    EXPECT_EQ(game.current.x, 2);
    EXPECT_EQ(game.current.y, 1);
}

// A quit while the name is being typed enters the finished game into the real table with the name
// so far, once; a table that cannot be written shows on the panel.
TEST_F(PlaySessionTest, AQuitDuringNameEntryEntersTheResult)
{
    struct Case
    {
        const char* name;
        std::string file;
        bool saves;
    };
    const std::string folder = "play-session-scores";
    std::filesystem::create_directory(folder);
    // The second path's parent folder is never created, so writing the scores there fails while
    // the result can still be kept in memory.
    const std::vector<Case> cases = {
        {"the file is written", folder + "/highscores.txt", true},
        {"the folder is gone", folder + "/gone/highscores.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HighscoreList scores(c.file);
        context.highScores = &scores;
        nameEntry = NameEntry{};
        manager.setState(AppState::Playing);
        game.reset(0);
        // A score above zero opens the name entry; with no points stepModels would go straight to
        // GameOver.
        game.score = 4321;
        game.gameOver = true;
        EXPECT_TRUE(session->stepModels(AppState::Playing, 16.0));
        ASSERT_TRUE(nameEntry.active);
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        std::snprintf(text.text.text, sizeof text.text.text, "%s", "Qui");
        nowMs += kNameEntryGraceMs; // typed after the moment that follows the top-out
        session->handleGameOverEvent(text);

        session->commitPendingResult();
        session->commitPendingResult();
        EXPECT_FALSE(nameEntry.active);
        ASSERT_EQ(scores.entries.size(), 1u);
        EXPECT_EQ(scores.entries[0].name, "Qui");
        EXPECT_EQ(scores.entries[0].score, 4321);
        // With the folder gone the row is still in memory, but no file exists and saveFailed is
        // true; in the other case the file exists and saveFailed is false.
        EXPECT_EQ(std::filesystem::exists(c.file), c.saves);
        EXPECT_EQ(session->gameOverPanelModel().saveFailed, !c.saves);
        // scores ends with this pass but the context lives on, so the pointer is cleared before it
        // would dangle.
        context.highScores = nullptr;
    }
    std::filesystem::remove_all(folder);
}
