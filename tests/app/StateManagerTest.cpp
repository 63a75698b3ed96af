/*
 * Checks how StateManager moves between states: which hooks run, in what order, what is returned
 * and which lines reach the trace file. The tests register hooks that record their calls, change
 * the state, then compare both the recorded calls and the file's lines with the expected sequence.
 * The trace file has one fixed name shared by the tests, so those that read it remove it first to
 * see only their own lines. Event handlers and the names of the states are checked without the
 * trace.
 */
#include "app/StateManager.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/TraceLog.h"

namespace {

// A missing file gives an empty list, so a case that must write nothing can simply expect no
// lines.
std::vector<std::string> readTrace()
{
    std::vector<std::string> lines;
    std::ifstream in(kNebulockTraceFile);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A state manager with one enter and one exit hook per screen state that record their calls.
class StateManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::remove(kNebulockTraceFile);
        // The values 0 to 6 run from Loading to Playing. LevelSelect and GameOver, 7 and 8, get no
        // hooks, which the last case of the table relies on.
        for (int s = 0; s <= 6; ++s) {
            const auto state = static_cast<AppState>(s);
            manager.registerEnterHook(state,
                                      [this, state] { calls.push_back(std::string("enter ") + getStateName(state)); });
            manager.registerExitHook(state,
                                     [this, state] { calls.push_back(std::string("exit ") + getStateName(state)); });
        }
    }

    StateManager manager{AppState::Loading};
    std::vector<std::string> calls;
};

// One change of state and everything it may affect. Calls and trace are listed in full, so an
// extra hook call or line fails as surely as a missing one.
struct SetStateCase
{
    const char* name;
    AppState from;
    AppState to;
    bool expectedResult;
    AppState expectedCurrent;
    std::vector<std::string> expectedCalls;
    std::vector<std::string> expectedTrace;
};

TEST_F(StateManagerTest, SetStateTable)
{
    // The cases share one manager and run in order. A change to the same state succeeds but does
    // nothing, whereas a value outside the enumeration is refused; neither runs hooks or writes a
    // trace line.
    const std::vector<SetStateCase> cases = {
        {"normal change",
         AppState::Menu,
         AppState::Options,
         true,
         AppState::Options,
         {"exit Menu", "enter Options"},
         {"setState start Menu -> Options", "executeExitHook 0 Menu", "executeEnterHook 0 Options",
          "setState end Options"}},
        {"same state", AppState::Menu, AppState::Menu, true, AppState::Menu, {}, {}},
        {"invalid above", AppState::Menu, static_cast<AppState>(9), false, AppState::Menu, {}, {}},
        {"invalid below", AppState::Menu, static_cast<AppState>(-1), false, AppState::Menu, {}, {}},
        {"into a state without hooks",
         AppState::Playing,
         AppState::GameOver,
         true,
         AppState::GameOver,
         {"exit Playing"},
         {"setState start Playing -> GameOver", "executeExitHook 0 Playing", "setState end GameOver"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reach the starting state, then observe only the change under test.
        manager.setState(c.from);
        // Getting to the starting state may itself change the previous state. Before "same state",
        // for example, the manager goes from Options to Menu, so the previous state is Options and
        // must still be Options afterwards.
        const AppState previousBefore = manager.getPreviousState();
        calls.clear();
        std::remove(kNebulockTraceFile);

        EXPECT_EQ(manager.setState(c.to), c.expectedResult);
        EXPECT_EQ(manager.getState(), c.expectedCurrent);
        EXPECT_EQ(calls, c.expectedCalls);
        EXPECT_EQ(readTrace(), c.expectedTrace);
        // Where the state did not change, the previous state must not be overwritten with the
        // current one.
        if (c.expectedCurrent == c.from) {
            EXPECT_EQ(manager.getPreviousState(), previousBefore);
        } else {
            EXPECT_EQ(manager.getPreviousState(), c.from);
        }
    }
}

// The enter hook of Video changes the state again while the outer setState is still running. The
// inner change completes before the outer call goes on, so its lines are nested in the trace. Both
// closing lines name Menu because the outer call reports the state that is current at its end, not
// the one it was asked for.
TEST(StateManagerNested, ChangeFromEnterHookRunsToCompletionInside)
{
    std::remove(kNebulockTraceFile);
    StateManager manager(AppState::Loading);
    // Even an empty hook leaves an execute line in the trace, which makes the order of the exit
    // and enter steps visible.
    manager.registerExitHook(AppState::Loading, [] {});
    manager.registerEnterHook(AppState::Video, [&manager] { manager.setState(AppState::Menu); });
    manager.registerExitHook(AppState::Video, [] {});
    manager.registerEnterHook(AppState::Menu, [] {});

    EXPECT_TRUE(manager.setState(AppState::Video));
    EXPECT_EQ(manager.getState(), AppState::Menu);
    EXPECT_EQ(manager.getPreviousState(), AppState::Video);
    const std::vector<std::string> expected = {
        "setState start Loading -> Video",
        "executeExitHook 0 Loading",
        "executeEnterHook 0 Video",
        "setState start Video -> Menu",
        "executeExitHook 0 Video",
        "executeEnterHook 0 Menu",
        "setState end Menu",
        "setState end Menu",
    };
    EXPECT_EQ(readTrace(), expected);
}

// An exception in one hook neither stops the later hooks nor undoes the change, and setState still
// returns true. The number in each trace line is the hook's position in registration order.
TEST(StateManagerHooks, ThrowingHookIsReportedAndTheNextStillRuns)
{
    std::remove(kNebulockTraceFile);
    StateManager manager(AppState::Menu);
    std::vector<int> ran;
    manager.registerEnterHook(AppState::Options, [&] {
        ran.push_back(0);
        throw std::runtime_error("boom");
    });
    manager.registerEnterHook(AppState::Options, [&] { ran.push_back(1); });

    EXPECT_TRUE(manager.setState(AppState::Options));
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    EXPECT_EQ(manager.getState(), AppState::Options);
    const std::vector<std::string> expected = {"setState start Menu -> Options", "executeEnterHook 0 Options",
                                               "executeEnterHook 1 Options", "setState end Options"};
    EXPECT_EQ(readTrace(), expected);
}

TEST(StateManagerEvents, HandlersOfTheCurrentStateRunInOrderDespiteExceptions)
{
    StateManager manager(AppState::Menu);
    std::vector<std::string> ran;
    manager.registerEventHandler(AppState::Menu, [&](const SDL_Event&) {
        ran.push_back("first");
        throw std::logic_error("bad");
    });
    manager.registerEventHandler(AppState::Menu, [&](const SDL_Event&) { ran.push_back("second"); });
    manager.registerEventHandler(AppState::Options, [&](const SDL_Event&) { ran.push_back("options"); });
    // Registering a handler for a value outside the enumeration must be harmless: nothing is
    // thrown and the handler does not run.
    manager.registerEventHandler(static_cast<AppState>(12), [&](const SDL_Event&) { ran.push_back("invalid"); });

    SDL_Event event{};
    // The exception of the first handler must not escape from handleEvent or keep the second from
    // running.
    manager.handleEvent(event);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

// The numeric values are fixed here along with the names. 9 and -1 lie just outside the range on
// either side and give "Unknown".
TEST(StateNames, EveryStateAndUnknown)
{
    const std::vector<std::pair<int, std::string>> names = {
        {0, "Loading"}, {1, "Video"},       {2, "Menu"},     {3, "Options"}, {4, "Profile"},  {5, "LevelSelector"},
        {6, "Playing"}, {7, "LevelSelect"}, {8, "GameOver"}, {9, "Unknown"}, {-1, "Unknown"},
    };
    for (const auto& [value, name] : names) {
        EXPECT_EQ(getStateName(static_cast<AppState>(value)), name) << value;
    }
}

} // namespace
