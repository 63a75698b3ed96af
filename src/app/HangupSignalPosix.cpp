/*
 * Forwards SIGHUP as SIGTERM while the object lives. The constructor queries the current action
 * before changing it, and the destructor puts the saved one back only if the handler was
 * installed.
 */
#include <cerrno>
#include <csignal>
#include <cstring>

#include <SDL.h>

#include "app/HangupSignal.h"

struct HangupAsTerminate::Previous
{
    struct sigaction action
    {
    };
};

namespace {

extern "C" void raiseTerminate(int)
{
    // The handler can interrupt code that is about to read errno, so raise() must not change it.
    const int savedErrno = errno;
    std::raise(SIGTERM); // async-signal-safe
    errno = savedErrno;
}

} // namespace

HangupAsTerminate::HangupAsTerminate()
{
    struct sigaction current
    {
    };
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction handler
    {
    };
    handler.sa_handler = raiseTerminate;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    // Must exist before the call below writes the earlier action into it.
    previous_ = std::make_unique<Previous>();
    if (sigaction(SIGHUP, &handler, &previous_->action) != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Cannot handle SIGHUP: %s", std::strerror(errno));
        return;
    }
    installed_ = true;
}

HangupAsTerminate::~HangupAsTerminate()
{
    if (installed_) {
        sigaction(SIGHUP, &previous_->action, nullptr);
    }
}
