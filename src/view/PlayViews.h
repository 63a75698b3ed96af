#pragma once

#include "view/CoopGameView.h"
#include "view/PlayEffects.h"
#include "view/SingleBoardView.h"

// The two play views with the effects they share: the playing screen owns one set and hands the
// single-board view to the shell for the game-over board and for the spawn transition's hold on
// the game. Two sets never share state.
struct PlayViews
{
    PlayViews() = default;
    PlayViews(const PlayViews&) = delete;
    PlayViews& operator=(const PlayViews&) = delete;

    PlayEffects effects;
    SingleBoardView single{effects};
    CoopGameView coop{effects};
};
