/*
 * Computes where a slowly moving picture lies over the output and converts points between the two.
 * placeLayer derives pan, turn and zoom from the clock alone and uses coveringScale as the lower
 * limit of the zoom; the two point functions undo each other for one placement.
 */
#include "view/LayerPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

} // namespace

// Takes the largest scale any corner asks for. A centred, unturned 100 x 100 picture needs 2 * (50
// + 1) / 100 = 1.02. Sizes must be positive, and the unsigned use of the cosine holds for turns up
// to 90 degrees.
float coveringScale(float w, float h, float panX, float panY, float angleDeg)
{
    const float rad = angleDeg * kRadiansPerDegree;
    const float c = std::cos(rad);
    const float sn = std::fabs(std::sin(rad));
    float needed = 0.0f;
    for (const float cornerX : {-w / 2.0f, w / 2.0f}) {
        for (const float cornerY : {-h / 2.0f, h / 2.0f}) {
            // One unit beyond the corner absorbs the rounding of the rotated copy's edges.
            const float dx = std::fabs(cornerX - panX) + 1.0f;
            const float dy = std::fabs(cornerY - panY) + 1.0f;
            // The corner in the picture's own axes, bounded for either turning direction.
            needed = std::max(needed, 2.0f * (dx * c + dy * sn) / w);
            needed = std::max(needed, 2.0f * (dx * sn + dy * c) / h);
        }
    }
    return needed;
}

LayerPlacement placeLayer(int width, int height, float scale, float timeMs)
{
    const float t = timeMs * 0.001f;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float panX = 0.02f * w * std::sin(0.11f * t);
    const float panY = 0.015f * h * std::cos(0.09f * t);
    const float angle = 1.25f * std::sin(0.035f * t);
    const float drift = std::max(scale + 0.02f * std::sin(0.07f * t) + 0.01f * std::sin(0.23f * t), 0.4f);
    // At zoom 1 the drift alone could dip to about 0.97 and bare the edges.
    const float s = std::max(drift, coveringScale(w, h, panX, panY, angle));
    const float dw = w * s;
    const float dh = h * s;
    return {{panX + (w - dw) / 2.0f, panY + (h - dh) / 2.0f, dw, dh}, angle};
}

SDL_FPoint outputPointOf(const LayerPlacement& p, SDL_FPoint uv)
{
    const float c = std::cos(p.angle * kRadiansPerDegree);
    const float s = std::sin(p.angle * kRadiansPerDegree);
    const float dx = (uv.x - 0.5f) * p.dst.w;
    const float dy = (uv.y - 0.5f) * p.dst.h;
    return {p.dst.x + p.dst.w / 2.0f + c * dx - s * dy, p.dst.y + p.dst.h / 2.0f + s * dx + c * dy};
}

SDL_FPoint picturePointAt(const LayerPlacement& p, SDL_FPoint at)
{
    // Written as a negated test so that NaN sizes are caught along with empty ones before the
    // division.
    if (!(p.dst.w > 0.0f && p.dst.h > 0.0f)) {
        return {0.0f, 0.0f};
    }
    const float c = std::cos(p.angle * kRadiansPerDegree);
    const float s = std::sin(p.angle * kRadiansPerDegree);
    const float dx = at.x - (p.dst.x + p.dst.w / 2.0f);
    const float dy = at.y - (p.dst.y + p.dst.h / 2.0f);
    return {(c * dx + s * dy) / p.dst.w + 0.5f, (-s * dx + c * dy) / p.dst.h + 0.5f};
}
