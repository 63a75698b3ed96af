/*
 * Checks the mapping from a key press to an application-wide action such as music, help,
 * fullscreen or warp. globalKeyFor gets everything it decides on as arguments: the event, the
 * current state, whether help is shown and whether a name is being typed. The tests therefore need
 * no window or fixture, just events built by a small helper and the action expected for each.
 */
#include "app/GlobalKeys.h"

#include <gtest/gtest.h>

namespace {

// Scancode and keycode are given separately so that a test can make them disagree, as a different
// keyboard layout does. The defaults describe a fresh press without modifiers.
SDL_KeyboardEvent key(SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false)
{
    SDL_KeyboardEvent k{};
    k.type = SDL_KEYDOWN;
    k.repeat = repeat ? 1 : 0;
    k.keysym.scancode = code;
    k.keysym.sym = sym;
    k.keysym.mod = mod;
    return k;
}

TEST(GlobalKeys, RoutingTable)
{
    // The two flags after the state are helpShown and typing, in that order.
    struct Row
    {
        const char* name;
        SDL_KeyboardEvent event;
        AppState state;
        bool helpShown;
        bool typing;
        GlobalKey expected;
    };
    // Typing blocks the letter shortcuts, which would otherwise fire while a name is entered, but
    // F1 and F11 still work because they produce no text. ESC is claimed only while help is shown
    // and is otherwise left for the screens. F1 gives nothing in the menu or while loading.
    const Row rows[] = {
        {"M", key(SDL_SCANCODE_M, SDLK_m), AppState::Menu, false, false, GlobalKey::ToggleMusic},
        {"N", key(SDL_SCANCODE_N, SDLK_n), AppState::Playing, false, false, GlobalKey::NextTrack},
        {"K", key(SDL_SCANCODE_K, SDLK_k), AppState::Options, false, false, GlobalKey::ToggleSound},
        {"M while typing a name", key(SDL_SCANCODE_M, SDLK_m), AppState::GameOver, false, true, GlobalKey::None},
        {"N while typing", key(SDL_SCANCODE_N, SDLK_n), AppState::Menu, false, true, GlobalKey::None},
        {"K while typing", key(SDL_SCANCODE_K, SDLK_k), AppState::Profile, false, true, GlobalKey::None},
        {"a repeat", key(SDL_SCANCODE_M, SDLK_m, KMOD_NONE, true), AppState::Menu, false, false, GlobalKey::None},
        {"F1 in the menu", key(SDL_SCANCODE_F1, SDLK_F1), AppState::Menu, false, false, GlobalKey::None},
        {"F1 in Options", key(SDL_SCANCODE_F1, SDLK_F1), AppState::Options, false, false, GlobalKey::ToggleHelp},
        {"F1 in Playing", key(SDL_SCANCODE_F1, SDLK_F1), AppState::Playing, true, false, GlobalKey::ToggleHelp},
        {"F1 in GameOver", key(SDL_SCANCODE_F1, SDLK_F1), AppState::GameOver, false, true, GlobalKey::ToggleHelp},
        {"F1 while loading", key(SDL_SCANCODE_F1, SDLK_F1), AppState::Loading, false, false, GlobalKey::None},
        {"ESC over help", key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), AppState::Playing, true, false, GlobalKey::HideHelp},
        {"ESC without help", key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), AppState::Playing, false, false, GlobalKey::None},
        {"F11", key(SDL_SCANCODE_F11, SDLK_F11), AppState::Menu, false, true, GlobalKey::ToggleFullscreen},
        {"left Alt+ENTER", key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), AppState::Playing, false, false,
         GlobalKey::ToggleFullscreen},
        {"right Alt+ENTER", key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT), AppState::Menu, false, false,
         GlobalKey::ToggleFullscreen},
        {"ENTER alone", key(SDL_SCANCODE_RETURN, SDLK_RETURN), AppState::Menu, false, false, GlobalKey::None},
        {"Alt+keypad ENTER", key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT), AppState::GameOver, false, true,
         GlobalKey::None},
        {"F5", key(SDL_SCANCODE_F5, SDLK_F5), AppState::Menu, false, false, GlobalKey::WarpForward},
        {"F6", key(SDL_SCANCODE_F6, SDLK_F6), AppState::Menu, false, false, GlobalKey::WarpBankLeft},
        {"F7", key(SDL_SCANCODE_F7, SDLK_F7), AppState::Menu, false, false, GlobalKey::WarpBankRight},
        {"F8", key(SDL_SCANCODE_F8, SDLK_F8), AppState::Menu, false, false, GlobalKey::WarpReverse},
        {"F9", key(SDL_SCANCODE_F9, SDLK_F9), AppState::Playing, false, false, GlobalKey::WarpAutopilot},
        {"another letter", key(SDL_SCANCODE_Q, SDLK_q), AppState::Menu, false, false, GlobalKey::None},
    };
    for (const Row& row : rows) {
        // Adds the row's name to a failure, since every row is checked by the same line.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(globalKeyFor(row.event, row.state, row.helpShown, row.typing), row.expected);
    }
}

TEST(GlobalKeys, KeysAreScancodesSoALayoutDoesNotMoveThem)
{
    // On an AZERTY layout the key in M's place yields ',' but is still M's scancode.
    EXPECT_EQ(globalKeyFor(key(SDL_SCANCODE_M, SDLK_COMMA), AppState::Menu, false, false), GlobalKey::ToggleMusic);
    // The reverse case: a key that types "m" but sits in another place must not toggle the music.
    EXPECT_EQ(globalKeyFor(key(SDL_SCANCODE_SEMICOLON, SDLK_m), AppState::Menu, false, false), GlobalKey::None);
}

} // namespace
