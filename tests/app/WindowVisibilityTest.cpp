/*
 * Checks how WindowVisibility follows a window, first with made-up events and then with a real SDL
 * window that is hidden and shown. The first test passes no window, so onEvent is the only source
 * of change, and its rows run in order on one object, each starting from the state the last one
 * left. The fixture tests make a new window each time and expect the state to change without any
 * polling of the queue.
 */
#include "app/WindowVisibility.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "graphics/SdlHandles.h"

namespace {

SDL_Event windowEvent(Uint8 kind, Uint32 windowId)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.windowID = windowId;
    return e;
}

// The window's own events in turn, each row after the previous ones.
TEST(WindowVisibility, FollowsTheWindowsEvents)
{
    // With no window given, the object starts as shown and takes events with the made-up id 7 as
    // its own.
    WindowVisibility visibility(nullptr);
    ASSERT_TRUE(visibility.shown());
    const struct
    {
        const char* name;
        Uint8 kind;
        bool shown;
    } rows[] = {
        {"hidden", SDL_WINDOWEVENT_HIDDEN, false},
        {"moved while hidden", SDL_WINDOWEVENT_MOVED, false},
        {"exposed", SDL_WINDOWEVENT_EXPOSED, true},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, false},
        {"focus while minimised", SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {"restored", SDL_WINDOWEVENT_RESTORED, true},
        {"hidden again", SDL_WINDOWEVENT_HIDDEN, false},
        {"shown", SDL_WINDOWEVENT_SHOWN, true},
        {"minimised again", SDL_WINDOWEVENT_MINIMIZED, false},
        {"maximised", SDL_WINDOWEVENT_MAXIMIZED, true},
        {"resized", SDL_WINDOWEVENT_SIZE_CHANGED, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        visibility.onEvent(windowEvent(row.kind, 7));
        EXPECT_EQ(visibility.shown(), row.shown);
    }
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // Hidden first, so that a key event wrongly taken for a sign of showing would turn the result
    // true.
    visibility.onEvent(windowEvent(SDL_WINDOWEVENT_HIDDEN, 7));
    visibility.onEvent(key);
    EXPECT_FALSE(visibility.shown()) << "other kinds of event change nothing";
}

class WindowVisibilityWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window.reset(SDL_CreateWindow("visibility", 0, 0, 64, 48, 0));
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        // The window must go before the video subsystem, which destroys the windows that are left
        // and would leave this pointer dangling.
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    WindowPtr window;
};

// SDL's own hide and show reach it through the queue, whoever drains it; another window's
// events do not count.
TEST_F(WindowVisibilityWindowTest, SeesTheWindowHiddenAndShownAgain)
{
    WindowVisibility visibility(window.get());
    EXPECT_TRUE(visibility.shown());
    SDL_HideWindow(window.get());
    EXPECT_FALSE(visibility.shown());
    // The id one higher stands for a different window, as the test has made just one.
    SDL_Event other = windowEvent(SDL_WINDOWEVENT_SHOWN, SDL_GetWindowID(window.get()) + 1);
    SDL_PushEvent(&other);
    EXPECT_FALSE(visibility.shown()) << "another window was shown";
    SDL_ShowWindow(window.get());
    EXPECT_TRUE(visibility.shown());
    SDL_HideWindow(window.get());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_FALSE(visibility.shown()) << "seen as queued, not as drained";
}

TEST_F(WindowVisibilityWindowTest, StartsFromTheWindowsFlags)
{
    SDL_HideWindow(window.get());
    // Created after the hide, so no event can have told it; the answer has to come from the window
    // itself.
    const WindowVisibility hidden(window.get());
    EXPECT_FALSE(hidden.shown());
    SDL_ShowWindow(window.get());
    const WindowVisibility shown(window.get());
    EXPECT_TRUE(shown.shown());
}

// Once destroyed it is no longer called: events after it do not touch freed memory (the
// sanitizer build would see that).
TEST_F(WindowVisibilityWindowTest, StopsWatchingWhenDestroyed)
{
    {
        WindowVisibility visibility(window.get());
    }
    SDL_HideWindow(window.get());
    SDL_ShowWindow(window.get());
    SUCCEED();
}

} // namespace
