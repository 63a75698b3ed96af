/*
 * Pins down how WorkerThreads ends its jobs: joining waits for them and turns new ones away, a job
 * that throws still counts as finished, and destruction joins as well.
 */
#include "online/WorkerThreads.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(WorkerThreads, JoinAllWaitsForEveryJobAndThenRefusesNewOnes)
{
    WorkerThreads workers;
    std::atomic<int> finished{0};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(workers.start([&finished] {
            std::this_thread::sleep_for(50ms);
            ++finished;
        }));
    }
    workers.joinAll();
    EXPECT_EQ(finished.load(), 4);
    EXPECT_FALSE(workers.start([] {}));
    EXPECT_EQ(workers.running(), 0u);
}

TEST(WorkerThreads, FinishedJobsAreReapedAndAThrowingJobEndsQuietly)
{
    WorkerThreads workers;
    ASSERT_TRUE(workers.start([] { throw std::runtime_error("backend down"); }));
    // Polls for about a second at most (100 times 10 ms), so a job that is not reaped fails the
    // check below instead of hanging the test.
    for (int i = 0; i < 100 && workers.running() > 0; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(workers.running(), 0u);
}

TEST(WorkerThreads, DestructionJoins)
{
    // Declared outside the inner block because the job writes to it while the workers are being
    // destroyed.
    std::atomic<bool> ran{false};
    {
        WorkerThreads workers;
        workers.start([&ran] {
            std::this_thread::sleep_for(30ms);
            ran = true;
        });
    }
    EXPECT_TRUE(ran);
}

} // namespace
