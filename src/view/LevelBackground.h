#pragma once

#include "graphics/SdlHandles.h"

// The full-screen picture behind the play screen: one image per level, cross-faded on level
// changes, drifting slowly under a breathing veil. Owns its two textures.
class LevelBackground
{
public:
    enum Phase : int
    {
        Idle = 0,
        FadeOut = 1,
        FadeIn = 2,
    };

    static constexpr int kMaxLevel = 32;

    void setLevel(SDL_Renderer* renderer, int level);
    void update(float dtMs);
    void render(SDL_Renderer* renderer, int width, int height, float timeMs);
    void drawLayer(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, float scale, float timeMs,
                   float alpha);
    // Destroys both textures; must run before the renderer is destroyed.
    void reset();

    int getPhase() const { return phase; }
    int getCurrentLevel() const { return currentLevel; }
    int getNextLevel() const { return nextLevel; }
    float getElapsed() const { return elapsed; }
    float getDuration() const { return duration; }
    bool hasCurrent() const { return current != nullptr; }
    bool hasNext() const { return next != nullptr; }

private:
    float phaseDuration() const;
    void beginPhase(int newPhase);

    TexturePtr current;
    TexturePtr next;
    int currentLevel = -1;
    int nextLevel = -1;
    float elapsed = 0;
    float duration = 0;
    float crossFadeMs = 1200;
    int phase = Idle;
    int failedLevel = -1; // a level whose image failed to load; not retried until the level changes
};
