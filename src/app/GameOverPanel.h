#pragma once

#include <string>

class Font;
struct SDL_Renderer;

// What the game-over panel shows.
struct GameOverPanelModel
{
    int score = 0;
    int lines = 0;
    int level = 0;
    bool newHighscore = false;
    bool entryActive = false;
    bool coop = false;
    int activeField = 0;
    std::string name; // the name being typed (the active field's)
    bool caretOn = true;
};

// The caret blinks 500 ms on, 500 ms off.
bool gameOverCaretOn(unsigned long long ticksMs);

// Dims the whole output (alpha 180) and draws the panel in canvas units from the canvas origin,
// under the renderer's current scale.
void drawGameOverPanel(SDL_Renderer* renderer, Font* font, float originX, float originY,
                       const GameOverPanelModel& model);
