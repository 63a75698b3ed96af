#pragma once

// What code that draws off-screen or over the whole output must hand back to its caller: the
// renderer's target, scale and viewport. The viewport is read at scale 1, as SDL2 stores it
// multiplied by the scale in force when it was set.

#include <SDL.h>
#include <gtest/gtest.h>

struct RendererViewState
{
    SDL_Texture* target = nullptr;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_Rect viewport{};

    // Read without changing the renderer.
    static RendererViewState of(SDL_Renderer* renderer)
    {
        RendererViewState state;
        state.target = SDL_GetRenderTarget(renderer);
        SDL_RenderGetScale(renderer, &state.scaleX, &state.scaleY);
        SDL_RenderSetScale(renderer, 1.0f, 1.0f);
        SDL_RenderGetViewport(renderer, &state.viewport);
        SDL_RenderSetScale(renderer, state.scaleX, state.scaleY);
        return state;
    }

    friend ::testing::AssertionResult sameViewState(const RendererViewState& want, const RendererViewState& got)
    {
        const SDL_Rect& a = want.viewport;
        const SDL_Rect& b = got.viewport;
        if (want.target == got.target && want.scaleX == got.scaleX && want.scaleY == got.scaleY && a.x == b.x &&
            a.y == b.y && a.w == b.w && a.h == b.h) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "target " << got.target << ", scale " << got.scaleX << " x " << got.scaleY << ", viewport (" << b.x
               << ", " << b.y << ", " << b.w << ", " << b.h << "); expected target " << want.target << ", scale "
               << want.scaleX << " x " << want.scaleY << ", viewport (" << a.x << ", " << a.y << ", " << a.w << ", "
               << a.h << ")";
    }
};
