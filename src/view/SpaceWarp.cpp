/*
 * Simulates stars and short-lived comets in a 3D tunnel and draws them as additive squares with
 * trails. init sizes the projection and fills the field; update then changes depth and drift,
 * projects the result and turns the old screen position into the trail's tail, so draw only reads
 * stored positions. Lower z is nearer: forward flight lowers it, reverse raises it. Stars are
 * recycled in place by respawnStar, while comets come from a timer and are removed. Autopilot sets
 * targets, and update eases speed and drift toward them.
 */
#include "view/SpaceWarp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <SDL.h>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr std::array<uint8_t, 5> kShades{160, 180, 200, 220, 240};

constexpr float kBrightnessMin = 0.85f, kBrightnessMax = 1.15f;
constexpr float kSpeedMin = 120.0f, kSpeedMax = 280.0f;
constexpr float kStarSizeMin = 2.5f, kStarSizeMax = 4.5f;
constexpr float kShadeMin = 180.0f, kShadeMax = 205.0f;
constexpr float kTrailAlphaFactor = 0.75f;
constexpr float kCometIntervalMin = 2.8f, kCometIntervalMax = 6.5f;
constexpr float kCometSpeedMin = 2.2f, kCometSpeedMax = 4.5f;
constexpr float kCometTrailMin = 140.0f, kCometTrailMax = 280.0f;
constexpr float kCometThicknessMin = 3.5f, kCometThicknessMax = 6.5f;
constexpr float kHoldMin = 3.5f, kHoldMax = 7.5f;

float easeToward(float a, float b, float k)
{
    return a + (b - a) * k;
}

// Pulls prev toward cur so that the trail is at most limit long.
void limitTrail(float& prevX, float& prevY, float curX, float curY, float limit)
{
    const float dx = curX - prevX;
    const float dy = curY - prevY;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A 72 px trail with a limit of 36 gives k = 0.5, so its tail moves halfway to the head.
    // Limits are positive, so a zero length is never divided by.
    if (length > limit) {
        const float k = limit / length;
        prevX = curX - dx * k;
        prevY = curY - dy * k;
    }
}

// 1 at the camera, 0 at kMaxZ: z = 80 gives 0.75. Comets can pass kMaxZ in reverse, hence the
// clamp.
float nearnessOf(float z)
{
    return 1.0f - std::clamp(z / SpaceWarp::kMaxZ, 0.0f, 1.0f);
}

void fillSquare(SDL_Renderer* renderer, float cx, float cy, float side)
{
    const SDL_FRect rect{cx - side / 2.0f, cy - side / 2.0f, side, side};
    SDL_RenderFillRectF(renderer, &rect);
}

} // namespace

SpaceWarp::SpaceWarp() : engine(std::random_device{}()) {}

// Keeps the top 24 bits, which a float holds exactly, and divides by 2^24. The result is at least
// 0 and below 1; converting all 32 bits could round up to 1.
float SpaceWarp::unit()
{
    return static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f);
}

float SpaceWarp::effectiveSpeed(float mul)
{
    if (std::fabs(mul) < 0.01f) {
        return mul >= 0.0f ? 0.01f : -0.01f;
    }
    return mul;
}

// Stretches the longer side to the screen's shape: at s = 1.45, 1920 x 1080 gives about 2.58 by
// 1.45, and 1080 x 1920 the reverse.
SpaceWarp::Spread SpaceWarp::spreadFor(float s) const
{
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    return {std::max(aspect, 1.0f) * s, (aspect < 1.0f ? 1.0f / std::max(aspect, 0.001f) : 1.0f) * s};
}

// Perspective divide around the centre. sx and sy are written even when the result is false, and a
// negative z would mirror the point, so callers test z > kMinZ first. Points up to kMargin pixels
// outside the canvas still count as visible.
bool SpaceWarp::project(float x, float y, float z, float& sx, float& sy) const
{
    const float f = focal / (z + 0.001f);
    sx = x * f + centreX;
    sy = y * f + centreY;
    return sx >= -kMargin && sx <= static_cast<float>(width) + kMargin && sy >= -kMargin &&
           sy <= static_cast<float>(height) + kMargin;
}

void SpaceWarp::init(int w, int h, int count)
{
    // Must come first: respawnStar needs the size for the spread and the projection.
    resize(w, h);
    stars.resize(static_cast<size_t>(std::max(count, 0)));
    for (WarpStar& s : stars) {
        respawnStar(s);
    }
    comets.clear();
    cometTimer = unit() * (kCometIntervalMax - kCometIntervalMin) + kCometIntervalMin;
}

void SpaceWarp::resize(int w, int h)
{
    width = std::max(w, 1);
    height = std::max(h, 1);
    centreX = static_cast<float>(width) * 0.5f;
    centreY = static_cast<float>(height) * 0.5f;
    focal = kFocalScale * static_cast<float>(std::max(width, height));
}

void SpaceWarp::setMode(WarpMode m)
{
    mode = m;
    // Stops update from easing toward old targets, which would pull the preset speed and drift
    // away again.
    autopilot = false;
    switch (m) {
    case WarpMode::Forward:
        speedMul = 1.0f;
        driftX = driftY = 0.0f;
        break;
    case WarpMode::BankLeft:
        speedMul = 1.05f;
        driftX = -0.85f;
        driftY = 0.0f;
        break;
    case WarpMode::BankRight:
        speedMul = 1.05f;
        driftX = 0.85f;
        driftY = 0.0f;
        break;
    case WarpMode::Reverse:
        speedMul = -0.6f;
        driftX = driftY = 0.0f;
        break;
    default:
        break;
    }
}

void SpaceWarp::engageAutopilot()
{
    targetSpeed = speedMul;
    targetDriftX = driftX;
    targetDriftY = driftY;
    autopilot = true;
    mode = WarpMode::Autopilot;
    hold = 0;
    pickAutopilotTarget();
}

void SpaceWarp::pickAutopilotTarget()
{
    const float a = unit();
    const float b = unit();
    // Nine picks in ten cruise: speed 0.95 to 1.12, drift within 0.18 sideways and 0.12
    // vertically, held for 3.5 to 7.5 s.
    if (a < 0.9f) { // cruise
        targetSpeed = 0.95f + 0.17f * b;
        targetDriftX = 0.36f * unit() - 0.18f;
        targetDriftY = 0.24f * unit() - 0.12f;
        hold = kHoldMin + unit() * (kHoldMax - kHoldMin);
    } else { // swerve
        // A swerve pushes 0.7 to 1.35 to either side but lasts only 1 to 3 s.
        targetSpeed = 0.9f + 0.2f * b;
        const float sign = unit() >= 0.5f ? 1.0f : -1.0f;
        targetDriftX = (0.65f * unit() + 0.7f) * sign;
        targetDriftY = 0.7f * unit() - 0.35f;
        hold = 1.0f + 2.0f * unit();
    }
}

void SpaceWarp::placeOutsideHole(const Spread& spread, float& x, float& y)
{
    bool outsideHole = false;
    for (int attempt = 0; attempt < 10 && !outsideHole; ++attempt) {
        x = unit() * 2.0f * spread.x - spread.x;
        y = unit() * 2.0f * spread.y - spread.y;
        const float rx = x / std::max(spread.x, 0.0001f);
        const float ry = y / std::max(spread.y, 0.0001f);
        // 0.0036 is 0.06 squared, so the hole is an ellipse of 6% of the spread, the same rim the
        // fallback below uses.
        outsideHole = rx * rx + ry * ry >= 0.0036f;
    }
    if (!outsideHole) {
        const float angle = unit() * kTwoPi;
        x = std::cos(angle) * spread.x * 0.06f;
        y = std::sin(angle) * spread.y * 0.06f;
    }
}

void SpaceWarp::respawnStar(WarpStar& s)
{
    const Spread spread = spreadFor(kSpread);
    float x = 0, y = 0;
    placeOutsideHole(spread, x, y);
    s.x = x;
    s.y = y;
    s.z = (kMinZ + 0.25f) + unit() * (kMaxZ - kMinZ - 0.25f);
    s.speed = kSpeedMin + unit() * (kSpeedMax - kSpeedMin);
    s.brightness = kBrightnessMin + unit() * (kBrightnessMax - kBrightnessMin);
    s.shade = kShades[static_cast<size_t>(std::uniform_int_distribution<int>(0, 4)(engine))];

    // Seeds a trail of about 2.16 px in a random direction, so the first draw already has a line.
    // A star that projects off the canvas waits at the centre until the next update moves or
    // respawns it.
    float sx = 0, sy = 0;
    if (s.z > kMinZ && project(s.x, s.y, s.z, sx, sy)) {
        s.curX = sx;
        s.curY = sy;
        const float angle = unit() * kTwoPi;
        const float trail = std::max(kStarTrailLimit * 0.06f, 1.0f);
        s.prevX = sx - std::cos(angle) * trail;
        s.prevY = sy - std::sin(angle) * trail;
    } else {
        s.prevX = s.curX = centreX;
        s.prevY = s.curY = centreY;
    }
}

void SpaceWarp::spawnComet()
{
    const Spread spread = spreadFor(kSpread * 1.2f);
    WarpComet c;
    float x = 0, y = 0;
    placeOutsideHole(spread, x, y);
    c.x = x;
    c.y = y;
    c.z = (kMinZ + 4.0f) + unit() * (kMaxZ - kMinZ - 4.0f);
    const float p = unit();
    const float q = unit();
    c.speed = (kCometSpeedMin + q * (kCometSpeedMax - kCometSpeedMin)) * (kSpeedMin + p * (kSpeedMax - kSpeedMin));
    c.thickness = kCometThicknessMin + (kCometThicknessMax - kCometThicknessMin) * unit();
    c.maxTrail = kCometTrailMin + (kCometTrailMax - kCometTrailMin) * unit();
    c.life = c.maxLife = 1.8f + 1.6f * unit();
    const float red = std::clamp(220.0f + 35.0f * (0.85f + 0.15f * unit()), 0.0f, 255.0f);
    c.red = static_cast<uint8_t>(red);
    c.green = static_cast<uint8_t>(std::min(static_cast<float>(c.red) * 0.95f, 255.0f));
    c.blue = 255;
    c.alpha = 255;

    float sx = 0, sy = 0;
    if (c.z > kMinZ && project(c.x, c.y, c.z, sx, sy)) {
        c.curX = sx;
        c.curY = sy;
        const float angle = unit() * kTwoPi;
        const float trail = std::max(c.maxTrail * 0.08f, 4.0f);
        c.prevX = sx - std::cos(angle) * trail;
        c.prevY = sy - std::sin(angle) * trail;
    } else {
        c.prevX = c.curX = centreX;
        c.prevY = c.curY = centreY;
    }
    comets.push_back(c);
}

void SpaceWarp::update(float dt)
{
    // Without stars nothing advances, the comet timer and autopilot included.
    if (stars.empty()) {
        return;
    }
    cometTimer -= dt;
    if (cometTimer <= 0.0f) {
        spawnComet();
        // Set afresh rather than added to, so a long dt yields one comet, not a burst.
        cometTimer = kCometIntervalMin + unit() * (kCometIntervalMax - kCometIntervalMin);
    }
    if (autopilot) {
        hold -= dt;
        if (hold <= 0.0f) {
            pickAutopilotTarget();
        }
        // A dt of 0.02 closes 0.9% of the gap. The clamp makes a very long frame land on the
        // target instead of overshooting it.
        const float k = std::clamp(dt * 0.45f, 0.0f, 1.0f);
        speedMul = easeToward(speedMul, targetSpeed, k);
        driftX = easeToward(driftX, targetDriftX, k);
        driftY = easeToward(driftY, targetDriftY, k);
    }
    const float eff = effectiveSpeed(speedMul);
    const bool reverse = eff < 0.0f;

    for (WarpStar& s : stars) {
        s.z -= dt * s.speed * eff;
        if (reverse && s.z >= kMaxZ) {
            // Flying backward: a star that leaves at the far end comes back close to the camera.
            respawnStar(s);
            // Replaces the random depth from respawnStar with one between 2.25 and 26, the near
            // end of the tunnel.
            s.z = kMinZ + 0.25f + 23.75f * unit();
            continue;
        }
        bool keep = false;
        if (reverse ? s.z < kMaxZ : s.z > kMinZ) {
            // Near stars drift faster: the factor grows from 0.35 at the far end to about 1.59 at
            // kMinZ.
            const float parallax = nearnessOf(s.z) * 1.25f + 0.35f;
            s.x += driftX * dt * parallax;
            s.y += driftY * dt * parallax;
            float sx = 0, sy = 0;
            // In reverse the outer test lets a z at or below kMinZ through, so it is tested again
            // before projecting. A star within 1.25 px of the centre on both axes is respawned, as
            // it would hardly seem to move.
            if (s.z > kMinZ && project(s.x, s.y, s.z, sx, sy) &&
                (std::fabs(sx - centreX) >= 1.25f || std::fabs(sy - centreY) >= 1.25f)) {
                s.prevX = s.curX;
                s.prevY = s.curY;
                s.curX = sx;
                s.curY = sy;
                limitTrail(s.prevX, s.prevY, s.curX, s.curY, kStarTrailLimit);
                keep = true;
            }
        }
        if (!keep) {
            respawnStar(s);
        }
    }

    // Compacts the comets in place and in order: kept never exceeds i, so a write cannot hit a
    // comet still to be read. Skipping the write drops the comet, whether its life ran out or it
    // left the view.
    size_t kept = 0;
    for (size_t i = 0; i < comets.size(); ++i) {
        WarpComet c = comets[i];
        bool expired = c.life - dt <= 0.0f;
        c.life -= dt;
        c.z -= dt * c.speed * eff;
        expired = expired || (reverse ? c.z >= kMaxZ + 40.0f : c.z <= kMinZ * 0.35f);
        const float parallax = nearnessOf(c.z) * 1.6f + 0.45f;
        c.x += driftX * dt * parallax;
        c.y += driftY * dt * parallax;
        float sx = 0, sy = 0;
        if (c.z <= kMinZ || !project(c.x, c.y, c.z, sx, sy)) {
            continue;
        }
        c.prevX = c.curX;
        c.prevY = c.curY;
        c.curX = sx;
        c.curY = sy;
        limitTrail(c.prevX, c.prevY, c.curX, c.curY, c.maxTrail);
        if (expired) {
            continue;
        }
        comets[kept++] = c;
    }
    comets.resize(kept);
}

void SpaceWarp::draw(SDL_Renderer* renderer, float alpha)
{
    if (!renderer || stars.empty()) {
        return;
    }
    // The sway is added only while drawing, at most 2 px sideways and 0.96 px vertically. It
    // shifts stars and comets together and leaves their stored positions alone.
    const float t = static_cast<float>(SDL_GetTicks64()) * 0.001f;
    const float swayX = 0.4f * std::cos(0.9f * t) + 1.6f * std::sin(1.7f * t);
    const float swayY = 0.96f * std::sin(1.1f * t + 3.7f);

    SDL_BlendMode saved = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &saved);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);

    for (const WarpStar& s : stars) {
        const float nearness = nearnessOf(s.z);
        const float a = std::clamp(std::clamp(70.0f + 160.0f * nearness, 0.0f, 255.0f) * alpha, 0.0f, 255.0f);
        const auto alphaByte = static_cast<Uint8>(a);
        // The clamp narrows the range: at brightness 1, shade 160 at the far end gives 120 and is
        // raised to 180, while shade 240 up close passes 300 and is cut to 205.
        const float greyValue = (0.75f + 0.55f * nearness) * static_cast<float>(s.shade) * s.brightness;
        const auto grey = static_cast<Uint8>(std::clamp(greyValue, kShadeMin, kShadeMax));
        if (trails) {
            SDL_SetRenderDrawColor(renderer, grey, grey, grey,
                                   static_cast<Uint8>(static_cast<float>(alphaByte) * kTrailAlphaFactor));
            SDL_RenderDrawLineF(renderer, s.prevX + swayX, s.prevY + swayY, s.curX + swayX, s.curY + swayY);
        }
        SDL_SetRenderDrawColor(renderer, grey, grey, grey, alphaByte);
        fillSquare(renderer, s.curX + swayX, s.curY + swayY,
                   std::clamp(kStarSizeMin + 2.0f * nearness, kStarSizeMin, kStarSizeMax));
    }

    for (const WarpComet& c : comets) {
        // f falls from 1 to 0 over the comet's life: alpha fades from 220 while the head grows
        // from 0.8 to 1.4 times its thickness.
        const float f = std::clamp(c.life / c.maxLife, 0.0f, 1.0f);
        const auto a = static_cast<Uint8>(std::clamp(220.0f * f, 0.0f, 255.0f));
        SDL_SetRenderDrawColor(renderer, c.red, c.green, c.blue, a);
        SDL_RenderDrawLineF(renderer, c.prevX + swayX, c.prevY + swayY, c.curX + swayX, c.curY + swayY);
        fillSquare(renderer, c.curX + swayX, c.curY + swayY, (0.8f + 0.6f * (1.0f - f)) * c.thickness);
    }

    SDL_SetRenderDrawBlendMode(renderer, saved);
}
