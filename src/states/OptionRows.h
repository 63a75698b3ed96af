#pragma once

#include <SDL.h>

class IAudioSystem;
struct StateContext;

// The four settings that the options screen and the menu's OPTIONS panel both toggle, in the
// order of their rows, with one reading and one toggling rule for both places; and the row wrap
// that both lists use.
enum class OptionToggle
{
    Fullscreen = 0,
    Music = 1,
    SoundEffects = 2,
    SmoothScroll = 3,
};

inline constexpr int kOptionToggleCount = 4;

// The setting of a toggle row (0..3), or none for the rows below them.
bool optionToggleForRow(int row, OptionToggle* toggle);

// "FULLSCREEN", "MUSIC", "SOUND FX", "SMOOTH SCROLL".
const char* optionToggleLabel(OptionToggle toggle);

// The value a row shows. Full screen: the window's mode through the context's callback, else the
// context's flag, else the setting. Music: the context's flag, else the setting. Sound effects: the
// sound-effect manager. Smooth scroll: the setting.
bool optionToggleValue(const StateContext* ctx, OptionToggle toggle);

// "ON" or "OFF".
const char* onOffText(bool on);

// Flips the shown value everywhere it lives and saves "settings.ini" at once: the window mode
// (and the context's flag), the music flag together with the audio system's mute, the sound-effect
// manager, or the smooth fall. audio may be null (no music to mute).
void applyOptionToggle(StateContext* ctx, OptionToggle toggle, IAudioSystem* audio);

// row + delta wrapped into 0..count-1 (count > 0).
int wrapRow(int row, int delta, int count);

// ENTER, keypad ENTER or SPACE: the keys that act on a highlighted row.
bool isActivateKey(SDL_Scancode key);
