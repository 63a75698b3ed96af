#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <SDL.h>

#include "app/NameEntry.h"

class CoopGame;
class Game;

// The result handed to the score table.
struct GameOverResult
{
    int score = 0;
    int lines = 0;
    int level = 0;
    double seconds = 0.0;
    std::string name;
    std::string gameType; // "classic", "challenge" or "cooperate"
};

// The game that has just ended, as the game-over screen needs it. For co-op the score is both
// players' total and lines, level and time are the co-op game's.
struct FinishedGame
{
    NameEntryMode mode = NameEntryMode::SingleBoard;
    bool challenge = false;
    int score = 0;
    int lines = 0;
    int level = 0;
    double seconds = 0.0;
};

// What the game-over flow does to the application; every member must be set.
// How long after the top-out typed text is still taken for a game key pressed too late.
inline constexpr std::uint64_t kNameEntryGraceMs = 300;

struct GameOverHost
{
    // Waits for the score loader, then enters; false when the result could not be saved.
    std::function<bool(const GameOverResult&)> addScore;
    std::function<void(const std::string&)> setProfileName;
    std::function<void(bool)> setTextInput;
    std::function<bool()> anyKeyHeld;     // the keyboard's state now
    std::function<std::uint64_t()> nowMs; // a clock in ms; none: text is taken at once
    std::function<void()> restart;        // a new game of the same kind, at once
    std::function<void()> toMenu;
};

const char* gameTypeOf(const FinishedGame& game);

// The game that has just ended: the co-op game while `Game` is in mode Cooperate and a co-op model
// exists (its time in whole seconds), else the single-board game; empty without either.
FinishedGame finishedGameOf(const Game* game, const CoopGame* coop, bool coopVsComputer);

// The game's end: a game without points is entered at once (as "PLAYER", "P1 & P2" or
// "CPU & P2"), any other starts the name entry, whose text input waits until no key is held.
void beginGameOver(NameEntry& entry, const FinishedGame& game, const GameOverHost& host);

// One event in the GameOver state. ENTER submits a name or, once the result is in, restarts;
// one key press never does both. A click goes to the menu, entering the name typed so far first.
void handleGameOverEvent(NameEntry& entry, const FinishedGame& game, const SDL_Event& event, const GameOverHost& host);

// Leaving while the name entry runs (a quit, a click): the result goes in with the name typed so
// far, or the defaults (a single player's profile name). Nothing when no entry runs.
void commitGameOver(NameEntry& entry, const FinishedGame& game, const GameOverHost& host);
