/*
 * Turns a challenge level into one line of flavour text. Five milestone levels have a fixed text
 * of their own; the others take theirs from the table band that holds the level, stepping through
 * the band's five texts as the level rises. Nothing is random or remembered, so a level gives the
 * same text on every call.
 */
#include "view/MissionLogText.h"

#include <algorithm>
#include <array>

namespace {

// Both ends of the range are inclusive. The array must be filled completely: a missing text would
// be a null pointer, which cannot become a std::string.
struct Band
{
    int first;
    int last;
    std::array<const char*, 5> texts;
};

// The bands cover 1..100 without gap or overlap. A level in a gap would get an empty text, and in
// an overlap the earlier band would win.
constexpr Band kBands[] = {
    {1,
     10,
     {"Departure logged: light debris, stay on vector.", "Training sector: minimal drift, keep sensors warm.",
      "Calm approach: verify thrusters and nav locks.", "Outer ring dust: watch for slow movers.",
      "Clear lanes ahead: focus on smooth rotations."}},
    {11,
     25,
     {"Asteroid belt thickening; micro-impacts likely.", "Density rising: plot short burns only.",
      "Field report: medium fragments, unpredictable spin.", "Warning: overlapping paths, reduce horizontal drift.",
      "Rock chorus ahead; keep payload stable."}},
    {26,
     40,
     {"Unstable sector: abandoned relays drifting erratic.", "Salvage echoes detected; debris wakes may tug.",
      "Hull groans recorded; inert structures nearby.", "Navigation buoys dark; trust instruments only.",
      "Magnetic static rising; expect odd rotations."}},
    {41,
     60,
     {"Core corridor: heavy asteroids, minimal clearance.", "Impact risk high: armor checks recommended.",
      "Dense stone flow; time burns carefully.", "Grav eddies noted; blocks may drift late.",
      "Core shards are brittle; expect sudden splits."}},
    {61,
     80,
     {"Critical zone: alarms pinned, route unstable.", "Emergency pattern: glide, then cut thrust.",
      "Sensors flare; debris ionized, visibility low.", "Thermals spiking; keep pieces tight and fast.",
      "Silent channel; assume worst-case collision."}},
    {81,
     100,
     {"Unknown space: signals warp, gravity unreliable.", "Anomaly bloom ahead; shapes flicker unpredictably.",
      "Final drift: void sings through hull plates.", "Black sector: map useless, fly by instinct.",
      "Edge of chart: nothing responds, just move."}},
};

} // namespace

std::string missionLogForLevel(int level)
{
    // Level 0 or below counts as 1 and 250 as 100, so the lookups below need no range check of
    // their own.
    level = std::clamp(level, 1, 100);
    // Milestones go before the table and replace the band's text: level 25 would otherwise take
    // index (25 - 11) % 5 = 4 of its band.
    switch (level) {
    case 1:
        return "Launch log: training run, light debris ahead.";
    case 25:
        return "Checkpoint: dense field reported, shields ready.";
    case 50:
        return "Midway brief: hull stress rising, stay sharp.";
    case 75:
        return "Emergency corridor: comms unstable, proceed blind.";
    case 100:
        return "Final anomaly: unknown mass ahead, hold course.";
    default:
        break;
    }
    for (const Band& band : kBands) {
        if (level >= band.first && level <= band.last) {
            // Level 33 lies in the band from 26, so (33 - 26) % 5 = 2 picks its third text. The
            // divisor must equal the array size in Band.
            return band.texts[static_cast<std::size_t>((level - band.first) % 5)];
        }
    }
    return {};
}
