/*
 * Keeps a set of stars moving through a small box in depth and projects each to a single pixel.
 * init sizes the list and lets respawn give every star its first state; update then advances them
 * and respawns those that leave the box, and draw only reads them. Speeds are per 1/60 s, so
 * update scales them by the elapsed time. Sway and attractor act on the projected point alone and
 * never change a star's position.
 */
#include "view/Starfield3D.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <SDL.h>

namespace {

constexpr std::array<SDL_Color, 5> kPalette{{
    {255, 255, 255, 255},
    {200, 200, 255, 255},
    {255, 220, 180, 255},
    {180, 220, 255, 255},
    {255, 180, 200, 255},
}};

constexpr float kFocal = 320.0f;

float signOf(float v)
{
    return v >= 0.0f ? 1.0f : -1.0f;
}

} // namespace

Starfield3D::Starfield3D() : engine(std::random_device{}()) {}

float Starfield3D::unit()
{
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is in [0, 1)
    // and never rounds up to 1.
    return static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f);
}

void Starfield3D::init(int w, int h, int count)
{
    resize(w, h);
    // A negative count gives an empty field; cast directly to size_t it would become a huge size.
    stars.resize(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < stars.size(); ++i) {
        respawn(i);
    }
}

void Starfield3D::resize(int w, int h)
{
    width = w;
    height = h;
    centreX = static_cast<float>(w) * 0.5f;
    centreY = static_cast<float>(h) * 0.5f;
}

void Starfield3D::setAttractor(float x, float y, float strength)
{
    // Zero or negative strength switches the pull off and leaves the old position in place.
    if (strength <= 0.0f) {
        attractorEnabled = false;
        attractorStrength = 0;
        return;
    }
    attractorEnabled = true;
    attractorStrength = strength;
    // The inner max keeps the upper bound from dropping below 0, which std::clamp does not allow.
    attractorX = std::clamp(x, 0.0f, static_cast<float>(std::max(width, 0)));
    attractorY = std::clamp(y, 0.0f, static_cast<float>(std::max(height, 0)));
}

void Starfield3D::respawn(size_t index)
{
    Star3D& s = stars[index];
    float x = 0, y = 0;
    bool outside = false;
    // Up to eight tries for a point at least 2.5 from the axis (6.25 is 2.5 squared), as stars
    // near it would hardly leave the screen centre.
    for (int attempt = 0; attempt < 8 && !outside; ++attempt) {
        x = unit() * 50.0f - 25.0f;
        y = unit() * 50.0f - 25.0f;
        outside = x * x + y * y >= 6.25f;
    }
    // If every try fell inside, the star moves to the corner (2.5, 2.5) of its own quadrant, about
    // 3.5 from the axis.
    if (!outside) {
        x = 2.5f * signOf(x);
        y = 2.5f * signOf(y);
    }
    s.x = x;
    s.y = y;
    s.z = unit() * 119.0f + 1.0f;

    if (unit() < 0.5f) { // calm star
        s.vx = unit() * 0.2f - 0.1f;
        s.vy = unit() * 0.2f - 0.1f;
        // Negative vz brings the star nearer, here by 0.48 to 0.72 per 1/60 s.
        s.vz = (unit() * 0.4f + 0.8f) * -0.6f;
    } else { // lively star
        s.vx = unit() * 0.4f - 0.2f;
        s.vy = unit() * 0.4f - 0.2f;
        if (unit() < 0.3f) {
            s.vz = (unit() * 0.3f + 0.5f) * 0.6f;
        } else {
            s.vz = (unit() * 0.4f + 0.8f) * -0.6f;
        }
    }
    // A star with almost no sideways drift is pushed away from the axis at 0.04 to 0.14.
    if (std::fabs(s.vx) < 0.02f && std::fabs(s.vy) < 0.02f) {
        s.vx = (unit() * 0.1f + 0.04f) * signOf(s.x);
        s.vy = (unit() * 0.1f + 0.04f) * signOf(s.y);
    }
    s.targetVx = s.vx;
    s.targetVy = s.vy;
    s.targetVz = s.vz;
    s.boosting = false;
    s.boostFrames = 0;
    s.colourIndex = std::uniform_int_distribution<int>(0, 4)(engine);
    if (unit() < 0.4f) {
        startBoost(s);
    }
}

void Starfield3D::startBoost(Star3D& s)
{
    s.targetVx = unit() - 0.5f;
    s.targetVy = unit() - 0.5f;
    const float r = unit();
    const float q = unit();
    // About 88 of 100 boosts approach at 0.42 to 0.78; the others recede at 0.30 to 0.60.
    if (r >= 0.12f) {
        s.targetVz = (q * 0.6f + 0.7f) * -0.6f; // approach
    } else {
        s.targetVz = (q * 0.5f + 0.5f) * 0.6f; // recede
    }
    s.boosting = true;
    s.boostFrames = unit() * 90.0f + 30.0f;
}

void Starfield3D::update(float dt)
{
    const float f = dt * 60.0f;
    for (size_t i = 0; i < stars.size(); ++i) {
        Star3D& s = stars[i];
        if (!s.boosting && unit() < f * 0.002f) {
            startBoost(s);
        }
        if (s.boosting) {
            s.boostFrames -= f;
            // Each 1/60 s closes 2% of the gap to the target; the speed reached stays when the
            // boost ends.
            const float k = f * 0.02f;
            s.vx += (s.targetVx - s.vx) * k;
            s.vy += (s.targetVy - s.vy) * k;
            s.vz += (s.targetVz - s.vz) * k;
            if (s.boostFrames <= 0.0f) {
                s.boosting = false;
            }
        }
        s.x += s.vx * f;
        s.y += s.vy * f;
        s.z += s.vz * f;
        // Respawning at 0.1 keeps z above zero, because draw divides by it.
        if (s.z <= 0.1f || s.z >= 120.0f || std::fabs(s.x) > 50.0f || std::fabs(s.y) > 50.0f) {
            respawn(i);
        }
    }
}

SDL_Color Starfield3D::drawColour(int colourIndex, float alpha, bool grayscale)
{
    // The second modulo makes negative indices valid: -1 becomes 4.
    SDL_Color c = kPalette[static_cast<size_t>(((colourIndex % 5) + 5) % 5)];
    if (grayscale) {
        const float grey = 0.587f * c.g + 0.299f * c.r + 0.114f * c.b;
        c.r = c.g = c.b = static_cast<Uint8>(grey);
    }
    c.a = static_cast<Uint8>(std::clamp(static_cast<float>(c.a) * alpha, 0.0f, 255.0f));
    return c;
}

void Starfield3D::draw(SDL_Renderer* renderer, float offsetX, float offsetY, float alpha, bool grayscale)
{
    if (!renderer) {
        return;
    }
    const float t = static_cast<float>(SDL_GetTicks64()) * 0.001f;
    const float swayX = 0.4f * std::cos(0.9f * t) + 1.6f * std::sin(1.7f * t);
    const float swayY = 0.96f * std::sin(1.1f * t + 3.7f);
    const bool attract = attractorEnabled && attractorStrength > 0.0f;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    for (const Star3D& s : stars) {
        // A star at x = 5, z = 80 gets k = 4 and lands 20 pixels right of the centre.
        const float k = kFocal / s.z;
        float sx = k * s.x + centreX + swayX;
        float sy = k * s.y + centreY + swayY;
        if (attract) {
            const float dx = attractorX - sx;
            const float dy = attractorY - sy;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The 1 keeps the divisor above zero; at most 35% of the way to the attractor is
            // covered.
            const float pull = std::clamp(attractorStrength / (d + attractorStrength + 1.0f), 0.0f, 0.35f);
            sx += pull * dx;
            sy += pull * dy;
        }
        if (sx < 0.0f || sx > w || sy < 0.0f || sy > h) {
            continue;
        }
        const SDL_Color c = drawColour(s.colourIndex, alpha, grayscale);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        const SDL_FRect dot{offsetX + sx, offsetY + sy, 1.0f, 1.0f};
        SDL_RenderFillRectF(renderer, &dot);
    }
}
