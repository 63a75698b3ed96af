#pragma once

#include <SDL.h>

class CoopGameView;
class SingleBoardView;
struct StateContext;
struct TextureSlots;

// The ended game under the game-over panel, through the playing screen's views: the co-op well
// after a co-op game (frozen: the model is no longer stepped and its effects stand still), else
// the single board with no countdown, challenge-clear transition or mission log over it. Neither
// steps a model, so no clock runs behind the panel. Leaves blending on, so that the panel's
// dimming layer dims the scene.
void drawGameOverScene(SDL_Renderer* renderer, const StateContext& context, const TextureSlots& slots,
                       SingleBoardView& singleView, CoopGameView& coopView, const SDL_Rect& viewport, float scale);

// Whether the game that ended was a co-op game (the single board then stood idle behind it).
bool endedGameWasCoop(const StateContext& context);
