#pragma once

#include "graphics/SdlHandles.h"

struct LayerPlacement;

// The full-screen picture behind the play screen: one image per level, cross-faded on level
// changes, drifting slowly under a breathing veil. Owns its two textures and two copies of the
// current one at the size it is drawn at.
//
// A software rasteriser pays for every pixel it blends and every texel it samples, so a frame
// draws one opaque copy of the picture instead of a scaled, blended picture and a blended veil:
// the copy is made at the output size (re-made when that size or the picture changes), and the
// idle veil is laid over it once for each strength the breathing reaches (an opaque picture under
// the veil is the same as that picture darkened by it). The fades darken the copy through its
// colour modulation, as their translucency over the frame's black amounts to. Where the renderer
// cannot draw into a texture, the picture and the veil are drawn as they are.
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
    // The frame's background over width x height pixels. `covered`, when given, is a rectangle of
    // output pixels the frame covers afterwards with opaque pixels of its own (the well): a GPU
    // renderer leaves the picture out there.
    void render(SDL_Renderer* renderer, int width, int height, float timeMs, const SDL_Rect* covered = nullptr);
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

    // The idle veil's alpha at a running clock of timeMs: 31 to 54, one breath in about 12.6 s.
    static Uint8 veilAlpha(float timeMs);

private:
    // A copy of the current picture at an output size, made for one picture and one veil alpha.
    struct Copy
    {
        TexturePtr texture;
        SDL_Renderer* renderer = nullptr;
        unsigned picture = 0; // pictureSerial when made; 0 for none
        int width = 0;
        int height = 0;
        int veil = -1; // the veil alpha laid over it, -1 for none
        bool failed = false;
    };

    float phaseDuration() const;
    void beginPhase(int newPhase);
    void showNext();
    // The copy for this picture, size and veil (-1: none), made or re-made as needed; null when
    // the renderer cannot make it.
    SDL_Texture* copyOf(SDL_Renderer* renderer, Copy& copy, int width, int height, int veil);
    // Draws source into target, stretched, with the veil of that alpha over it (-1: none).
    bool fillCopy(SDL_Renderer* renderer, SDL_Texture* target, SDL_Texture* source, int veil);
    // The current picture from its copy, unblended, darkened to shade / 255; false when there is
    // no copy to draw from.
    bool drawCopy(SDL_Renderer* renderer, int width, int height, float scale, float timeMs, int veil, Uint8 shade,
                  const SDL_Rect* covered);
    // The copy at `at` but for the covered rectangle, as one draw; false where it is drawn whole.
    static bool drawAround(SDL_Renderer* renderer, SDL_Texture* texture, const LayerPlacement& at,
                           const SDL_Rect& covered, int width, int height, Uint8 shade);

    TexturePtr current;
    TexturePtr next;
    int currentLevel = -1;
    int nextLevel = -1;
    float elapsed = 0;
    float duration = 0;
    float crossFadeMs = 1200;
    int phase = Idle;
    int failedLevel = -1;       // a level whose image failed to load; not retried until the level changes
    unsigned pictureSerial = 0; // counts the pictures that became current (a texture's address may recur)
    Copy plain;
    Copy veiled;
};
