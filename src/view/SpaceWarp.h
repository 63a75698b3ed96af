#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "graphics/Canvas.h"

struct SDL_Renderer;

enum class WarpMode : int
{
    Forward = 0,
    BankLeft = 1,
    BankRight = 2,
    Reverse = 3,
    Autopilot = 4,
};

struct WarpStar
{
    float x = 0, y = 0, z = 0; // x, y in tunnel units; z the depth
    float speed = 0;           // depth units per second
    float prevX = 0, prevY = 0, curX = 0, curY = 0;
    float brightness = 1;
    uint8_t shade = 0;
};

struct WarpComet
{
    float x = 0, y = 0, z = 0;
    float speed = 0;
    float life = 0, maxLife = 0;
    float prevX = 0, prevY = 0, curX = 0, curY = 0;
    float maxTrail = 0;
    float thickness = 0;
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

// The main menu's background: grey stars streaming out of a warp tunnel, occasional comets, and a
// camera that flies forward, banks, reverses or wanders on autopilot.
class SpaceWarp
{
public:
    static constexpr float kSpread = 1.45f;
    static constexpr float kFocalScale = 122.85f;
    static constexpr float kMargin = 60.0f;
    static constexpr float kMinZ = 2.0f;
    static constexpr float kMaxZ = 320.0f;
    static constexpr float kStarTrailLimit = 36.0f;

    SpaceWarp();

    void init(int width, int height, int count);
    void resize(int width, int height);
    void setMode(WarpMode mode);
    void engageAutopilot();
    void pickAutopilotTarget();
    void spawnComet();
    void respawnStar(WarpStar& star);
    void update(float dtSeconds);
    void draw(SDL_Renderer* renderer, float alpha);

    // speedMul with a floor of 0.01 on its magnitude, keeping its sign (0 counts as positive).
    static float effectiveSpeed(float speedMul);

    struct Spread
    {
        float x, y;
    };
    // The tunnel's half-size in tunnel units for a cross-section factor s.
    Spread spreadFor(float s) const;
    // A random point of the spread outside the small central hole (ten tries, then on its rim).
    void placeOutsideHole(const Spread& spread, float& x, float& y);

    const std::vector<WarpStar>& getStars() const { return stars; }
    std::vector<WarpStar>& getStars() { return stars; }
    const std::vector<WarpComet>& getComets() const { return comets; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    float getCentreX() const { return centreX; }
    float getCentreY() const { return centreY; }
    float getFocal() const { return focal; }
    float getSpeedMul() const { return speedMul; }
    float getDriftX() const { return driftX; }
    float getDriftY() const { return driftY; }
    WarpMode getMode() const { return mode; }
    bool isAutopilot() const { return autopilot; }
    float getHold() const { return hold; }
    float getTargetSpeed() const { return targetSpeed; }
    float getTargetDriftX() const { return targetDriftX; }
    float getTargetDriftY() const { return targetDriftY; }
    float getCometTimer() const { return cometTimer; }

private:
    float unit();
    bool project(float x, float y, float z, float& sx, float& sy) const;

    std::vector<WarpStar> stars;
    std::vector<WarpComet> comets;
    std::mt19937 engine;
    int width = kCanvasWidth;
    int height = kCanvasHeight;
    float centreX = kCanvasWidth / 2;
    float centreY = kCanvasHeight / 2;
    float focal = 520;
    float speedMul = 1;
    float driftX = 0;
    float driftY = 0;
    WarpMode mode = WarpMode::Forward;
    bool autopilot = false;
    float hold = 0;
    float targetSpeed = 1;
    float targetDriftX = 0;
    float targetDriftY = 0;
    float cometTimer = 0;
    bool trails = true;
};
