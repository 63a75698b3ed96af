#pragma once

// The single-board Game's mode, which also tells the rest of the program which model is in play.
enum class GameMode : int
{
    Classic = 0,   // endless single-board game with levels
    Cooperate = 1, // CoopGame is the game in play; Game only carries the mode
    Challenge = 2, // the 100 asteroid levels
};
