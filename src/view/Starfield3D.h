#pragma once

#include <random>
#include <vector>

#include <SDL_pixels.h>

struct SDL_Renderer;

struct Star3D
{
    float x = 0, y = 0, z = 1;    // x, y within +-50; z the depth 0.1..120, smaller is nearer
    float vx = 0, vy = 0, vz = 0; // per 1/60 s
    float targetVx = 0, targetVy = 0, targetVz = 0;
    float boostFrames = 0;
    bool boosting = false;
    int colourIndex = 0;
};

// A small depth star field projected as single pixels, with random boosts, a gentle sway and an
// optional attractor that bends the projection toward a point.
class Starfield3D
{
public:
    Starfield3D();

    void init(int width, int height, int count);
    void resize(int width, int height);
    void setAttractor(float x, float y, float strength);
    void update(float dtSeconds);
    void draw(SDL_Renderer* renderer, float offsetX, float offsetY, float alpha, bool grayscale);

    void startBoost(Star3D& star);
    void respawn(size_t index);

    // The colour a star of a palette entry is drawn with.
    static SDL_Color drawColour(int colourIndex, float alpha, bool grayscale);

    const std::vector<Star3D>& getStars() const { return stars; }
    std::vector<Star3D>& getStars() { return stars; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    float getCentreX() const { return centreX; }
    float getCentreY() const { return centreY; }
    bool attractorOn() const { return attractorEnabled; }
    float getAttractorX() const { return attractorX; }
    float getAttractorY() const { return attractorY; }
    float getAttractorStrength() const { return attractorStrength; }

private:
    float unit();

    std::vector<Star3D> stars;
    int width = 800;
    int height = 600;
    float centreX = 400;
    float centreY = 300;
    bool attractorEnabled = false;
    float attractorX = 0;
    float attractorY = 0;
    float attractorStrength = 0;
    std::mt19937 engine;
};
