/*
 * A compile-time table that ties each sound id to the base name of its file.
 */
#pragma once

#include <array>

// The game's sounds: id and file name below "assets/music/" (found as ".wav", else ".mp3").
struct GameSoundFile
{
    // The id may differ from the file name: hard_drop is stored as hard_drop_001.
    const char* id;
    const char* fileName;
};

// Keep the size equal to the number of rows: an extra row does not compile, and a missing one
// leaves an entry with null pointers.
inline constexpr std::array<GameSoundFile, 18> gameSoundFiles{{
    {"clear_line", "clear_line"},
    {"nice_combo", "nice_combo"},
    {"you_fire", "you_fire"},
    {"well_played", "well_played"},
    {"keep_that_ryhtm", "keep_that_ryhtm"},
    {"great_move", "great_move"},
    {"smooth_clear", "smooth_clear"},
    {"impressive", "impressive"},
    {"triple_strike", "triple_strike"},
    {"amazing", "amazing"},
    {"you_re_unstoppable", "you_re_unstoppable"},
    {"boom_quadrix", "boom_quadrix"},
    {"wonderful", "wonderful"},
    {"lets_go", "lets_go"},
    {"hard_drop", "hard_drop_001"},
    {"new_level", "new_level"},
    {"asteroid_destroy", "asteroid-destroy"},
    {"challenge_clear", "GONG0"},
}};
