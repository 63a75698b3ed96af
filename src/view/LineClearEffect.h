#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_render.h>

struct SDL_Renderer;
struct SDL_Texture;

struct ClearSpark
{
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float size = 0;
    float fade = 1;
    float age = 0, life = 0;
    int variant = 0;
    SDL_Color colour{};
    int kind = 0; // 0 fast spark, 1 slow ember
};

struct ClearDebris
{
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float age = 0, life = 0;
    float size = 1; // length factor of the streak, 1..2
    SDL_Color colour{};
};

struct ClearGlow
{
    float x = 0, y = 0;
    float startRadius = 0, endRadius = 0;
    float age = 0, life = 0;
    SDL_Color colour{};
};

// The animation over freshly completed rows: flash, burst of particles, collapse of the rows above.
class LineClearEffect
{
public:
    enum State : int
    {
        Idle = 0,
        Flash = 1,
        Burst = 2,
        Collapse = 3,
    };

    static constexpr int kRows = 20;
    static constexpr float kFlashSeconds = 0.18f;
    static constexpr float kBurstSeconds = 0.9f;
    static constexpr float kCollapseSeconds = 0.35f;
    static constexpr int kToneRate = 44100;

    // Receives a tone to play: samples (stereo interleaved), channels, sample rate, volume.
    using SoundSink = std::function<void(const std::vector<int16_t>&, uint8_t, int, float)>;

    LineClearEffect();

    bool init(SDL_Renderer* renderer);
    void start(const std::vector<int>& rows, int boardX, int boardY, int cellSize, int columns, int gapPx,
               int gapColumn);
    bool update(float dtSeconds);
    // Back to idle at once: no rows, no particles, no row drops.
    void reset();
    bool isActive() const { return state != Idle; }
    void setGap(int gapPx, int gapColumn);
    void renderFlash(int boardX, int boardY, int cellSize);
    void renderParticles(SDL_Texture* blockAtlas);

    // Where the tones go; unset, they are played through the audio system.
    void setSoundSink(SoundSink sink) { soundSink = std::move(sink); }

    int getState() const { return state; }
    float getTimer() const { return timer; }
    float getCollapseProgress() const { return collapseProgress; }
    float getRowDrop(int row) const { return row >= 0 && row < kRows ? rowDrop[row] : 0.0f; }
    const std::array<float, kRows>& getRowDrops() const { return rowDrop; }
    const std::vector<int>& getRows() const { return rows; }
    const std::vector<ClearSpark>& getSparks() const { return sparks; }
    const std::vector<ClearDebris>& getDebris() const { return debris; }
    const std::vector<ClearGlow>& getGlows() const { return glows; }
    const std::vector<int16_t>& getTone1() const { return tone1; }
    const std::vector<int16_t>& getTone2() const { return tone2; }
    int getCellSize() const { return cellSize; }
    int getColumns() const { return columns; }
    int getGapPx() const { return gapPx; }
    int getGapColumn() const { return gapColumn; }

private:
    void spawnRowParticles(int row, int boardX, int boardY);
    void spawnSpark(float x, float y, SDL_Color colour, int kind);
    void spawnDebris(float x, float y, SDL_Color colour);
    void updateParticles(float dt);
    void playTone(const std::vector<int16_t>& samples, float volume);
    void addQuad(const SDL_FRect& rect, SDL_Color colour, const SDL_FRect* texCoords = nullptr);
    void flushQuads(SDL_Texture* texture);

    SDL_Renderer* renderer = nullptr;
    int state = Idle;
    float timer = 0;
    std::vector<int> rows;
    std::vector<ClearSpark> sparks;
    std::vector<ClearDebris> debris;
    std::vector<ClearGlow> glows;
    std::vector<int16_t> tone1;
    std::vector<int16_t> tone2;
    std::array<float, kRows> rowDrop{};
    float collapseProgress = 0;
    int cellSize = 0;
    int columns = 10;
    int gapPx = 0;
    int gapColumn = 0;
    SoundSink soundSink;
    // Drawing scratch, kept between frames: the glow strips, spark halos and atlas cores go to SDL
    // as one batch of quads each instead of one call per rectangle.
    std::vector<SDL_FPoint> corePoints;
    std::vector<SDL_Vertex> quadVertices;
    std::vector<int> quadIndices;
};
