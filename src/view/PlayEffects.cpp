/*
 * Advances, draws and feeds the effects the play views share; the star field must be stepped once
 * before it is drawn, since that step fills it.
 */
#include "view/PlayEffects.h"

#include <cmath>

void PlayEffects::stepBoardStarfield(int width, int height, float dt)
{
    if (!boardStarfieldInitialized) {
        boardStarfield.init(width, height, 180);
        boardStarfieldInitialized = true;
    } else {
        boardStarfield.resize(width, height);
    }
    boardStarfield.update(dt);
}

void PlayEffects::drawBoardStarfieldAt(SDL_Renderer* renderer, float x, float y, float seconds)
{
    // The rates 0.9, 1.7 and 1.1 repeat together only after about 63 seconds.
    boardStarfield.draw(renderer, x + 0.4f * std::cos(0.9f * seconds) + 1.6f * std::sin(1.7f * seconds),
                        y + 0.96f * std::sin(1.1f * seconds + 3.7f), 0.22f, true);
}

void PlayEffects::spawnSparkBurst(float x, float y)
{
    sparkBursts.add(makeSparkBurst(x, y));
}
