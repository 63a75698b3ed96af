/*
 * Checks which screen each state gets and in what order registerScreens runs the screens and the
 * shell's hooks. Recording screens and hooks append to one shared log, so comparing it with an
 * expected list proves the order across both. A test that changes state calls registerAll first;
 * beginVideo's answer decides whether the intro is entered or skipVideo moves the manager on to
 * Menu.
 */
#include "shell/ScreenSet.h"

#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/StateManager.h"
#include "states/State.h"

namespace {

// A screen that writes what reaches it into a shared log.
class RecordingScreen final : public State
{
public:
    // The null context will do because these overrides use just the name and the log.
    RecordingScreen(std::string name, std::vector<std::string>& log) : State(nullptr), name_(std::move(name)), log_(log)
    {
    }
    void onEnter() override { log_.push_back("enter " + name_); }
    void onExit() override { log_.push_back("exit " + name_); }
    void handleEvent(const SDL_Event&) override { log_.push_back("event " + name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class ScreenSetTest : public ::testing::Test
{
protected:
    void registerAll(bool videoPlays)
    {
        ScreenHooks hooks;
        hooks.loadingEntered = [this] { log.push_back("loading started"); };
        hooks.beginVideo = [this, videoPlays] {
            log.push_back("begin video");
            return videoPlays;
        };
        // Changes state from inside the manager's own switch to Video, so setState has to bear a
        // nested call.
        hooks.skipVideo = [this] {
            log.push_back("skip video");
            manager.setState(AppState::Menu);
        };
        registerScreens(manager, screens, std::move(hooks));
    }

    // Stands before the screens, which keep a reference to it, so it is destroyed after them.
    std::vector<std::string> log;
    RecordingScreen loading{"loading", log};
    RecordingScreen video{"video", log};
    RecordingScreen menu{"menu", log};
    RecordingScreen options{"options", log};
    RecordingScreen profile{"profile", log};
    RecordingScreen levelSelector{"levels", log};
    RecordingScreen playing{"playing", log};
    ScreenSet screens{&loading, &video, &menu, &options, &profile, &levelSelector, &playing};
    // Already in Loading when the screens are registered, so the logs start with an exit and no
    // enter.
    StateManager manager{AppState::Loading};
};

} // namespace

TEST_F(ScreenSetTest, EachStateHasItsScreenAndGameOverNone)
{
    struct Row
    {
        AppState state;
        State* screen;
    };
    for (const Row& row : {Row{AppState::Loading, &loading}, Row{AppState::Video, &video}, Row{AppState::Menu, &menu},
                           Row{AppState::Options, &options}, Row{AppState::Profile, &profile},
                           Row{AppState::LevelSelector, &levelSelector}, Row{AppState::Playing, &playing},
                           Row{AppState::GameOver, nullptr}, Row{AppState::LevelSelect, nullptr}}) {
        SCOPED_TRACE(static_cast<int>(row.state));
        EXPECT_EQ(screens.screenFor(row.state), row.screen);
    }
}

TEST_F(ScreenSetTest, HooksReachTheScreensAndTheShell)
{
    registerAll(true);
    manager.setState(AppState::Video);
    manager.setState(AppState::Options);
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    manager.handleEvent(event);
    const std::vector<std::string> expected{"exit loading", "begin video",   "enter video",
                                            "exit video",   "enter options", "event options"};
    EXPECT_EQ(log, expected);

    log.clear();
    manager.setState(AppState::Loading);
    // loadingEntered follows the screen's onEnter, whereas beginVideo comes ahead of it.
    EXPECT_EQ(log, (std::vector<std::string>{"exit options", "enter loading", "loading started"}));
}

TEST_F(ScreenSetTest, AnIntroThatCannotPlayHandsOverToTheMenu)
{
    registerAll(false);
    manager.setState(AppState::Video);
    EXPECT_EQ(manager.getState(), AppState::Menu);
    // The video screen is never entered here, yet its onExit runs, so an exit must not rely on a
    // preceding enter.
    EXPECT_EQ(log, (std::vector<std::string>{"exit loading", "begin video", "skip video", "exit video", "enter menu"}));
}
