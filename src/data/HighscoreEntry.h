#pragma once

#include <string>

// One result in the score table, as kept in "highscores.txt" and exchanged with the online table.
struct HighscoreEntry
{
    int score = 0;
    int lines = 0;
    int level = 0;
    double timeSec = 0.0;
    std::string name = "PLAYER";
    std::string gameType = "classic"; // "classic", "cooperate" or "challenge" ("versus" is read too)

    bool operator==(const HighscoreEntry&) const = default;
};
