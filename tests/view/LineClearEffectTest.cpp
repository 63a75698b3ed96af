/*
 * Checks the animation played when rows are cleared: its Flash, Burst and Collapse phases, its
 * particles, the distance each remaining row falls, its tones and its drawing. Calling start fills
 * the row drops, spawns the particles and plays one tone; update then moves through the phases and
 * returns true once the effect has ended or when it is idle. Most tests run without a renderer and
 * catch the tone in a sink, while the drawing tests read pixels from a software target. The random
 * generator is seeded in the fixtures, since particle counts and speeds are drawn from it.
 */
#include "view/LineClearEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "game/CoopGame.h"
#include "graphics/SdlHandles.h"
#include "graphics/SoftwareTarget.h"
#include "media/Audio.h"

namespace {

// What the sink received for one tone. The data pointer is kept only to identify which of the
// effect's two buffers was played, not to read samples later.
struct PlayedTone
{
    size_t samples = 0;
    uint8_t channels = 0;
    int rate = 0;
    float volume = 0;
    const int16_t* data = nullptr;
};

// An effect whose tones are captured instead of played.
class LineClearEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::srand(1234);
        // A null renderer is accepted here: init still prepares the tones, and logic tests need no
        // drawing.
        ASSERT_TRUE(effect.init(nullptr));
        effect.setSoundSink([this](const std::vector<int16_t>& pcm, uint8_t channels, int rate, float volume) {
            played.push_back({pcm.size(), channels, rate, volume, pcm.data()});
        });
    }

    // Starts on a ten-column board at (100, 50) without a gap. The tests' expected positions and
    // drops follow from these numbers and the cell size of 30.
    void startSingle(const std::vector<int>& rows, int cell = 30) { effect.start(rows, 100, 50, cell, 10, 0, 0); }

    LineClearEffect effect;
    std::vector<PlayedTone> played;
};

struct RowDropCase
{
    const char* name;
    std::vector<int> rows;
    // Fall distance in pixels for each row from 0 at the top to 19 at the bottom.
    std::vector<float> expected; // 20 entries
};

std::vector<float> drops(std::initializer_list<std::pair<int, float>> runs)
{
    // runs: (count, value) pairs from row 0 downward
    std::vector<float> out;
    for (auto [count, value] : runs) {
        out.insert(out.end(), static_cast<size_t>(count), value);
    }
    return out;
}

// A row falls by one cell for every cleared row below it, and a cleared row itself has drop 0. For
// rows 17 and 19 with cells of 30, rows 0 to 16 fall 60, row 18 falls 30, and 17 and 19 stay at 0.
// Row numbers outside 0 to 19 add nothing to the drops.
TEST_F(LineClearEffectTest, RowDropTable)
{
    const std::vector<RowDropCase> cases{
        {"bottom two", {18, 19}, drops({{18, 60.0f}, {2, 0.0f}})},
        {"split pair", {17, 19}, drops({{17, 60.0f}, {1, 0.0f}, {1, 30.0f}, {1, 0.0f}})},
        {"row five alone", {5}, drops({{5, 30.0f}, {15, 0.0f}})},
        {"out of range ignored", {-1, 19, 20, 57}, drops({{19, 30.0f}, {1, 0.0f}})},
        {"only out of range", {-3, 25}, drops({{20, 0.0f}})},
        {"four rows", {16, 17, 18, 19}, drops({{16, 120.0f}, {4, 0.0f}})},
    };
    for (const RowDropCase& c : cases) {
        SCOPED_TRACE(c.name);
        startSingle(c.rows);
        // Guards the hand-written run lengths, since the loop below indexes all 20 entries.
        ASSERT_EQ(c.expected.size(), 20u);
        EXPECT_EQ(effect.getState(), LineClearEffect::Flash);
        for (int r = 0; r < 20; ++r) {
            EXPECT_FLOAT_EQ(effect.getRowDrop(r), c.expected[static_cast<size_t>(r)]) << "row " << r;
        }
        // Every listed row spawns its particles, out-of-range ones included.
        EXPECT_EQ(effect.getGlows().size(), c.rows.size() * 10);
    }
}

// With no rows there is nothing to animate, so start must leave the effect idle, and update
// reports finished straight away so that a caller waiting on it is not held up.
TEST_F(LineClearEffectTest, EmptyRowListStaysIdleAndSilent)
{
    effect.start({}, 0, 0, 30, 10, 0, 0);
    EXPECT_FALSE(effect.isActive());
    EXPECT_TRUE(effect.getGlows().empty());
    EXPECT_TRUE(effect.getSparks().empty());
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(effect.update(1.0f / 60.0f));
}

TEST_F(LineClearEffectTest, OutOfRangeRowGetsParticlesAtItsComputedPosition)
{
    effect.start({22}, 100, 50, 30, 10, 0, 0);
    ASSERT_EQ(effect.getGlows().size(), 10u);
    // Glows sit at cell centres: 22 * 30 + 50 + 15 = 725, below the 20-row board. They are stored
    // by column, so entry 0 is at x 115 and entry 9 at x 385.
    EXPECT_FLOAT_EQ(effect.getGlows()[0].y, 22 * 30 + 50 + 15.0f);
    EXPECT_FLOAT_EQ(effect.getGlows()[0].x, 100 + 15.0f);
    EXPECT_FLOAT_EQ(effect.getGlows()[9].x, 9 * 30 + 100 + 15.0f);
}

// Exactly four rows select the second tone at volume 0.9. Five rows fall back to the first tone at
// 0.7, so the choice is a test for equality and not for "four or more".
TEST_F(LineClearEffectTest, ToneChoiceByRowCount)
{
    struct Row
    {
        std::vector<int> rows;
        bool four;
    };
    const std::vector<Row> rows{{{19}, false},
                                {{18, 19}, false},
                                {{17, 18, 19}, false},
                                {{16, 17, 18, 19}, true},
                                {{15, 16, 17, 18, 19}, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rows.size());
        played.clear();
        startSingle(r.rows);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].channels, 2);
        EXPECT_EQ(played[0].rate, 44100);
        EXPECT_FLOAT_EQ(played[0].volume, r.four ? 0.9f : 0.7f);
        // Comparing addresses shows that the prepared buffer itself is handed to the sink, not a
        // copy.
        EXPECT_EQ(played[0].data, r.four ? effect.getTone2().data() : effect.getTone1().data());
    }
}

TEST_F(LineClearEffectTest, ToneSamples)
{
    const std::vector<int16_t>& t1 = effect.getTone1();
    const std::vector<int16_t>& t2 = effect.getTone2();
    // The buffers are interleaved stereo, hence the factor 2: 8820 frames at 44100 Hz last 0.2 s
    // and 17640 frames last 0.4 s.
    ASSERT_EQ(t1.size(), 8820u * 2);
    ASSERT_EQ(t2.size(), 17640u * 2);
    const int first1[] = {615, 1229, 1837, 2439, 3031};
    const int first2[] = {1639, 3252, 4814, 6301, 7688};
    EXPECT_EQ(t1[0], 0);
    EXPECT_EQ(t2[0], 0);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        // Frame n starts at index 2n, so i = 0 reads index 2 for the left channel and index 3 for
        // the right. Frame 0 is checked above as silence. The tolerance of 1 leaves room for
        // rounding in the sine.
        EXPECT_NEAR(t1[(i + 1) * 2], first1[i], 1);
        EXPECT_NEAR(t2[(i + 1) * 2], first2[i], 1);
        EXPECT_EQ(t1[(i + 1) * 2], t1[(i + 1) * 2 + 1]) << "both channels carry the same sample";
        EXPECT_EQ(t2[(i + 1) * 2], t2[(i + 1) * 2 + 1]);
    }
    auto peaks = [](const std::vector<int16_t>& pcm) {
        return std::pair{*std::min_element(pcm.begin(), pcm.end()), *std::max_element(pcm.begin(), pcm.end())};
    };
    using Peaks = std::pair<int16_t, int16_t>;
    EXPECT_EQ(peaks(t1), Peaks(-9830, 9830));
    EXPECT_EQ(peaks(t2), Peaks(-13106, 13106));
}

// Pins the phase lengths in ticks: 11 for the flash, 55 for the burst and the remaining 87 - 66 =
// 21 for the collapse.
TEST_F(LineClearEffectTest, PhaseTimingAtSixtyHertz)
{
    startSingle({18, 19});
    const float dt = 1.0f / 60.0f;
    int burstAt = 0, collapseAt = 0, trueCount = 0, trueAt = 0;
    // The limit of 200 keeps a stuck effect from looping for ever; the counters would then fail
    // the checks below.
    for (int i = 1; i <= 200 && effect.isActive(); ++i) {
        // The state is read before the update so that a phase change is credited to the tick that
        // caused it.
        const int before = effect.getState();
        const bool done = effect.update(dt);
        if (before == LineClearEffect::Flash && effect.getState() == LineClearEffect::Burst) {
            burstAt = i;
        }
        if (before == LineClearEffect::Burst && effect.getState() == LineClearEffect::Collapse) {
            collapseAt = i;
        }
        if (done) {
            ++trueCount;
            trueAt = i;
        }
    }
    EXPECT_EQ(burstAt, 11);
    EXPECT_EQ(collapseAt - burstAt, 55);
    EXPECT_EQ(trueAt, 87);
    // Network co-op removes the rows this many ticks after the lock: never before the effect ends.
    EXPECT_EQ(trueAt, CoopGame::lineClearTicks);
    // The finishing update returns true once, and by then everything has been emptied and the
    // drops are back at 0. Rows drawn afterwards must not be shifted by an old drop.
    EXPECT_EQ(trueCount, 1);
    EXPECT_FALSE(effect.isActive());
    EXPECT_TRUE(effect.getRows().empty());
    EXPECT_TRUE(effect.getSparks().empty());
    EXPECT_TRUE(effect.getDebris().empty());
    EXPECT_TRUE(effect.getGlows().empty());
    EXPECT_FLOAT_EQ(effect.getCollapseProgress(), 0.0f);
    for (int r = 0; r < 20; ++r) {
        EXPECT_FLOAT_EQ(effect.getRowDrop(r), 0.0f);
    }
    EXPECT_TRUE(effect.update(dt)) << "an idle effect reports finished at once";
}

TEST_F(LineClearEffectTest, FinishingClearsLongLivedParticles)
{
    startSingle({19});
    // Jump through the phases in three big steps: embers (life up to 1.5 s) would outlive the collapse.
    effect.update(0.2f);
    effect.update(0.9f);
    ASSERT_EQ(effect.getState(), LineClearEffect::Collapse);
    // Still collapsing, with sparks alive. Even if every step counted towards their age, they
    // would reach only 0.2 + 0.9 + 0.01 + 0.35 = 1.46 s, so the longest-lived would remain if
    // finishing did not clear them.
    EXPECT_FALSE(effect.update(0.01f));
    EXPECT_FALSE(effect.getSparks().empty());
    EXPECT_TRUE(effect.update(0.35f));
    EXPECT_TRUE(effect.getSparks().empty());
    EXPECT_TRUE(effect.getDebris().empty());
}

TEST_F(LineClearEffectTest, ResetEndsAtOnceInEveryPhase)
{
    // The three values stop in Flash, Burst and Collapse. The time is passed in two steps, 0.2 s
    // to end the flash and then the rest: 0.1 s stays in the burst, while 1.0 s ends it.
    for (float advance : {0.0f, 0.3f, 1.2f}) {
        SCOPED_TRACE(advance);
        startSingle({18, 19});
        effect.update(std::min(advance, 0.2f));
        if (advance > 0.2f) {
            effect.update(advance - 0.2f);
        }
        effect.reset();
        EXPECT_FALSE(effect.isActive());
        EXPECT_TRUE(effect.getRows().empty());
        EXPECT_TRUE(effect.getSparks().empty());
        EXPECT_TRUE(effect.getGlows().empty());
        EXPECT_FLOAT_EQ(effect.getRowDrop(0), 0.0f);
        EXPECT_FLOAT_EQ(effect.getCollapseProgress(), 0.0f);
        EXPECT_TRUE(effect.update(1.0f / 60.0f));
    }
}

TEST_F(LineClearEffectTest, CollapseProgressRises)
{
    startSingle({19});
    effect.update(0.2f);
    effect.update(0.95f);
    ASSERT_EQ(effect.getState(), LineClearEffect::Collapse);
    // 0.175 s is half of the 0.35 s collapse. The result is 0.5 only if the phase clock starts at
    // zero, so the unused part of the 0.95 s step is not carried over.
    effect.update(0.175f);
    EXPECT_NEAR(effect.getCollapseProgress(), 0.5f, 1e-5f);
    // The drop stays the full distance while progress runs from 0 to 1, so a caller has to combine
    // the two to place a falling row.
    EXPECT_FLOAT_EQ(effect.getRowDrop(0), 30.0f);
}

TEST_F(LineClearEffectTest, ParticlesFrozenDuringFlashAndSizesFloorAtTwo)
{
    startSingle({19});
    // A copy, because the updates below work on the effect's own vector.
    const std::vector<ClearSpark> before = effect.getSparks();
    // Ten ticks are one fewer than the flash needs, so no particle may have moved or aged yet.
    for (int i = 0; i < 10; ++i) {
        effect.update(1.0f / 60.0f);
    }
    ASSERT_EQ(effect.getState(), LineClearEffect::Flash);
    ASSERT_EQ(effect.getSparks().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(effect.getSparks()[i].x, before[i].x);
        EXPECT_EQ(effect.getSparks()[i].y, before[i].y);
        EXPECT_EQ(effect.getSparks()[i].age, 0.0f);
    }
    while (effect.getState() != LineClearEffect::Idle) {
        effect.update(1.0f / 60.0f);
        // Checked after every tick until the end, since size and fade change with age: the size
        // must not fall below 2, nor the fade leave the range 0 to 1.
        for (const ClearSpark& s : effect.getSparks()) {
            ASSERT_GE(s.size, 2.0f);
            ASSERT_GE(s.fade, 0.0f);
            ASSERT_LE(s.fade, 1.0f);
        }
    }
}

// The draws are 15-bit whatever the platform's RAND_MAX: spark and debris speeds stay within their ranges.
TEST_F(LineClearEffectTest, SpawnedValuesStayInTheirRanges)
{
    for (unsigned seed : {1u, 7u, 99u, 2024u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        effect.start({16, 17, 18, 19}, 40, 30, 30, 20, 20, 10);
        // Four rows of 20 columns are 80 cells with one glow each. The limits that follow mean 5
        // to 10 sparks and 4 to 8 pieces of debris per cell.
        EXPECT_EQ(effect.getGlows().size(), 80u);
        EXPECT_GE(effect.getSparks().size(), 400u);
        EXPECT_LE(effect.getSparks().size(), 800u);
        EXPECT_GE(effect.getDebris().size(), 320u);
        EXPECT_LE(effect.getDebris().size(), 640u);
        for (const ClearSpark& s : effect.getSparks()) {
            const float maxSpeed = s.kind == 0 ? 260.0f : 140.0f;
            const float maxLift = s.kind == 0 ? 110.0f : 40.0f;
            // Lift is added to a velocity of limited length, so the total cannot exceed the sum of
            // both: 260 + 110 = 370 for kind 0 and 140 + 40 = 180 otherwise. The extra 0.01
            // absorbs float rounding.
            EXPECT_LE(std::hypot(s.vx, s.vy), maxSpeed + maxLift + 0.01f);
            EXPECT_GE(s.variant, 0);
            EXPECT_LE(s.variant, 6);
            EXPECT_GE(s.size, s.kind == 0 ? 8.0f : 5.0f);
            EXPECT_LE(s.size, s.kind == 0 ? 16.0f : 10.0f);
            EXPECT_GE(s.life, s.kind == 0 ? 0.7f : 1.0f);
            EXPECT_LE(s.life, s.kind == 0 ? 1.2f : 1.5f);
        }
        for (const ClearDebris& d : effect.getDebris()) {
            EXPECT_LE(std::hypot(d.vx, d.vy), 520.0f + 150.0f + 0.01f);
            EXPECT_GE(d.size, 1.0f);
            EXPECT_LE(d.size, 2.0f);
            EXPECT_GE(d.life, 0.4f);
            EXPECT_LE(d.life, 0.8f);
        }
        for (const ClearGlow& g : effect.getGlows()) {
            // The radii are the same for every glow and seed at this cell size; only the lifetime
            // varies.
            EXPECT_FLOAT_EQ(g.startRadius, 13.5f);
            EXPECT_FLOAT_EQ(g.endRadius, 69.0f);
            EXPECT_GE(g.life, 0.45f);
            EXPECT_LE(g.life, 0.7f);
        }
    }
}

// Columns from the gap column onward move right by the gap width: column 9 is centred at 325, but
// column 10 at 375 instead of 355.
TEST_F(LineClearEffectTest, CoopGapShiftsRightHalf)
{
    effect.start({19}, 40, 30, 30, 20, 20, 10);
    const auto& glows = effect.getGlows();
    ASSERT_EQ(glows.size(), 20u);
    for (int c = 0; c < 20; ++c) {
        SCOPED_TRACE(c);
        const float expected = c * 30 + 40 + 15.0f + (c >= 10 ? 20.0f : 0.0f);
        EXPECT_FLOAT_EQ(glows[static_cast<size_t>(c)].x, expected);
    }
}

// At least one column is kept, a negative gap becomes 0, and the gap column cannot exceed the
// column count. A gap column equal to the count is allowed, which places the gap after the last
// column.
TEST_F(LineClearEffectTest, StartClampsArgumentsAndSetGapLimitsColumn)
{
    effect.start({19}, 0, 0, 30, 0, -5, 7);
    EXPECT_EQ(effect.getColumns(), 1);
    EXPECT_EQ(effect.getGapPx(), 0);
    EXPECT_EQ(effect.getGapColumn(), 1);
    effect.start({19}, 0, 0, 30, 20, 20, 10);
    effect.setGap(20, 25);
    EXPECT_EQ(effect.getGapColumn(), 20);
    effect.setGap(0, 0);
    EXPECT_EQ(effect.getGapPx(), 0);
    EXPECT_EQ(effect.getGapColumn(), 0);
}

// Starting again in mid-burst must replace the old run, not add to it: 20 glows are the two new
// rows alone, row 19 loses its old role, and row 9 falls two cells.
TEST_F(LineClearEffectTest, RestartWhileRunningBeginsAgain)
{
    startSingle({19});
    for (int i = 0; i < 30; ++i) {
        effect.update(1.0f / 60.0f);
    }
    ASSERT_EQ(effect.getState(), LineClearEffect::Burst);
    startSingle({10, 11});
    EXPECT_EQ(effect.getState(), LineClearEffect::Flash);
    EXPECT_FLOAT_EQ(effect.getTimer(), 0.0f);
    EXPECT_EQ(effect.getGlows().size(), 20u);
    EXPECT_FLOAT_EQ(effect.getRowDrop(19), 0.0f);
    EXPECT_FLOAT_EQ(effect.getRowDrop(9), 60.0f);
}

// Without init the effect still runs its phases, but it has no tone to hand over, so the sink
// stays unused.
TEST(LineClearEffectUninitialised, PlaysNoTone)
{
    LineClearEffect effect;
    int calls = 0;
    effect.setSoundSink([&](const std::vector<int16_t>&, uint8_t, int, float) { ++calls; });
    effect.start({19}, 0, 0, 30, 10, 0, 0);
    EXPECT_TRUE(effect.isActive());
    EXPECT_EQ(calls, 0);
    effect.renderFlash(0, 0, 30); // no renderer: draws nothing, must not crash
    effect.renderParticles(nullptr);
}

// Without a sink the tone goes to the process-wide audio system (dummy driver in tests).
TEST(LineClearEffectAudio, ToneReachesTheAudioSystem)
{
    // Override priority makes the dummy driver win even over an environment variable, so no sound
    // device is needed.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Audio& audio = Audio::instance();
    // The audio object is shared by the whole process, so the test compares against the earlier
    // count instead of assuming zero.
    const size_t before = audio.getActiveSoundCount();
    LineClearEffect effect;
    effect.init(nullptr);
    effect.start({16, 17, 18, 19}, 0, 0, 30, 10, 0, 0);
    EXPECT_EQ(audio.getActiveSoundCount(), before + 1);
    // The audio system is shut down before SDL's audio subsystem, on which it relies.
    audio.shutdown();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Draws onto a software renderer and reads the pixels back.
class LineClearEffectDrawTest : public ::testing::Test
{
protected:
    static constexpr int kW = 800, kH = 700;

    void SetUp() override
    {
        target = std::make_unique<graphics_test::SoftwareTarget>(kW, kH, SDL_PIXELFORMAT_RGBA8888);
        ASSERT_NE(target->get(), nullptr) << SDL_GetError();
        clear();
        std::srand(42);
        effect.init(target->get());
        // An empty sink swallows the tones, which would otherwise go to the shared audio system.
        effect.setSoundSink([](const std::vector<int16_t>&, uint8_t, int, float) {});
    }

    void TearDown() override { target.reset(); }

    void clear()
    {
        SDL_SetRenderDrawBlendMode(target->get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target->get(), 0, 0, 0, 255);
        SDL_RenderClear(target->get());
    }

    SDL_Color pixel(int x, int y) const { return target->colour(x, y); }

    int litPixels()
    {
        int lit = 0;
        // Samples every second pixel in both directions, 400 * 350 = 140,000 reads, so the count
        // is about a quarter of the pixels really lit.
        for (int y = 0; y < kH; y += 2) {
            for (int x = 0; x < kW; x += 2) {
                const SDL_Color c = pixel(x, y);
                lit += (c.r | c.g | c.b) != 0;
            }
        }
        return lit;
    }

    std::unique_ptr<graphics_test::SoftwareTarget> target;
    LineClearEffect effect;
};

// The flash is one rectangle reaching 4 pixels past the row on either side and spanning the co-op
// gap. For a single board it starts at x 46 and is 308 wide: 353 is the last filled pixel, 354 the
// outline, and 357 must be black.
TEST_F(LineClearEffectDrawTest, FlashCoversRowAndGap)
{
    struct Row
    {
        const char* name;
        int columns, gapPx, gapColumn;
        int width; // of the filled rectangle
    };
    const Row rows[] = {
        {"single board", 10, 0, 0, 30 * 10 + 8},
        {"co-op with gap", 20, 20, 10, 30 * 20 + 8 + 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        clear();
        effect.start({5}, 50, 40, 30, r.columns, r.gapPx, r.gapColumn);
        effect.setGap(r.gapPx, r.gapColumn);
        effect.renderFlash(50, 40, 30);
        const int y = 5 * 30 + 40 + 15;
        const SDL_Color inside = pixel(50 - 4 + r.width - 1, y);
        EXPECT_GT(inside.r, 60);
        EXPECT_EQ(inside.r, inside.g);
        EXPECT_EQ(inside.g, inside.b);
        const SDL_Color outline = pixel(50 - 4 + r.width, y);
        EXPECT_GT(outline.b, outline.r) << "the blue outline ring";
        const SDL_Color outside = pixel(50 - 4 + r.width + 3, y);
        EXPECT_EQ(outside.r | outside.g | outside.b, 0);
    }
}

TEST_F(LineClearEffectDrawTest, ParticlesDrawWithAndWithoutAtlasAndRestoreAtlasAlpha)
{
    // Seven square tiles of 90 pixels side by side, matching the spark variants 0 to 6.
    TexturePtr atlas(SDL_CreateTexture(target->get(), SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, 90 * 7, 90));
    ASSERT_NE(atlas, nullptr);
    std::vector<Uint32> white(90 * 7 * 90, 0xFFFFFFFFu);
    SDL_UpdateTexture(atlas.get(), nullptr, white.data(), 90 * 7 * 4);
    SDL_SetTextureBlendMode(atlas.get(), SDL_BLENDMODE_BLEND);
    // An alpha other than the default 255 shows whether renderParticles puts back the value it
    // found or merely resets it.
    SDL_SetTextureAlphaMod(atlas.get(), 201);

    // A null atlas must still give visible particles, drawn without a texture. The cast is needed
    // so that both list entries have the same type.
    for (SDL_Texture* tex : {static_cast<SDL_Texture*>(nullptr), atlas.get()}) {
        SCOPED_TRACE(tex ? "atlas" : "points");
        clear();
        effect.start({10}, 100, 100, 30, 10, 0, 0);
        // Fifteen ticks pass the eleven of the flash, so the particles are moving when they are
        // drawn.
        for (int i = 0; i < 15; ++i) {
            effect.update(1.0f / 60.0f);
        }
        ASSERT_EQ(effect.getState(), LineClearEffect::Burst);
        effect.renderParticles(tex);
        EXPECT_GT(litPixels(), 200);
        Uint8 alpha = 0;
        SDL_GetTextureAlphaMod(atlas.get(), &alpha);
        EXPECT_EQ(alpha, 201);
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(target->get(), &mode);
        // Clearing had set the draw mode to NONE, so BLEND here was set by the effect and is left
        // on for later drawing.
        EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    }
}

} // namespace
