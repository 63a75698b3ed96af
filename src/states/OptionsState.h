#pragma once

#include <string>

#include "states/State.h"

class Font;
class IAudioSystem;

// The options screen: six rows walked by the keyboard. The first four toggle a setting and save
// "settings.ini" at once, PROFILE opens the profile screen, the last returns to the menu.
class OptionsState : public State
{
public:
    static constexpr int kRowCount = 6;
    static constexpr int kProfileRow = 4;
    static constexpr int kReturnRow = 5;

    explicit OptionsState(StateContext* context);

    void onEnter() override;
    void onExit() override;
    void handleEvent(const SDL_Event& event) override;
    void render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport) override;

    void toggleFullscreen();
    void toggleMusic();
    void toggleSoundEffects();
    void toggleSmoothScroll();
    void returnToMenu();
    void openProfile();

    // Where MUSIC mutes; the process-wide audio system unless a test sets another.
    void setAudio(IAudioSystem* audio) { audio_ = audio; }

    // The text a row shows in its value place.
    std::string rowValue(int row) const;

    int selectedRow = 0;

private:
    void activateRow(int row);
    void drawRow(SDL_Renderer* renderer, Font* font, int row, float x, float top);

    IAudioSystem* audio_;
};
