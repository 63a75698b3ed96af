/*
 * Feeds made-up frames to the statistics and checks the summary each finished period returns. A
 * period ends with the frame whose interval brings the sum up to the length given to the
 * constructor; until then add returns nothing.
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
        // 37 and 100 share no factor, so i * 37 % 100 takes each value from 0 to 99 once and the
        // work covers 1 to 100 exactly.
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
    // With 100 values the median is the lower of the middle two, 50 and not 50.5, and p99 is the
    // 99th in order.
    EXPECT_DOUBLE_EQ(summary->medianMs, 50.0);
    EXPECT_DOUBLE_EQ(summary->p99Ms, 99.0);
    EXPECT_DOUBLE_EQ(summary->maxMs, 100.0);
    EXPECT_FALSE(stats.add(1.0, 10.0)) << "the next period starts afresh";
}

TEST(FrameStats, IgnoresFramesThatAreNotNumbers)
{
    FrameStats stats(20.0);
    // Its 30 ms interval is longer than the 20 ms period, so counting this frame would already
    // produce a summary.
    EXPECT_FALSE(stats.add(std::numeric_limits<double>::quiet_NaN(), 30.0));
    EXPECT_FALSE(stats.add(1.0, std::numeric_limits<double>::infinity()));
    const auto s = stats.add(2.0, 25.0);
    ASSERT_TRUE(s);
    // One frame shows that neither rejected frame left anything behind in the count.
    EXPECT_EQ(s->frames, 1);
    EXPECT_DOUBLE_EQ(s->medianMs, 2.0);
}

// The present and the whole process's CPU time are summed up beside the main thread's work: a
// software rasteriser's cost shows only there.
TEST(FrameStats, SummarisesPresentAndProcessCpuApart)
{
    FrameStats stats(1000.0);
    std::optional<FrameStats::Summary> summary;
    for (int i = 0; i < 100; ++i) {
        FrameStats::Frame frame;
        frame.workMs = 0.5;
        frame.presentMs = static_cast<double>((i * 37) % 100 + 1) / 10.0; // 0.1 .. 10 ms
        frame.intervalMs = 10.0;
        // Half the frames use 10 ms and half 30 ms, on average 20 ms of CPU time per 10 ms of wall
        // time, hence 2 cores.
        frame.cpuMs = i % 2 == 0 ? 10.0 : 30.0;
        if (auto s = stats.add(frame)) {
            summary = s;
        }
    }
    ASSERT_TRUE(summary);
    EXPECT_DOUBLE_EQ(summary->medianMs, 0.5) << "the present is not work";
    EXPECT_DOUBLE_EQ(summary->presentMedianMs, 5.0);
    EXPECT_DOUBLE_EQ(summary->presentP99Ms, 9.9);
    EXPECT_DOUBLE_EQ(summary->cpuPerFrameMs, 20.0);
    EXPECT_DOUBLE_EQ(summary->cores, 2.0);

    // A period with a frame whose CPU time is not known reports none, the next one again.
    FrameStats::Frame unknown{1.0, 0.0, 600.0, -1.0};
    // 600 ms do not fill the 1000 ms period; the next frame brings it to 1200 and closes it.
    EXPECT_FALSE(stats.add(unknown));
    const auto partly = stats.add(FrameStats::Frame{1.0, 0.0, 600.0, 5.0});
    ASSERT_TRUE(partly);
    // A negative value stands for unknown, even though the second frame's CPU time was given.
    EXPECT_LT(partly->cpuPerFrameMs, 0.0);
    const auto known = stats.add(FrameStats::Frame{1.0, 2.0, 1000.0, 8.0});
    ASSERT_TRUE(known);
    EXPECT_DOUBLE_EQ(known->cpuPerFrameMs, 8.0);
    // 8 ms of CPU time over 1000 ms of wall time.
    EXPECT_DOUBLE_EQ(known->cores, 0.008);
    EXPECT_DOUBLE_EQ(known->presentMedianMs, 2.0);
}

TEST(FrameStats, FormatsOneLine)
{
    FrameStats::Summary s{300, 5.0, 60.0, 1.25, 3.5, 7.0};
    s.presentMedianMs = 8.5;
    s.presentP99Ms = 12.25;
    // The summary's CPU fields are still at their defaults here, and the line then ends after the
    // present figures.
    EXPECT_EQ(FrameStats::format(s), "[Frame] 300 frames in 5.0 s: 60.0 fps; main thread 1.25 ms median, 3.50 ms p99, "
                                     "7.00 ms max; present 8.50 ms median, 12.25 ms p99")
        << "without the process's CPU time";
    s.cpuPerFrameMs = 21.9;
    s.cores = 1.314;
    EXPECT_EQ(FrameStats::format(s), "[Frame] 300 frames in 5.0 s: 60.0 fps; main thread 1.25 ms median, 3.50 ms p99, "
                                     "7.00 ms max; present 8.50 ms median, 12.25 ms p99; process CPU 21.90 ms a "
                                     "frame, 1.31 cores");
}

} // namespace
