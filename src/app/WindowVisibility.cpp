/*
 * Keeps one atomic flag in step with SDL's window events: the constructor seeds it from the
 * window's flags and registers a watch, which SDL calls with this object's address until the
 * destructor removes it.
 */
#include "app/WindowVisibility.h"

WindowVisibility::WindowVisibility(SDL_Window* window)
{
    if (window) {
        windowId_ = SDL_GetWindowID(window);
        shown_ = (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
    }
    SDL_AddEventWatch(&WindowVisibility::watch, this);
}

WindowVisibility::~WindowVisibility()
{
    // Callback and pointer must both match the registration, or SDL would go on calling into a
    // destroyed object.
    SDL_DelEventWatch(&WindowVisibility::watch, this);
}

int WindowVisibility::watch(void* self, SDL_Event* event)
{
    static_cast<WindowVisibility*>(self)->onEvent(*event);
    return 1;
}

void WindowVisibility::onEvent(const SDL_Event& event)
{
    if (event.type != SDL_WINDOWEVENT || (windowId_ != 0 && event.window.windowID != windowId_)) {
        return;
    }
    switch (event.window.event) {
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        shown_ = false;
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_EXPOSED:
        shown_ = true;
        break;
    default:
        break;
    }
}
