#pragma once

#include <string>

// The one-line flavour text of a challenge level (clamped to 1..100), shown by the briefing and
// beside the well.
std::string missionLogForLevel(int level);
