/*
 * The signal handler only sets an atomic flag and passes the signal on to the action it replaced;
 * the window call is left to the event watch, which runs in normal context. The constructor saves
 * the old actions and the destructor puts them back. All of this state is file-level because a
 * signal handler receives no context pointer, so two live instances would overwrite each other's.
 */
#include <atomic>
#include <cerrno>
#include <csignal>

#include <SDL.h>

#include "app/QuitSignal.h"

namespace {

// Written by the signal handler, read by the event watch: lock-free, so async-signal-safe.
std::atomic<bool> quitSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kSignals[] = {SIGTERM, SIGINT};

struct sigaction sdlActions[2];
bool leftFullscreen = false; // main thread only

extern "C" void noteQuitSignal(int signal)
{
    const int savedErrno = errno;
    quitSignalled.store(true);
    // SDL's own handler then queues its quit event as before.
    for (std::size_t i = 0; i < 2; ++i) {
        // SIG_DFL and SIG_IGN are markers, not callable functions. With a default action saved,
        // the signal just sets the flag and the process keeps running.
        if (kSignals[i] == signal && sdlActions[i].sa_handler != SIG_DFL && sdlActions[i].sa_handler != SIG_IGN) {
            sdlActions[i].sa_handler(signal);
        }
    }
    errno = savedErrno;
}

int SDLCALL leaveFullscreenOnQuit(void* /*userData*/, SDL_Event* event)
{
    if (!quitSignalled.load() || leftFullscreen || event->type != SDL_WINDOWEVENT) {
        return 0;
    }
    SDL_Window* window = SDL_GetWindowFromID(event->window.windowID);
    if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        leftFullscreen = true; // before the call: it sends window events of its own
        SDL_SetWindowFullscreen(window, 0);
    }
    return 0;
}

} // namespace

struct QuitSignalWatch::Previous
{
    bool installed[2] = {false, false};
};

QuitSignalWatch::QuitSignalWatch() : previous_(std::make_unique<Previous>())
{
    // Reset before any handler goes in, or a signal arriving during setup would be erased.
    quitSignalled.store(false);
    leftFullscreen = false;
    for (std::size_t i = 0; i < 2; ++i) {
        struct sigaction current
        {
        };
        // An SA_SIGINFO handler takes three arguments, so it cannot be chained through sa_handler
        // and stays in place.
        if (sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN ||
            (current.sa_flags & SA_SIGINFO) != 0) {
            continue; // ignored signals stay ignored
        }
        sdlActions[i] = current;
        struct sigaction handler
        {
        };
        handler.sa_handler = noteQuitSignal;
        sigemptyset(&handler.sa_mask);
        handler.sa_flags = SA_RESTART;
        previous_->installed[i] = sigaction(kSignals[i], &handler, nullptr) == 0;
    }
    SDL_AddEventWatch(leaveFullscreenOnQuit, nullptr);
}

QuitSignalWatch::~QuitSignalWatch()
{
    SDL_DelEventWatch(leaveFullscreenOnQuit, nullptr);
    for (std::size_t i = 0; i < 2; ++i) {
        if (previous_->installed[i]) {
            sigaction(kSignals[i], &sdlActions[i], nullptr);
        }
    }
    // Cleared after the old actions return, so that a late signal cannot set it again.
    quitSignalled.store(false); // only while installed
}

bool QuitSignalWatch::signalled()
{
    return quitSignalled.load();
}

const std::atomic<bool>& QuitSignalWatch::flag()
{
    return quitSignalled;
}
