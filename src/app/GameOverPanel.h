#pragma once

#include <string>

#include "app/GameOverFlow.h"

class Font;
struct SDL_Renderer;

// What the game-over panel shows.
struct GameOverPanelModel
{
    int score = 0;
    int lines = 0;
    int level = 0;
    bool newHighscore = false;
    bool saveFailed = false; // the result is entered but not in the score file
    bool entryActive = false;
    bool coop = false;
    int activeField = 0;
    std::string name; // the name being typed (the active field's)
    bool caretOn = true;
};

// What the panel shows for the game that has ended: the name of the field being typed (the second
// player's in a co-op game once the first is in).
GameOverPanelModel gameOverPanelModelOf(const FinishedGame& ended, const NameEntry& entry, bool newHighscore,
                                        bool caretOn);

// The caret blinks 500 ms on, 500 ms off.
bool gameOverCaretOn(unsigned long long ticksMs);

// Dims the whole output (alpha 180) and draws the panel in canvas units from the canvas origin,
// under the renderer's current scale.
void drawGameOverPanel(SDL_Renderer* renderer, Font* font, float originX, float originY,
                       const GameOverPanelModel& model);
