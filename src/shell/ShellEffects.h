#pragma once

#include <memory>

#include "view/LevelBackground.h"
#include "view/LineClearEffect.h"
#include "view/SpaceWarp.h"
#include "view/Starfield.h"
#include "view/Starfield3D.h"

struct StateContext;

// The backgrounds and effects the shell advances and draws around the screens: the flat star
// field, the loading screen's one, the menu's warp, the row-clear animation and the play screen's
// level background with its time base.
struct ShellEffects
{
    Starfield starfield;
    Starfield3D starfield3D;
    SpaceWarp spaceWarp;
    LineClearEffect lineClearEffect;
    std::unique_ptr<LevelBackground> levelBackground = std::make_unique<LevelBackground>();
    double elapsedTotal = 0.0; // ms, the sum of every frame's step

    // Points the context's star fields and row-clear effect at these.
    void shareWith(StateContext& context);
};
