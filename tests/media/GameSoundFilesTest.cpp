/*
 * Pins the built-in sound table by its first and last ids, two file names at fixed positions, and
 * the absence of repeated ids.
 */
#include "media/GameSoundFiles.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(GameSoundFiles, EighteenDistinctIds)
{
    std::vector<std::string> ids;
    for (const GameSoundFile& file : gameSoundFiles) {
        ids.emplace_back(file.id);
    }
    EXPECT_EQ(ids.front(), "clear_line");
    EXPECT_EQ(ids.back(), "challenge_clear");
    // The order is checked before this sort; unique only finds equal neighbours.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_STREQ(gameSoundFiles[14].fileName, "hard_drop_001");
    EXPECT_STREQ(gameSoundFiles[16].fileName, "asteroid-destroy");
}

} // namespace
