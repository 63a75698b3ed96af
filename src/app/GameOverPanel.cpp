/*
 * Copies what the game-over panel needs out of the ended game and the name entry, and draws it
 * without keeping state between frames. Drawing goes from back to front: the dimming layer, the
 * border, the box and the headline with the score, then either the remaining results with the key
 * hints or the name field. Positions are fixed canvas units with the caller's origin added.
 * Without a font, drawing stops after the empty box.
 */
#include "app/GameOverPanel.h"

#include <cstdio>

#include <SDL.h>

#include "graphics/Font.h"
#include "graphics/PixelLines.h"
#include "graphics/RenderTargetScope.h"

GameOverPanelModel gameOverPanelModelOf(const FinishedGame& ended, const NameEntry& entry, bool newHighscore,
                                        bool caretOn)
{
    GameOverPanelModel model;
    model.score = ended.score;
    model.lines = ended.lines;
    model.level = ended.level;
    model.newHighscore = newHighscore;
    model.saveFailed = entry.saveFailed;
    model.entryActive = entry.active;
    model.coop = ended.mode != NameEntryMode::SingleBoard;
    model.activeField = entry.activeField;
    // The co-op check comes first, so a single-board game shows playerName whatever activeField
    // holds.
    model.name = (model.coop && entry.activeField != 0) ? entry.secondName : entry.playerName;
    model.caretOn = caretOn;
    return model;
}

namespace {

// These place the panel's centre at (600, 500) from the canvas origin: 350 + 500 / 2 and 325 + 350
// / 2.
constexpr float kPanelX = 350.0f;
constexpr float kPanelY = 325.0f;
constexpr float kPanelW = 500.0f;
constexpr float kPanelH = 350.0f;

// Zeroes both sizes before measuring, so they hold a value even if the font writes none.
void measure(Font& font, const std::string& text, float scale, int* w, int* h)
{
    *w = 0;
    *h = 0;
    font.measureText(text, scale, w, h);
}

// Centres across the panel, but y counts from the canvas origin, not the panel's top: 365 is 40
// units below the top edge at 325. A text 200 wide starts at 350 + 150 = 500.
void centred(SDL_Renderer* r, Font& font, float originX, float originY, const std::string& text, float y, float scale,
             SDL_Color colour)
{
    int w = 0;
    int h = 0;
    measure(font, text, scale, &w, &h);
    font.drawText(r, originX + kPanelX + (kPanelW - static_cast<float>(w)) / 2.0f, originY + y, text, scale, colour);
}

} // namespace

bool gameOverCaretOn(unsigned long long ticksMs)
{
    // 700 / 500 is 1, odd, so off; 1200 / 500 is 2, even, so on.
    return (ticksMs / 500) % 2 == 0;
}

void drawGameOverPanel(SDL_Renderer* renderer, Font* font, float originX, float originY,
                       const GameOverPanelModel& model)
{
    if (!renderer) {
        return;
    }
    {
        // The dimming layer covers the whole output, outside the canvas too.
        // It dims, whatever blend mode the scene under it left (the co-op view leaves none).
        RenderTargetScope output(renderer);
        // Meant for the dimming fill only: the scope object ends with this block, before the
        // panel's own coordinates are used.
        output.useWholeOutput();
        SDL_BlendMode previous = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(renderer, &previous);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 180);
        SDL_RenderFillRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, previous);
    }

    const float px = originX + kPanelX;
    const float py = originY + kPanelY;
    SDL_SetRenderDrawColor(renderer, 100, 120, 200, 255);
    // A filled rectangle 3 units larger on each side; the box drawn over it leaves just the rim
    // visible.
    const SDL_FRect border{px - 3.0f, py - 3.0f, kPanelW + 6.0f, kPanelH + 6.0f};
    SDL_RenderFillRectF(renderer, &border);
    SDL_SetRenderDrawColor(renderer, 20, 25, 35, 255);
    const SDL_FRect box{px, py, kPanelW, kPanelH};
    SDL_RenderFillRectF(renderer, &box);
    if (!font) {
        return;
    }
    // Set again, because the block above put the earlier blend mode back.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    const SDL_Color white{255, 255, 255, 255};
    const SDL_Color gold{255, 220, 0, 255};
    const SDL_Color grey{150, 150, 150, 255};
    const SDL_Color label{200, 200, 220, 255};
    if (model.newHighscore) {
        centred(renderer, *font, originX, originY, "NEW HIGH SCORE!", 365.0f, 2.0f, gold);
    } else {
        centred(renderer, *font, originX, originY, "GAME OVER", 365.0f, 2.0f, SDL_Color{255, 60, 60, 255});
    }
    // Ample for a label and any 32-bit number, which takes at most 11 characters.
    char text[64];
    std::snprintf(text, sizeof text, "SCORE: %d", model.score);
    centred(renderer, *font, originX, originY, text, 425.0f, 1.2f, white);

    if (!model.entryActive) {
        std::snprintf(text, sizeof text, "LINES: %d", model.lines);
        centred(renderer, *font, originX, originY, text, 465.0f, 1.2f, white);
        std::snprintf(text, sizeof text, "LEVEL: %d", model.level);
        centred(renderer, *font, originX, originY, text, 505.0f, 1.2f, white);
        // The warning has its own row between LEVEL at 505 and the hints at 585, so nothing moves
        // when it appears.
        if (model.saveFailed) {
            centred(renderer, *font, originX, originY, "THE RESULT COULD NOT BE SAVED", 545.0f, 0.8f,
                    SDL_Color{255, 60, 60, 255});
        }
        centred(renderer, *font, originX, originY, "PRESS ENTER TO RESTART", 585.0f, 0.9f, gold);
        centred(renderer, *font, originX, originY, "PRESS ESC FOR MENU", 615.0f, 0.9f, gold);
        return;
    }

    const char* prompt = "ENTER NAME:";
    float boxW = 300.0f;
    const char* hint = "PRESS ENTER TO SUBMIT";
    float hintY = 605.0f;
    if (model.coop) {
        // Any field but 0 counts as the second player, just as when the model picks the name.
        prompt = model.activeField == 0 ? "PLAYER 1:" : "PLAYER 2:";
        boxW = 260.0f;
        hint = model.activeField == 0 ? "PRESS ENTER FOR NEXT NAME" : "PRESS ENTER TO SUBMIT";
        hintY = 625.0f;
    }
    centred(renderer, *font, originX, originY, prompt, 485.0f, 1.0f, label);

    // The 300-unit box starts 100 units into the panel, the narrower co-op box 120.
    const float boxX = px + (kPanelW - boxW) / 2.0f;
    const float boxY = originY + 525.0f;
    const SDL_FRect input{boxX, boxY, boxW, 40.0f};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRectF(renderer, &input);
    SDL_SetRenderDrawColor(renderer, 255, 220, 0, 255);
    PixelLines::outline(renderer, input);

    int tw = 0;
    int th = 0;
    measure(*font, model.name, 1.2f, &tw, &th);
    // An empty name may have no height, so "A" supplies it, or 24 if that fails too. The width
    // stays 0, which puts the caret at the middle of the box.
    if (model.name.empty()) {
        int aw = 0;
        measure(*font, "A", 1.2f, &aw, &th);
        if (th <= 0) {
            th = 24;
        }
    }
    // The caret's width is left out, so the name does not shift as the caret blinks. A name 60
    // wide in the 300 box starts at 120 and its caret at 180.
    const float nameX = boxX + (boxW - static_cast<float>(tw)) / 2.0f;
    const float nameY = boxY + (40.0f - static_cast<float>(th)) / 2.0f;
    if (!model.name.empty()) {
        font->drawText(renderer, nameX, nameY, model.name, 1.2f, white);
    }
    if (model.caretOn) {
        font->drawText(renderer, nameX + static_cast<float>(tw), nameY, "_", 1.2f, white);
    }
    centred(renderer, *font, originX, originY, hint, hintY, 0.8f, grey);
}
