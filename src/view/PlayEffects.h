#pragma once

#include "view/BurstParticle.h"
#include "view/CoopDividerEffect.h"
#include "view/Starfield3D.h"

struct SDL_Renderer;

// The drawing state both play views share by design: the faint board star field inside the
// well, the co-op divider and the four-row spark bursts. One owner (PlayViews) hands the same
// object to the single-board and the co-op view, so the stars and sparks live on when play moves
// from one view to the other.
class PlayEffects
{
public:
    // Readies the board field for a width x height area and advances it by dt seconds: 180 stars on
    // the first play frame, only resized (its stars kept) after that.
    void stepBoardStarfield(int width, int height, float dt);
    // Draws the board field faintly in grey with its top-left corner at (x, y), swaying by under two
    // units with the time in seconds.
    void drawBoardStarfieldAt(SDL_Renderer* renderer, float x, float y, float seconds);
    // makeSparkBurst(x, y) appended to the burst list.
    void spawnSparkBurst(float x, float y);

    Starfield3D boardStarfield;
    bool boardStarfieldInitialized = false; // the first play frame has filled it
    CoopDividerEffect divider;
    SparkBursts sparkBursts;
};
