/*
 * Feeds one clock a run of tick readings and checks the step in milliseconds that it returns for
 * each.
 */
#include "view/FrameClock.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameClockTest, StepsFollowTheTickCount)
{
    struct Row
    {
        const char* name;
        Uint32 now;
        float dtMs;
    };
    // Row order matters, as a step is measured from the reading before: 0x10 minus 0xFFFFFFF0
    // wraps to 32.
    const Row rows[] = {
        {"the first reading takes no time", 5000, 0.0f},
        {"a 60 Hz frame", 5016, 16.0f},
        {"the same tick again", 5016, 0.0f},
        {"a 100 ms gap still counts", 5116, 100.0f},
        {"a longer gap counts as one frame", 5217, 16.0f},
        {"the tick counter goes back to near its top", 0xFFFFFFF0u, 16.0f},
        {"and wraps", 0x00000010u, 32.0f},
    };
    FrameClock clock;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FLOAT_EQ(clock.stepMs(row.now), row.dtMs);
    }
}

} // namespace
