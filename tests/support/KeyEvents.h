#pragma once

#include <SDL.h>

// A key-down event as SDL delivers it, by scancode.
inline SDL_Event keyDown(SDL_Scancode key, bool repeat = false)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
