/*
 * Plays the animation and tone for completed rows. start records the rows, works out how far each
 * remaining row has to fall, creates the particles and plays a tone; update then steps through
 * flash, burst and collapse and ends in reset. Particles exist from start but age only once the
 * flash is over. The two render methods read this state without changing its timing, and the
 * caller decides when to use them. init must come first, since it supplies the renderer and the
 * tone samples. Times are in seconds and distances in pixels.
 */
#include "view/LineClearEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <SDL.h>

#include "media/IAudioSystem.h"
#include "view/Rand15.h"

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

constexpr std::array<SDL_Color, 5> kPalette{{
    {255, 200, 120, 210},
    {255, 150, 90, 220},
    {255, 100, 160, 200},
    {120, 200, 255, 200},
    {255, 255, 200, 210},
}};

// Each starting value is its base plus a random share of its range. Lift is an extra upward speed,
// gravity is in pixels per second squared, and shrink is in pixels per second.
struct SparkTuning
{
    float speedRange, speedBase;
    float liftRange, liftBase;
    float sizeRange, sizeBase;
    float lifeRange, lifeBase;
    float gravity, damping, shrink;
};

// Index by spark kind: 0 fast spark, 1 slow ember.
constexpr std::array<SparkTuning, 2> kSparkTuning{{
    {120, 140, 70, 40, 8, 8, 0.5f, 0.7f, 520, 0.96f, 24},
    {70, 70, 30, 10, 5, 5, 0.5f, 1.0f, 240, 0.985f, 10},
}};

// Pitch of the block tiles along the atlas, in its own pixels.
constexpr int kAtlasTile = 90;
constexpr int kMaxCorePoints = 17 * 17; // a spark core is at most 16 pixels across

// A constant-amplitude sine starting at phase 0, the same sample on both channels.
std::vector<int16_t> synthesiseTone(double frequency, double amplitude, int frames)
{
    // Two entries per frame, left and right. The amplitude must not exceed 1, or the conversion to
    // 16 bits would overflow; 0.3 peaks at about 9830.
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(LineClearEffect::kToneRate);
        const double v = std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(t));
        const float scaled = static_cast<float>(v * amplitude);
        const auto sample = static_cast<int16_t>(scaled * 32767.0f);
        pcm[static_cast<size_t>(i) * 2] = sample;
        pcm[static_cast<size_t>(i) * 2 + 1] = sample;
    }
    return pcm;
}

// Clamps first because converting a float outside the byte range is undefined.
Uint8 toByte(float v)
{
    return static_cast<Uint8>(std::clamp(v, 0.0f, 255.0f));
}

} // namespace

LineClearEffect::LineClearEffect() = default;

// Keeps the renderer without owning it. With a null one the rest still runs and the render methods
// do nothing.
bool LineClearEffect::init(SDL_Renderer* r)
{
    renderer = r;
    // 8820 frames last 0.2 s and 17640 last 0.4 s. Both hold a whole number of cycles (88 and
    // 352), so each tone ends close to zero rather than with a click.
    tone1 = synthesiseTone(440.0, 0.3, 8820);
    tone2 = synthesiseTone(880.0, 0.4, 17640);
    corePoints.reserve(kMaxCorePoints);
    // Room for the largest clear (four rows of the co-op well) so that no frame allocates.
    glows.reserve(4 * 20);
    // A cell throws at most 6 fast and 4 slow sparks and 8 pieces of debris, which gives the
    // factors 10 and 8 here.
    sparks.reserve(4 * 20 * 10);
    debris.reserve(4 * 20 * 8);
    return true;
}

// An empty list leaves a running effect untouched; any other list replaces it. Particle positions
// are fixed from boardX and boardY now, so a board that moves later does not carry them along.
void LineClearEffect::start(const std::vector<int>& clearedRows, int boardX, int boardY, int cell, int cols, int gap,
                            int gapCol)
{
    if (clearedRows.empty()) {
        return;
    }
    rows = clearedRows;
    columns = std::max(1, cols);
    gapPx = std::max(0, gap);
    gapColumn = std::clamp(gapCol, 0, columns);
    state = Flash;
    timer = 0;
    collapseProgress = 0;
    cellSize = cell;
    rowDrop.fill(0.0f);
    sparks.clear();
    debris.clear();
    glows.clear();

    // Marking rows in a table makes a repeated row count once and keeps rows outside the board out
    // of the drops.
    std::array<bool, kRows> cleared{};
    for (int row : rows) {
        if (row >= 0 && row < kRows) {
            cleared[static_cast<size_t>(row)] = true;
        }
    }
    int below = 0;
    // Walks up from the bottom, counting cleared rows passed. With rows 17 and 19 cleared and a
    // cell of 30, row 18 gets 30 and rows 16 to 0 get 60, while the cleared rows keep 0.
    for (int row = kRows - 1; row >= 0; --row) {
        if (cleared[static_cast<size_t>(row)]) {
            ++below;
        } else {
            rowDrop[static_cast<size_t>(row)] = static_cast<float>(below * cellSize);
        }
    }

    for (int row : rows) {
        spawnRowParticles(row, boardX, boardY);
    }
    // The largest batch of quads a frame can draw: every glow at its full radius, or every spark.
    const size_t stripsPerGlow = 2 * static_cast<size_t>(std::ceil(std::max(cellSize, 0) * 2.3f)) + 1;
    // The larger of the two is enough because each batch is flushed before the next is filled. A
    // cell of 30 gives a radius of 69 and so 139 strips per glow.
    const size_t quads = std::max(glows.size() * stripsPerGlow, sparks.size());
    quadVertices.reserve(quads * 4);
    quadIndices.reserve(quads * 6);

    if (rows.size() == 4) {
        playTone(tone2, 0.9f);
    } else {
        playTone(tone1, 0.7f);
    }
}

// A sink takes the place of the audio system entirely. With neither, or before init has made the
// samples, the effect stays silent.
void LineClearEffect::playTone(const std::vector<int16_t>& samples, float volume)
{
    if (samples.empty()) {
        return;
    }
    if (soundSink) {
        soundSink(samples, 2, kToneRate, volume);
        return;
    }
    if (IAudioSystem* audio = getAudio()) {
        audio->playSound(samples, 2, kToneRate, volume);
    }
}

void LineClearEffect::spawnRowParticles(int row, int boardX, int boardY)
{
    const float cell = static_cast<float>(cellSize);
    const float y = static_cast<float>(row * cellSize + boardY) + cell * 0.5f;
    for (int c = 0; c < columns; ++c) {
        float x = static_cast<float>(c * cellSize + boardX) + cell * 0.5f;
        // Columns from gapColumn on sit beyond the gap. With boardX 100, a cell of 30, a gap of 8
        // and gapColumn 10, the centre of column 10 is 100 + 300 + 15 + 8 = 423.
        if (gapPx > 0 && gapColumn > 0 && c >= gapColumn) {
            x += static_cast<float>(gapPx);
        }
        const SDL_Color colour = kPalette[static_cast<size_t>(rand15() % 5)];

        ClearGlow glow;
        glow.x = x;
        glow.y = y;
        glow.startRadius = cell * 0.45f;
        glow.endRadius = cell * 2.3f;
        glow.age = 0;
        glow.life = rand15Unit() * 0.25f + 0.45f;
        glow.colour = colour;
        glows.push_back(glow);

        const int fast = rand15() % 4 + 3;
        for (int i = 0; i < fast; ++i) {
            spawnSpark(x, y, colour, 0);
        }
        const int slow = rand15() % 3 + 2;
        for (int i = 0; i < slow; ++i) {
            spawnSpark(x, y, colour, 1);
        }
        const int pieces = rand15() % 5 + 4;
        for (int i = 0; i < pieces; ++i) {
            spawnDebris(x, y, colour);
        }
    }
}

// kind indexes the tuning table directly, so it must be 0 or 1. The order of the random draws is
// part of the result: moving one changes every value drawn after it.
void LineClearEffect::spawnSpark(float x, float y, SDL_Color colour, int kind)
{
    const SparkTuning& k = kSparkTuning[static_cast<size_t>(kind)];
    ClearSpark s;
    s.x = x;
    s.y = y;
    s.fade = 1;
    s.age = 0;
    // Picks which of seven atlas tiles the spark's core is cut from.
    s.variant = rand15() % 7;
    (void)rand15(); // drawn and unused, keeps the sequence of draws
    const float angle = rand15Unit() * kTwoPi;
    const float speed = rand15Unit() * k.speedRange + k.speedBase;
    s.vx = std::cos(angle) * speed;
    const float lift = rand15Unit() * k.liftRange + k.liftBase;
    s.vy = std::sin(angle) * speed - lift; // y grows downward: the lift throws sparks upward
    s.size = rand15Unit() * k.sizeRange + k.sizeBase;
    s.life = rand15Unit() * k.lifeRange + k.lifeBase;
    s.colour = colour;
    s.kind = kind;
    sparks.push_back(s);
}

void LineClearEffect::spawnDebris(float x, float y, SDL_Color colour)
{
    ClearDebris d;
    d.x = x;
    d.y = y;
    d.age = 0;
    d.life = rand15Unit() * 0.4f + 0.4f;
    d.size = rand15Unit() + 1.0f;
    (void)rand15(); // drawn and unused, keeps the sequence of draws
    const float angle = rand15Unit() * kTwoPi;
    const float speed = rand15Unit() * 280.0f + 240.0f;
    d.vx = std::cos(angle) * speed;
    d.vy = std::sin(angle) * speed - (rand15Unit() * 70.0f + 80.0f);
    d.colour = colour;
    debris.push_back(d);
}

// Returns true when nothing is running, including the call that finishes the effect. By then reset
// has emptied the rows, so a caller that needs them must read them earlier.
bool LineClearEffect::update(float dt)
{
    if (state == Idle) {
        return true;
    }
    timer += dt;
    if (state == Flash) {
        // A state change drops the time left over, and a call makes at most one change, so a long
        // frame cannot skip a state.
        if (timer >= kFlashSeconds) {
            state = Burst;
            timer = 0;
        }
        return false;
    }
    updateParticles(dt);
    if (state == Burst) {
        if (timer >= kBurstSeconds) {
            state = Collapse;
            timer = 0;
        }
        return false;
    }
    // Reaching 1 also triggers the reset below, which puts the progress back to 0 before the
    // caller can read it.
    collapseProgress = std::min(timer / kCollapseSeconds, 1.0f);
    if (timer >= kCollapseSeconds) {
        reset();
        return true;
    }
    return false;
}

// Columns, gap, tones and sink survive, and the cleared vectors keep their capacity for the next
// start.
void LineClearEffect::reset()
{
    state = Idle;
    timer = 0;
    rows.clear();
    sparks.clear();
    debris.clear();
    glows.clear();
    rowDrop.fill(0.0f);
    collapseProgress = 0;
    cellSize = 0;
}

void LineClearEffect::updateParticles(float dt)
{
    for (ClearSpark& s : sparks) {
        s.age += dt;
        if (s.age < s.life) {
            const SparkTuning& k = kSparkTuning[static_cast<size_t>(s.kind == 1 ? 1 : 0)];
            s.x += s.vx * dt;
            s.y += s.vy * dt;
            s.vy += k.gravity * dt;
            s.vx *= k.damping; // once per update, not per second
            // The floor of 2 pixels keeps an old spark visible until its fade removes it.
            s.size = std::max(s.size - k.shrink * dt, 2.0f);
            s.fade = 1.0f - s.age / s.life;
        } else {
            s.fade = 0;
        }
    }
    // Removes a spark slightly early, once its fade reaches 0.01: one with a life of 1 s goes at
    // about 0.99 s.
    std::erase_if(sparks, [](const ClearSpark& s) { return s.age >= s.life || s.fade <= 0.01f; });

    for (ClearDebris& d : debris) {
        d.age += dt;
        d.x += d.vx * dt;
        d.vx *= 0.99f;
        d.y += d.vy * dt;
        d.vy += 420.0f * dt;
    }
    std::erase_if(debris, [](const ClearDebris& d) { return d.age >= d.life; });

    for (ClearGlow& g : glows) {
        g.age = std::min(g.age + dt, g.life);
    }
    std::erase_if(glows, [](const ClearGlow& g) { return g.age >= g.life; });
}

// Affects the flash bars drawn from now on; particles already spawned keep their places. Values
// below 1 are accepted, as renderFlash treats them as no gap.
void LineClearEffect::setGap(int gap, int gapCol)
{
    gapPx = gap;
    gapColumn = std::min(gapCol, columns);
}

void LineClearEffect::renderFlash(int boardX, int boardY, int cell)
{
    if (!renderer) {
        return;
    }
    // Three full waves over the flash, starting halfway: alpha is 90 at time 0 and swings between
    // 0 and 180.
    const float pulse = std::sin(timer / kFlashSeconds * 3.0f * kTwoPi);
    const auto alpha = static_cast<Uint8>((pulse * 0.5f + 0.5f) * 180.0f);
    const auto outlineAlpha = static_cast<Uint8>(alpha >> 1);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // The bar is widened only when the gap lies between two columns; at either edge it would
    // stretch past the board.
    const int gap = (gapPx >= 1 && gapColumn >= 1 && gapColumn < columns) ? gapPx : 0;
    for (int row : rows) {
        // The bar reaches 4 pixels beyond the row on each side: ten cells of 30 give 308 by 38.
        const SDL_FRect rect{static_cast<float>(boardX - 4), static_cast<float>(row * cell + boardY - 4),
                             static_cast<float>(cell * columns + 8 + gap), static_cast<float>(cell + 8)};
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, alpha);
        SDL_RenderFillRectF(renderer, &rect);
        SDL_SetRenderDrawColor(renderer, 100, 150, 255, outlineAlpha);
        for (int k = 1; k <= 3; ++k) {
            const auto kf = static_cast<float>(k);
            const SDL_FRect ring{rect.x - kf, rect.y - kf, rect.w + 2 * kf, rect.h + 2 * kf};
            SDL_RenderDrawRectF(renderer, &ring);
        }
    }
}

// Queues a rectangle as two triangles sharing the diagonal from corner 0 to corner 2. Texture
// coordinates are fractions of the texture, not pixels, and stay 0 for plain colour.
void LineClearEffect::addQuad(const SDL_FRect& rect, SDL_Color colour, const SDL_FRect* tex)
{
    const int base = static_cast<int>(quadVertices.size());
    const float u0 = tex ? tex->x : 0.0f, v0 = tex ? tex->y : 0.0f;
    const float u1 = tex ? tex->x + tex->w : 0.0f, v1 = tex ? tex->y + tex->h : 0.0f;
    quadVertices.push_back({{rect.x, rect.y}, colour, {u0, v0}});
    quadVertices.push_back({{rect.x + rect.w, rect.y}, colour, {u1, v0}});
    quadVertices.push_back({{rect.x + rect.w, rect.y + rect.h}, colour, {u1, v1}});
    quadVertices.push_back({{rect.x, rect.y + rect.h}, colour, {u0, v1}});
    for (int corner : {0, 1, 2, 0, 2, 3}) {
        quadIndices.push_back(base + corner);
    }
}

// Everything queued is drawn with one texture and one blend mode, so this must run before either
// changes. Clearing keeps the capacity reserved in start.
void LineClearEffect::flushQuads(SDL_Texture* texture)
{
    if (!quadVertices.empty()) {
        SDL_RenderGeometry(renderer, texture, quadVertices.data(), static_cast<int>(quadVertices.size()),
                           quadIndices.data(), static_cast<int>(quadIndices.size()));
    }
    quadVertices.clear();
    quadIndices.clear();
}

// Draws from back to front: glows, debris streaks, spark halos, then spark cores.
void LineClearEffect::renderParticles(SDL_Texture* blockAtlas)
{
    if (!renderer) {
        return;
    }
    if (!glows.empty()) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
        for (const ClearGlow& g : glows) {
            if (g.age >= g.life) {
                continue;
            }
            const float t = g.age / g.life;
            const float radius = g.startRadius + (g.endRadius - g.startRadius) * t;
            const int reach = static_cast<int>(std::ceil(radius));
            const float colourAlpha = static_cast<float>(g.colour.a) / 255.0f;
            // Builds a disc from horizontal strips one pixel apart; their height of 1.4 makes
            // neighbours overlap, leaving no gaps. At radius 50 and dy 30 the strip is 40 to each
            // side with a falloff of 0.4; a colour alpha of 210 halfway through the life then
            // gives 42.
            for (int dy = -reach; dy <= reach; ++dy) {
                const auto fdy = static_cast<float>(dy);
                const float half = std::sqrt(std::max(radius * radius - fdy * fdy, 0.0f));
                const float falloff = std::max(1.0f - std::fabs(fdy) / radius, 0.0f);
                const auto a =
                    static_cast<Uint8>(std::clamp(falloff * colourAlpha * (1.0f - t) * 255.0f, 0.0f, 255.0f));
                if (a == 0) {
                    continue;
                }
                addQuad({g.x - half, g.y + fdy, 2.0f * half, 1.4f}, {g.colour.r, g.colour.g, g.colour.b, a});
            }
        }
        flushQuads(nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }

    if (!debris.empty()) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
        for (const ClearDebris& d : debris) {
            if (d.age >= d.life) {
                continue;
            }
            const float t = d.age / d.life;
            const float a = (1.0f - t) * 255.0f;
            if (a <= 0) {
                continue;
            }
            // Seconds of travel the streak trails behind the piece. A new piece of size 1 gets
            // 0.0216, about 6.5 pixels at 300 pixels per second, and the streak shortens with age.
            const float k = (1.2f - t) * 0.018f * d.size;
            SDL_SetRenderDrawColor(renderer, d.colour.r, d.colour.g, d.colour.b, toByte(a));
            SDL_RenderDrawLineF(renderer, d.x, d.y, d.x - k * d.vx, d.y - k * d.vy);
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }

    if (sparks.empty()) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
    for (const ClearSpark& s : sparks) {
        if (s.fade <= 0) {
            continue;
        }
        // Half the halo's side, making it 1.2 times as wide as the core so that it shows around
        // the edge.
        const float h = s.size * 0.6f;
        addQuad({s.x - h, s.y - h, 2 * h, 2 * h}, {s.colour.r, s.colour.g, s.colour.b, toByte(s.fade * 150.0f)});
    }
    flushQuads(nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    if (blockAtlas) {
        // Vertex colours stand in for the atlas's modulation (geometry ignores the texture's own):
        // its colour, and the spark's fade as alpha.
        int atlasW = 0, atlasH = 0;
        SDL_QueryTexture(blockAtlas, nullptr, nullptr, &atlasW, &atlasH);
        Uint8 modR = 255, modG = 255, modB = 255;
        SDL_GetTextureColorMod(blockAtlas, &modR, &modG, &modB);
        // A size of 0, as when the query fails, gives 0 here instead of a division by zero.
        const float invW = atlasW > 0 ? 1.0f / static_cast<float>(atlasW) : 0.0f;
        const float invH = atlasH > 0 ? 1.0f / static_cast<float>(atlasH) : 0.0f;
        for (const ClearSpark& s : sparks) {
            if (s.fade <= 0) {
                continue;
            }
            // Takes the inner 86 pixels of a 90-pixel tile, leaving 2 on each side so that
            // filtering does not pull in the neighbour. Variant 3 spans 272 to 358.
            const SDL_FRect tile{static_cast<float>(s.variant * kAtlasTile + 2) * invW, 2.0f * invH, 86.0f * invW,
                                 86.0f * invH};
            addQuad({s.x - s.size / 2, s.y - s.size / 2, s.size, s.size}, {modR, modG, modB, toByte(s.fade * 255.0f)},
                    &tile);
        }
        Uint8 savedAlpha = 255;
        SDL_GetTextureAlphaMod(blockAtlas, &savedAlpha);
        flushQuads(blockAtlas);
        // SDL2's software renderer leaves a vertex colour behind as the texture's modulation.
        SDL_SetTextureColorMod(blockAtlas, modR, modG, modB);
        SDL_SetTextureAlphaMod(blockAtlas, savedAlpha);
        return;
    }
    // Without an atlas the cores are filled discs of single points in the spark's own colour.
    for (const ClearSpark& s : sparks) {
        if (s.fade <= 0) {
            continue;
        }
        SDL_SetRenderDrawColor(renderer, s.colour.r, s.colour.g, s.colour.b, toByte(s.fade * 255.0f));
        const float radius = s.size * 0.5f;
        const int reach = static_cast<int>(radius);
        corePoints.clear();
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                // Keeps the grid points inside the circle. The count limit matches the capacity
                // reserved in init, so adding points never allocates.
                if (static_cast<float>(dx * dx + dy * dy) <= radius * radius &&
                    corePoints.size() < static_cast<size_t>(kMaxCorePoints)) {
                    corePoints.push_back({s.x + static_cast<float>(dx), s.y + static_cast<float>(dy)});
                }
            }
        }
        // One call per core; the same points as drawing them one by one.
        SDL_RenderDrawPointsF(renderer, corePoints.data(), static_cast<int>(corePoints.size()));
    }
}
