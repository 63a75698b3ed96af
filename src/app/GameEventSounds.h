#pragma once

#include <array>
#include <random>
#include <string>
#include <vector>

#include "app/SoundSink.h"

// Turns the models' events (rows cleared, level reached, asteroid destroyed) into sound
// effects and voice lines. The two flags belong to the shell, which also sets them elsewhere
// (a challenge start announces its level once).
class GameEventSounds
{
public:
    // engine: picks the voice lines; null means the process-wide one.
    GameEventSounds(SoundSink& sink, bool& skipNextClearVoice, bool& skipLevelUpSound, std::mt19937* engine = nullptr);

    void onLinesCleared(int rows);
    void onLevelUp(int level);
    void onAsteroidDestroyed();

    void playLevelUpSounds();
    void playClearVoiceLine(int rows);

    // Voice lines by rows cleared: 1, 2, 3, 4 or more.
    std::array<std::vector<std::string>, 4> clearVoiceLines{{
        {"well_played", "smooth_clear", "great_move"},
        {"nice_combo", "you_fire", "keep_that_ryhtm"},
        {"impressive", "triple_strike"},
        {"amazing", "you_re_unstoppable", "boom_quadrix", "wonderful"},
    }};

private:
    SoundSink& sink;
    bool& skipNextClearVoice;
    bool& skipLevelUpSound;
    std::mt19937& engine;
};
