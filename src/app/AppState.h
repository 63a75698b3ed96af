#pragma once

#include <cstdint>

// The application states. Loading..Playing have screen objects; GameOver is drawn and
// handled by the main loop itself; nothing ever enters LevelSelect.
enum class AppState : std::int32_t
{
    Loading = 0,
    Video = 1,
    Menu = 2,
    Options = 3,
    Profile = 4,
    LevelSelector = 5,
    Playing = 6,
    LevelSelect = 7,
    GameOver = 8,
};

// Constant name used in logs and trace lines; "Unknown" outside 0..8.
const char* getStateName(AppState state);

bool isValidState(AppState state);
