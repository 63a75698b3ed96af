#pragma once

#include <array>
#include <string>

#include <SDL_rect.h>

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

    // The panel, its list box and the six rows, on the canvas from its origin (ox, oy): the list
    // box and the panel are as tall as the rows need.
    struct Layout
    {
        SDL_FRect panel{};
        SDL_FRect list{};
        std::array<SDL_FRect, kRowCount> rows{};
    };
    static Layout layout(float ox, float oy);
    // Where a row's value starts: right-aligned on the toggle rows, centred on the others, and
    // never closer than kLabelGap to the end of its label (labelRight; the row's left edge when
    // it has none).
    static float valueX(int row, const SDL_FRect& rowRect, float labelRight, float valueWidth);
    static constexpr float kLabelGap = 18.0f;
    static constexpr float kRowInset = 16.0f;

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
    void drawRow(SDL_Renderer* renderer, Font* font, int row, const SDL_FRect& rect);

    IAudioSystem* audio_;
};
