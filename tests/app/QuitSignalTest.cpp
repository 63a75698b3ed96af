/*
 * Raises a real SIGTERM in the test process to check how QuitSignalWatch works beside SDL's own
 * handler. The same window event is pushed before and after the signal, and the window's flags are
 * compared each time. When the watch's scope ends, a second raise shows that SDL's handler is in
 * charge again. The test skips itself when SDL has no handler, as the default action would end the
 * process.
 */
#include "app/QuitSignal.h"

#include <csignal>

#include <SDL.h>
#include <gtest/gtest.h>

#include "graphics/SdlHandles.h"

namespace {

bool quitQueued()
{
    // SDL_PeepEvents does not pump by itself, so a quit noted by the signal handler might not be
    // queued yet.
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

// Under SDL's dummy video driver, with SDL's own signal handlers installed by SDL_Init.
TEST(QuitSignalWatch, NotesTheSignalKeepsSdlsQuitAndLeavesFullScreenOnTheNextWindowEvent)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct sigaction sdlHandler
    {
    };
    sigaction(SIGTERM, nullptr, &sdlHandler);
    if (sdlHandler.sa_handler == SIG_DFL || sdlHandler.sa_handler == SIG_IGN) {
        SDL_Quit();
        GTEST_SKIP() << "SDL installed no signal handler (SDL_NO_SIGNAL_HANDLERS): a raise would end the test";
    }
    {
        const WindowPtr window(SDL_CreateWindow("quit", 0, 0, 320, 200, SDL_WINDOW_FULLSCREEN_DESKTOP));
        ASSERT_TRUE(window);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        const QuitSignalWatch watch;
        EXPECT_FALSE(QuitSignalWatch::signalled());

        SDL_Event shown{};
        shown.type = SDL_WINDOWEVENT;
        shown.window.event = SDL_WINDOWEVENT_SHOWN;
        shown.window.windowID = SDL_GetWindowID(window.get());
        SDL_PushEvent(&shown);
        EXPECT_NE(SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN, 0u) << "no signal: nothing changes";

        std::raise(SIGTERM);
        EXPECT_TRUE(QuitSignalWatch::signalled());
        EXPECT_TRUE(quitQueued()) << "SDL's handler still runs";
        // SDL_PushEvent calls the event watches before it returns, so the flags can be checked
        // right after it.
        SDL_PushEvent(&shown);
        EXPECT_EQ(SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN, 0u);
        EXPECT_TRUE(QuitSignalWatch::flag().load());
        // quitQueued only peeks, so the first quit event is still queued; left there, it would
        // satisfy the check after the second raise.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    EXPECT_FALSE(QuitSignalWatch::signalled()) << "only while installed";
    std::raise(SIGTERM); // SDL's handler is back in place: a quit event, not the end of the test
    EXPECT_TRUE(quitQueued());
    SDL_Quit();
}

} // namespace
