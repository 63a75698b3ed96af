/*
 * Checks the glowing strip between the two halves of the co-op well: which mode the half-full rows
 * select, how sparks are spawned, moved, culled and capped, how long a burst lasts, and what is
 * drawn. Mode, timers and sparks are plain fields, so the cases set them directly, call update or
 * render once and compare. The wobbling centre depends on the effect's time, so expected x values
 * are taken from wobbleCentre instead of being fixed. Most drawing goes to a recording renderer,
 * and one case uses a real SDL target.
 */
#include "view/CoopDividerEffect.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "graphics/SoftwareTarget.h"
#include "view/RecordingRenderer.h"

namespace {

using Kind = RecordingRenderer::Kind;
using Rows = std::array<std::array<bool, 2>, 20>;

// Builds the 20-row table from the listed rows alone; the others stay false. Row numbers must be 0
// to 19, because the array index is not checked, and a row listed twice keeps its last value.
Rows rowsWith(std::initializer_list<std::pair<int, std::array<bool, 2>>> set)
{
    Rows rows{};
    for (const auto& [row, halves] : set) {
        rows[static_cast<std::size_t>(row)] = halves;
    }
    return rows;
}

// The strip of the 1200 x 1000 canvas.
CoopDividerEffect placed(CoopDividerEffect::DividerMode mode = CoopDividerEffect::Idle)
{
    CoopDividerEffect d;
    d.rect = {598, 220, 4, 680};
    d.mode = mode;
    return d;
}

// The mode depends on what kinds of half-full rows exist, not on where they are: a row with both
// halves full wins, then a left half, then a right half. With the right half full in row 3 and the
// left one in row 18, the result is LeftWaiting.
TEST(CoopDividerEffectTest, ModeTableOverHalfFullRows)
{
    struct Row
    {
        const char* name;
        Rows rows;
        CoopDividerEffect::DividerMode mode;
    };
    const Row rows[] = {
        {"no half full", rowsWith({}), CoopDividerEffect::Idle},
        {"left half only", rowsWith({{19, {true, false}}}), CoopDividerEffect::LeftWaiting},
        {"right half only", rowsWith({{0, {false, true}}}), CoopDividerEffect::RightWaiting},
        {"both halves", rowsWith({{7, {true, true}}}), CoopDividerEffect::BothFull},
        {"left beats right", rowsWith({{3, {false, true}}, {18, {true, false}}}), CoopDividerEffect::LeftWaiting},
        {"both beats left", rowsWith({{17, {true, false}}, {19, {true, true}}}), CoopDividerEffect::BothFull},
        {"both beats right", rowsWith({{2, {true, true}}, {5, {false, true}}}), CoopDividerEffect::BothFull},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CoopDividerEffect::modeForRows(row.rows), row.mode);
    }
}

TEST(CoopDividerEffectTest, SparksSpawnedPerUpdateByModeAndDt)
{
    struct Row
    {
        const char* name;
        CoopDividerEffect::DividerMode mode;
        float dt;
        std::size_t sparks;
        float carried;
    };
    const Row rows[] = {
        // 18 per second, one spark per unit.
        {"idle one frame", CoopDividerEffect::Idle, 0.033f, 0, 0.594f},
        {"idle a tenth", CoopDividerEffect::Idle, 0.1f, 1, 0.8f},
        // 24 per second.
        {"left waiting", CoopDividerEffect::LeftWaiting, 0.05f, 1, 0.2f},
        {"right waiting", CoopDividerEffect::RightWaiting, 0.1f, 2, 0.4f},
        // 78 per second and two sparks per unit: 2.574 units at 0.033 s.
        {"both full", CoopDividerEffect::BothFull, 0.033f, 4, 0.574f},
        {"burst", CoopDividerEffect::Burst, 0.1f, 1, 0.8f},
        {"no time", CoopDividerEffect::BothFull, 0.0f, 0, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::srand(3);
        CoopDividerEffect d = placed(row.mode);
        // Long enough that the Burst row is still a burst after its 0.1 s; a timer that ran out
        // would switch the mode to Idle.
        d.burstTimer = 1.0f;
        d.update(row.dt);
        EXPECT_EQ(d.sparks.size(), row.sparks);
        // A tolerance is needed because products such as 78 x 0.033 are not exact in float.
        EXPECT_NEAR(d.spawnAccumulator, row.carried, 1e-4);
        EXPECT_FLOAT_EQ(d.time, row.dt);
    }
}

TEST(CoopDividerEffectTest, SparksRiseDriftAndFade)
{
    CoopDividerEffect d = placed();
    d.sparks.push_back({600, 800, 10, 200, 2, 2, 200, {255, 255, 255, 255}});
    // In Idle this step adds only 0.18 to the accumulator, so no new spark joins the one under
    // test.
    d.update(0.01f);
    ASSERT_EQ(d.sparks.size(), 1u);
    const DividerSpark& s = d.sparks[0];
    // The position moves by the speed from before the damping: 600 + 10 x 0.01 = 600.1. Only then
    // does vx lose its 0.35 percent.
    EXPECT_FLOAT_EQ(s.x, 600.1f);
    EXPECT_FLOAT_EQ(s.vx, 10 * (1 - 0.0035f));
    // A positive vy means rising, so it is subtracted: 800 - 200 x 0.01 = 798.
    EXPECT_FLOAT_EQ(s.y, 798);
    // The spark loses 1.15 of its alpha of 200 in this step of 0.01 s.
    EXPECT_FLOAT_EQ(s.alpha, 198.85f);
}

TEST(CoopDividerEffectTest, UpdateOfNothingOnlyCulls)
{
    CoopDividerEffect d = placed(CoopDividerEffect::BothFull);
    d.time = 2.0f;
    d.spawnAccumulator = 0.5f;
    // Taken after time is set, since the wobble moves the centre with time. The side limits below
    // are measured from this value.
    const float cx = d.wobbleCentre();
    d.sparks.push_back({cx, 500, 3, 100, 1, 1, 100, {}});
    d.sparks.push_back({cx, 500, 0, 100, 1, 1, 0, {}});         // faded out
    d.sparks.push_back({cx, 200, 0, 100, 1, 1, 100, {}});       // risen past the top (220 - 16)
    d.sparks.push_back({cx + 18.5f, 600, 0, 0, 1, 1, 200, {}}); // drifted off the centre, alpha left
    // 17.5 from the centre is kept while 18.5 above is dropped, so the side limit lies between the
    // two.
    d.sparks.push_back({cx - 17.5f, 700, 0, 0, 1, 1, 200, {}});
    d.update(0.0f);
    EXPECT_FLOAT_EQ(d.time, 2.0f);
    EXPECT_FLOAT_EQ(d.spawnAccumulator, 0.5f);
    // The first and the last spark remain. Removing the three between them must neither swap the
    // survivors nor move them, as no time has passed.
    ASSERT_EQ(d.sparks.size(), 2u) << "order kept";
    EXPECT_FLOAT_EQ(d.sparks[0].y, 500);
    EXPECT_FLOAT_EQ(d.sparks[0].x, cx);
    EXPECT_FLOAT_EQ(d.sparks[1].y, 700);
}

TEST(CoopDividerEffectTest, NewSparksStartBelowTheStripAroundItsCentre)
{
    std::srand(11);
    CoopDividerEffect d = placed();
    for (int i = 0; i < 200; ++i) {
        d.spawnSpark();
    }
    const float cx = d.wobbleCentre();
    for (const DividerSpark& s : d.sparks) {
        EXPECT_GE(s.x, cx - 8);
        EXPECT_LE(s.x, cx + 8);
        // The strip ends at 220 + 680 = 900, so a spark starts at its bottom edge or up to 9 below
        // it and rises into view.
        EXPECT_GE(s.y, 900);
        EXPECT_LE(s.y, 909);
        EXPECT_GE(s.vy, 160);
        EXPECT_LE(s.vy, 359);
        // The starting alpha tells the two kinds of spark apart. Exact comparison works because no
        // update has faded them and both values are whole numbers a float holds exactly.
        const bool fine = s.alpha == 240.0f;
        EXPECT_TRUE(fine || s.alpha == 220.0f);
        EXPECT_LE(s.height, fine ? 2.0f : 12.0f);
    }
}

TEST(CoopDividerEffectTest, SparksAreCappedWithoutReallocating)
{
    CoopDividerEffect d = placed();
    d.spawnSpark();
    // Taken after the first spawn, when the capacity already covers the cap. An unchanged address
    // at the end shows that the vector never moved its sparks.
    const DividerSpark* storage = d.sparks.data();
    EXPECT_GE(d.sparks.capacity(), CoopDividerEffect::maxSparks);
    for (int i = 0; i < 300; ++i) {
        d.spawnSpark();
    }
    EXPECT_EQ(d.sparks.size(), CoopDividerEffect::maxSparks);
    EXPECT_EQ(d.sparks.data(), storage);

    // The 56 sparks of a burst are cut off at the cap too.
    CoopDividerEffect nearlyFull = placed();
    // 230 + 56 = 286 sparks are asked for in all, yet the size must be exactly maxSparks.
    for (int i = 0; i < 230; ++i) {
        nearlyFull.spawnSpark();
    }
    nearlyFull.startBurst();
    EXPECT_EQ(nearlyFull.sparks.size(), CoopDividerEffect::maxSparks);
}

TEST(CoopDividerEffectTest, BurstHoldsItsModeForItsTimeThenIdles)
{
    CoopDividerEffect d = placed(CoopDividerEffect::BothFull);
    d.startBurst();
    EXPECT_EQ(d.mode, CoopDividerEffect::Burst);
    EXPECT_FLOAT_EQ(d.burstTimer, 0.15f);
    EXPECT_EQ(d.sparks.size(), 56u);
    for (int i = 0; i < 4; ++i) { // 0.132 s
        d.update(0.033f);
        d.chooseMode(CoopDividerEffect::BothFull);
        EXPECT_EQ(d.mode, CoopDividerEffect::Burst) << "a burst is not overridden by the rows";
    }
    // The fifth step reaches 0.165 s, past the 0.15 s of the burst. The timer stops at 0 instead
    // of going negative, and the mode falls back to Idle until chooseMode is called again.
    d.update(0.033f);
    EXPECT_EQ(d.mode, CoopDividerEffect::Idle);
    EXPECT_FLOAT_EQ(d.burstTimer, 0.0f);
    d.chooseMode(CoopDividerEffect::LeftWaiting);
    EXPECT_EQ(d.mode, CoopDividerEffect::LeftWaiting);
}

// The fills of one render whose colour is (r, g, b), in order.
std::vector<RecordingRenderer::Op> fillsOf(const RecordingRenderer& rec, int r, int g, int b)
{
    std::vector<RecordingRenderer::Op> out;
    for (const auto& op : rec.of(Kind::Fill)) {
        // Alpha is left out of the match so that callers can check it themselves.
        if (op.color.r == r && op.color.g == g && op.color.b == b) {
            out.push_back(op);
        }
    }
    return out;
}

TEST(CoopDividerEffectTest, CoreTakesTheModesColour)
{
    struct Row
    {
        const char* name;
        CoopDividerEffect::DividerMode mode;
        int r, g, b;
        // Truncated twice: 0.6 x 169 = 101.4 becomes 101, and 0.6 x 152 = 91.2 becomes 91.
        int sideAlpha; // 0.6 x truncated (0.72 x core alpha)
    };
    const Row rows[] = {
        {"idle blue", CoopDividerEffect::Idle, 80, 180, 255, static_cast<int>(0.6f * 169)},
        {"left waiting gold", CoopDividerEffect::LeftWaiting, 255, 220, 100, static_cast<int>(0.6f * 169)},
        {"right waiting gold", CoopDividerEffect::RightWaiting, 255, 220, 100, static_cast<int>(0.6f * 169)},
        // time 0: pulse 0.5, core alpha 212, a = 152.
        {"both full green", CoopDividerEffect::BothFull, 100, 255, 120, static_cast<int>(0.6f * 152)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CoopDividerEffect d = placed(row.mode);
        RecordingRenderer rec;
        d.render(rec, nullptr);
        const auto sides = fillsOf(rec, row.r, row.g, row.b);
        ASSERT_EQ(sides.size(), 2u);
        const float cx = d.wobbleCentre();
        // The strip is 4 wide, so it starts 2 left of the centre. Each side takes 34 percent of
        // it, 1.36 wide, and the right one starts at 66 percent, 0.64 right of the centre.
        EXPECT_NEAR(sides[0].rect.x, cx - 2, 1e-3);
        EXPECT_NEAR(sides[0].rect.w, 0.34f * 4, 1e-3);
        EXPECT_NEAR(sides[1].rect.x, cx - 2 + 0.66f * 4, 1e-3);
        EXPECT_FLOAT_EQ(sides[0].rect.y, 220);
        EXPECT_FLOAT_EQ(sides[0].rect.h, 680);
        EXPECT_EQ(sides[0].color.a, row.sideAlpha);
    }
}

TEST(CoopDividerEffectTest, FreshBurstRendersAtFullFlash)
{
    CoopDividerEffect d = placed();
    d.mode = CoopDividerEffect::Burst;
    // The full time startBurst would set. Setting mode and timer by hand leaves the spark list
    // empty, so no spark adds fills.
    d.burstTimer = 0.15f;
    RecordingRenderer rec;
    d.render(rec, nullptr);
    const auto fills = rec.of(Kind::Fill);
    ASSERT_FALSE(fills.empty());
    // Widest glow column first: 12 x 0.7 x 2.45.
    EXPECT_FLOAT_EQ(fills.front().rect.w, 4 + 62);
    // 12 x 0.7 x 2.45 = 20.58, cut to 20.
    EXPECT_EQ(fills.front().color.a, 20);
    // The flash covers the gap last: 90 + 140.
    const auto& flash = fills.back();
    EXPECT_FLOAT_EQ(flash.rect.w, 4 + 74);
    EXPECT_FLOAT_EQ(flash.rect.h, 680);
    EXPECT_EQ(flash.color.a, 230);
    EXPECT_EQ(flash.color.r, 255);
    // Without a burst there is no flash rectangle.
    RecordingRenderer idle;
    placed().render(idle, nullptr);
    for (const auto& op : idle.of(Kind::Fill)) {
        EXPECT_NE(op.rect.w, 4 + 74);
    }
}

TEST(CoopDividerEffectTest, BrightSparksGetAHalo)
{
    CoopDividerEffect d = placed();
    // Each spark has a colour of its own, so fillsOf can pick out its fills among those of the
    // strip.
    d.sparks.push_back({600, 500, 0, 0, 2, 3, 200, {110, 255, 210, 255}});
    d.sparks.push_back({600, 600, 0, 0, 1, 1, 30, {120, 210, 255, 255}});
    RecordingRenderer rec;
    d.render(rec, nullptr);
    const auto bright = fillsOf(rec, 110, 255, 210);
    ASSERT_EQ(bright.size(), 2u);
    EXPECT_EQ(bright[0].color.a, 200);
    // The halo follows the spark's own fill, 2 wider and much fainter, with alpha 70 against 200.
    EXPECT_FLOAT_EQ(bright[1].rect.w, bright[0].rect.w + 2);
    EXPECT_EQ(bright[1].color.a, 70);
    EXPECT_EQ(fillsOf(rec, 120, 210, 255).size(), 1u) << "a faint spark has no halo";
}

// The SDL entry point: the strip lit on a real target, the blend mode left on, and without a
// renderer nothing touched.
TEST(CoopDividerEffectTest, SdlRendererDrawsTheStripAndANullOneNothing)
{
    CoopDividerEffect d = placed(CoopDividerEffect::BothFull);
    d.sparks.push_back({600, 500, 0, 0, 2, 3, 200, {110, 255, 210, 255}});
    // The cast gives the null the type of the SDL overload, which must return without changing the
    // effect.
    d.render(static_cast<SDL_Renderer*>(nullptr));
    EXPECT_EQ(d.mode, CoopDividerEffect::BothFull);
    EXPECT_EQ(d.sparks.size(), 1u);

    graphics_test::SoftwareTarget target(1200, 1000);
    ASSERT_NE(target.get(), nullptr);
    target.clear(0, 0, 0);
    // Starts from the opposite of the expected blend mode, so finding BLEND afterwards proves that
    // render set it.
    SDL_SetRenderDrawBlendMode(target.get(), SDL_BLENDMODE_NONE);
    d.render(target.get());
    const Uint32 black = 0x000000FFu;
    // x 600 lies in the strip's 598 to 602 and y 700 in its 220 to 900, while x 300 is far to the
    // left of any glow.
    EXPECT_NE(target.pixel(600, 700), black) << "the strip";
    EXPECT_EQ(target.pixel(300, 700), black) << "the well beside it";
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(target.get(), &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
}

} // namespace
