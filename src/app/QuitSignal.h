#pragma once

#include <atomic>
#include <memory>

// SDL turns SIGTERM and SIGINT into a quit event, but only at the end of an event pump. A storm of
// window map and unmap events keeps the pump busy for many seconds: with the window on the full
// screen, SDL leaves and re-enters full screen for each of them, waiting 100 ms each time for a
// window manager. While installed, a handler chained before SDL's notes the signal, and an event
// watch then takes the window off the full screen once, so that the pump drains at once and the
// quit event comes. Install after SDL_Init (which installs SDL's handlers); one at a time.
class QuitSignalWatch
{
public:
    QuitSignalWatch();
    ~QuitSignalWatch();
    QuitSignalWatch(const QuitSignalWatch&) = delete;
    QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;

    // A quit signal arrived while installed (false again once the watch is gone).
    static bool signalled();
    // The same as a flag that blocking work on the main thread (opening a media file) can watch.
    static const std::atomic<bool>& flag();

    struct Previous;

private:
    std::unique_ptr<Previous> previous_;
};
