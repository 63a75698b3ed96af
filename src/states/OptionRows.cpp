/*
 * Turns a row number into an on/off setting, supplies its label and current value, and flips it on
 * request. Reading prefers live state, such as the context's callbacks and flags or the sound
 * effect manager, and falls back to the stored settings where there is none. A flip starts from
 * that same reading, updates the live side first and then saves the new value through
 * storeSetting.
 */
#include "states/OptionRows.h"

#include "app/StateContext.h"
#include "data/Settings.h"
#include "media/IAudioSystem.h"
#include "media/SoundEffectManager.h"

namespace {

bool settingValue(bool SettingsValues::*field)
{
    return Settings::instance().withValues([field](const SettingsValues& settings) { return settings.*field; });
}

// The value changes in memory inside withValues, and save() starts only once that call has
// returned.
void storeSetting(bool SettingsValues::*field, bool value)
{
    Settings& settings = Settings::instance();
    settings.withValues([field, value](SettingsValues& values) { values.*field = value; });
    settings.save(); // takes the lock itself; a failure keeps the value in memory
}

} // namespace

// The row number becomes the enumerator's value, so the order of OptionToggle decides the order of
// the rows. A null toggle just checks the range; on false the target is left untouched.
bool optionToggleForRow(int row, OptionToggle* toggle)
{
    if (row < 0 || row >= kOptionToggleCount) {
        return false;
    }
    if (toggle) {
        *toggle = static_cast<OptionToggle>(row);
    }
    return true;
}

const char* optionToggleLabel(OptionToggle toggle)
{
    switch (toggle) {
    case OptionToggle::Fullscreen:
        return "FULLSCREEN";
    case OptionToggle::Music:
        return "MUSIC";
    case OptionToggle::SoundEffects:
        return "SOUND FX";
    case OptionToggle::SmoothScroll:
        return "SMOOTH SCROLL";
    }
    return "";
}

bool optionToggleValue(const StateContext* ctx, OptionToggle toggle)
{
    switch (toggle) {
    case OptionToggle::Fullscreen:
        // The window's own answer comes first, then the shared flag, then the stored setting; a
        // null ctx goes straight to the last.
        if (ctx && ctx->isFullscreen) {
            return ctx->isFullscreen();
        }
        if (ctx && ctx->fullscreen) {
            return *ctx->fullscreen;
        }
        return settingValue(&SettingsValues::fullscreen);
    case OptionToggle::Music:
        if (ctx && ctx->musicEnabled) {
            return *ctx->musicEnabled;
        }
        return settingValue(&SettingsValues::musicEnabled);
    case OptionToggle::SoundEffects:
        return SoundEffectManager::instance().isEnabled();
    case OptionToggle::SmoothScroll:
        return settingValue(&SettingsValues::smoothScroll);
    }
    return false;
}

const char* onOffText(bool on)
{
    return on ? "ON" : "OFF";
}

void applyOptionToggle(StateContext* ctx, OptionToggle toggle, IAudioSystem* audio)
{
    // Read once up front, because the steps below change the very sources it is read from.
    const bool next = !optionToggleValue(ctx, toggle);
    switch (toggle) {
    case OptionToggle::Fullscreen:
        if (ctx && ctx->setFullscreen) {
            ctx->setFullscreen(next);
        }
        if (ctx && ctx->fullscreen) {
            *ctx->fullscreen = next;
        }
        storeSetting(&SettingsValues::fullscreen, next);
        break;
    case OptionToggle::Music:
        // The mute follows the flag, so the sound and the flag cannot drift apart.
        if (audio && audio->isMuted() == next) {
            // Switching music off makes next false, so an unmuted system is toggled and an already
            // muted one is left alone.
            audio->toggleMute();
        }
        if (ctx && ctx->musicEnabled) {
            *ctx->musicEnabled = next;
        }
        storeSetting(&SettingsValues::musicEnabled, next);
        break;
    case OptionToggle::SoundEffects:
        SoundEffectManager::instance().setEnabled(next);
        storeSetting(&SettingsValues::soundEnabled, next);
        break;
    case OptionToggle::SmoothScroll:
        storeSetting(&SettingsValues::smoothScroll, next);
        break;
    }
}

int wrapRow(int row, int delta, int count)
{
    if (count <= 0) {
        return 0;
    }
    // The remainder keeps the sign of the dividend: row 0, delta -1, count 4 gives -1, which the
    // next line lifts to 3.
    const int r = (row + delta) % count;
    return r < 0 ? r + count : r;
}

bool isActivateKey(SDL_Scancode key)
{
    return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER || key == SDL_SCANCODE_SPACE;
}
