#pragma once

#include <atomic>

#include <SDL.h>

// Whether anybody can see the window: not while it is hidden (unmapped) or minimised, again once
// it is shown, restored or exposed. It follows the window's events through an SDL event watch,
// so it sees each one as it is queued, whoever drains the queue.
class WindowVisibility
{
public:
    // Starts from the window's flags; a null window: shown, and the events of any window count.
    explicit WindowVisibility(SDL_Window* window);
    ~WindowVisibility();
    WindowVisibility(const WindowVisibility&) = delete;
    WindowVisibility& operator=(const WindowVisibility&) = delete;

    bool shown() const { return shown_.load(std::memory_order_relaxed); }
    // One event; events of other windows and other kinds change nothing.
    void onEvent(const SDL_Event& event);

private:
    static int watch(void* self, SDL_Event* event);

    Uint32 windowId_ = 0;
    std::atomic<bool> shown_{true};
};
