/*
 * Each builder zeroes an SDL_Event, sets its type tag, then fills only the union member that goes
 * with that tag.
 */
#pragma once

// Synthetic SDL events as SDL delivers them, for the tests that feed screens and routers.

#include <SDL.h>

inline SDL_Event keyDown(SDL_Scancode key, Uint16 mod = KMOD_NONE, bool repeat = false)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

inline SDL_Event textInput(const char* text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, so a longer string is cut to fit and still ends
    // in a null.
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    return e;
}

inline SDL_Event mouseMotion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

inline SDL_Event mouseDown(int x, int y, Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
