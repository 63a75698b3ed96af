/*
 * Checks that FrameStats collects frames until their wall time fills the period, reports once and
 * starts over, and that it formats a summary.
 */
#include "app/FrameStats.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(FrameStats, SummarisesEachPeriodOnce)
{
    FrameStats stats(1000.0);
    std::optional<FrameStats::Summary> summary;
    int reports = 0;
    // 100 frames of 10 ms wall; work 1..100 ms in a shuffled order.
    for (int i = 0; i < 100; ++i) {
        // 37 and 100 share no factor, so the work times are each of 1 to 100 exactly once, which
        // makes the median 50 and p99 99.
        const double work = static_cast<double>((i * 37) % 100 + 1);
        if (auto s = stats.add(work, 10.0)) {
            summary = s;
            ++reports;
        }
    }
    ASSERT_EQ(reports, 1);
    EXPECT_EQ(summary->frames, 100);
    EXPECT_DOUBLE_EQ(summary->seconds, 1.0);
    EXPECT_DOUBLE_EQ(summary->fps, 100.0);
    EXPECT_DOUBLE_EQ(summary->medianMs, 50.0);
    EXPECT_DOUBLE_EQ(summary->p99Ms, 99.0);
    EXPECT_DOUBLE_EQ(summary->maxMs, 100.0);
    EXPECT_FALSE(stats.add(1.0, 10.0)) << "the next period starts afresh";
}

TEST(FrameStats, IgnoresFramesThatAreNotNumbers)
{
    FrameStats stats(20.0);
    // Its 30 ms would fill the 20 ms period alone, so the empty result shows the whole frame was
    // dropped.
    EXPECT_FALSE(stats.add(std::numeric_limits<double>::quiet_NaN(), 30.0));
    EXPECT_FALSE(stats.add(1.0, std::numeric_limits<double>::infinity()));
    const auto s = stats.add(2.0, 25.0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frames, 1);
    EXPECT_DOUBLE_EQ(s->medianMs, 2.0);
}

TEST(FrameStats, FormatsOneLine)
{
    FrameStats::Summary s{300, 5.0, 60.0, 1.25, 3.5, 7.0};
    EXPECT_EQ(FrameStats::format(s),
              "[Frame] 300 frames in 5.0 s: 60.0 fps; main thread 1.25 ms median, 3.50 ms p99, 7.00 ms max");
}

} // namespace
