#pragma once

#include <vector>

#include <SDL_rect.h>

struct SDL_Renderer;

struct FlatStar
{
    float x = 0, y = 0;
    float size = 0;  // pixels, 0.2..1.0
    float speed = 0; // pixels per second, 22..50
};

// Tiny white squares drifting down the screen; the density follows the screen area.
class Starfield
{
public:
    void init(int count, int width, int height);
    void update(float dtSeconds, int width, int height);
    void draw(SDL_Renderer* renderer);

    const std::vector<FlatStar>& getStars() const { return stars; }
    std::vector<FlatStar>& getStars() { return stars; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

    // The star count for an output of width x height.
    static int countFor(int width, int height);

private:
    std::vector<FlatStar> stars;
    int width = 0;
    int height = 0;
    std::vector<SDL_FRect> rects; // drawing scratch, kept between frames
};
