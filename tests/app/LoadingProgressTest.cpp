/*
 * Checks the loading screen's progress fraction and its shortening of long text, both as plain
 * functions without a renderer. A table feeds counts to computeLoadingProgress and compares the
 * result with fractions worked out by hand, while the shortening test tries lengths just at and
 * just above a limit.
 */
#include "app/LoadingProgress.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct ProgressCase
{
    const char* name;
    LoadingCounts counts;
    double expected;
};

TEST(LoadingProgress, FormulaTable)
{
    // With ten tracks, 3 done tracks, 21 other items and 9 images make 33 of 35. Half of the nine
    // images is 4.5, which rounds to 5.
    const std::vector<ProgressCase> cases = {
        {"nothing done", {0, 0, 0, 25, 0, 0.0}, 0.0},
        {"first frame: fonts, sound system and 18 sounds", {0, 0, 21, 25, 9, 0.0}, 21.0 / 25.0},
        {"images half way round to the nearest image", {0, 0, 0, 25, 9, 0.5}, 5.0 / 25.0},
        {"no image list: image progress ignored", {0, 0, 10, 25, 0, 1.0}, 10.0 / 25.0},
        {"everything without music", {0, 0, 21, 25, 9, 1.0}, 1.0},
        {"ten tracks: total 35, music pending", {10, 3, 21, 35, 9, 1.0}, 33.0 / 35.0},
        {"ten tracks all decoded", {10, 10, 21, 35, 9, 1.0}, 1.0},
        {"more loaded than queued counts queued only", {2, 5, 0, 27, 0, 1.0}, 2.0 / 27.0},
        {"done above total is capped", {0, 0, 30, 25, 9, 1.0}, 1.0},
        {"image share capped at nine", {0, 0, 0, 25, 9, 3.0}, 9.0 / 25.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(computeLoadingProgress(c.counts), c.expected);
    }
}

TEST(LoadingProgress, ShorteningRule)
{
    const std::string s48(48, 'a');
    const std::string s49(49, 'b');
    const std::string s80(80, 'c');
    const std::string s81(81, 'd');
    EXPECT_EQ(shortenForDisplay(s48, 48), s48);
    // The limit includes the dots: 45 kept characters plus 3 dots make 48.
    EXPECT_EQ(shortenForDisplay(s49, 48), std::string(45, 'b') + "...");
    EXPECT_EQ(shortenForDisplay(s80, 80), s80);
    EXPECT_EQ(shortenForDisplay(s81, 80), std::string(77, 'd') + "...");
    EXPECT_EQ(shortenForDisplay("", 80), "");
}

} // namespace
