/*
 * Keeps a flat field of white squares falling down the screen. update refills it whenever the size
 * changes or it is empty, so no earlier init is needed. draw copies the positions into a reused
 * buffer and fills them in one batch.
 */
#include "view/Starfield.h"

#include <algorithm>
#include <random>

#include <SDL.h>

#include "view/Rand15.h"

namespace {

float unitDraw(std::mt19937& engine)
{
    return static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f);
}

} // namespace

int Starfield::countFor(int w, int h)
{
    // Multiplied in 64 bits so that large sizes cannot overflow. 1920 x 1080 gives 259 + 120 = 379
    // stars.
    const long long area = static_cast<long long>(std::max(w, 0)) * std::max(h, 0);
    return static_cast<int>(std::min<long long>(area / 8000 + 120, 1 << 20));
}

void Starfield::init(int count, int w, int h)
{
    count = std::max(count, 0);
    stars.clear();
    stars.reserve(static_cast<size_t>(count));
    std::random_device device;
    std::mt19937 engine(device());
    for (int i = 0; i < count; ++i) {
        FlatStar s;
        s.x = unitDraw(engine) * static_cast<float>(w);
        s.y = unitDraw(engine) * static_cast<float>(h);
        s.size = unitDraw(engine) * 0.8f + 0.2f;
        // Between 22 and 50 px per second.
        s.speed = (unitDraw(engine) * 0.8f + 0.2f) * 35.0f + 15.0f;
        stars.push_back(s);
    }
    width = w;
    height = h;
}

void Starfield::update(float dt, int w, int h)
{
    // An empty output (a minimised window) leaves the field as it is.
    if (w <= 0 || h <= 0) {
        return;
    }
    if (w != width || h != height || stars.empty()) {
        init(countFor(w, h), w, h);
    }
    const auto fh = static_cast<float>(height);
    for (FlatStar& s : stars) {
        s.y += dt * s.speed;
        if (s.y > fh) {
            // Subtracting keeps the overshoot: y = 1083 at height 1080 becomes 3. width is above 0
            // here, so the modulo is defined.
            s.y -= fh;
            s.x = static_cast<float>(rand15() % width);
        }
    }
}

void Starfield::draw(SDL_Renderer* renderer)
{
    if (!renderer) {
        return;
    }
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    rects.clear();
    for (const FlatStar& s : stars) {
        rects.push_back({s.x, s.y, s.size, s.size});
    }
    // One call for the whole field: the same squares as filling them one by one.
    SDL_RenderFillRectsF(renderer, rects.data(), static_cast<int>(rects.size()));
}
