/*
 * Checks that a HangupAsTerminate guard sends SIGHUP to the process's SIGTERM handler while it
 * lives, and leaves an ignored SIGHUP alone. The fixture installs a SIGTERM handler that counts,
 * and each test sets the SIGHUP handling before it creates the guard, which depends on what it
 * finds.
 */
#include "app/HangupSignal.h"

#include <csignal>

#include <gtest/gtest.h>

namespace {

// Written inside a signal handler, hence the type. std::raise returns only after the handler has
// run, so the count can be checked at once.
volatile std::sig_atomic_t terminations = 0;

extern "C" void countTermination(int)
{
    terminations = terminations + 1;
}

// The process's SIGTERM and SIGHUP handling for one test, put back afterwards.
class HangupSignalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both actions are saved before either is changed, so that TearDown can restore them even
        // after a failed assertion.
        sigaction(SIGTERM, nullptr, &savedTerm_);
        sigaction(SIGHUP, nullptr, &savedHup_);
        struct sigaction counting
        {
        };
        counting.sa_handler = countTermination;
        sigemptyset(&counting.sa_mask);
        sigaction(SIGTERM, &counting, nullptr);
        terminations = 0;
    }
    void TearDown() override
    {
        sigaction(SIGTERM, &savedTerm_, nullptr);
        sigaction(SIGHUP, &savedHup_, nullptr);
    }

    static void setHangup(void (*handler)(int))
    {
        struct sigaction action
        {
        };
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(SIGHUP, &action, nullptr);
    }
    static void (*hangupHandler())(int)
    {
        struct sigaction current
        {
        };
        // With no new action given, sigaction only reports the current one.
        sigaction(SIGHUP, nullptr, &current);
        return current.sa_handler;
    }

private:
    struct sigaction savedTerm_
    {
    };
    struct sigaction savedHup_
    {
    };
};

TEST_F(HangupSignalTest, AHangupIsHandledAsSigterm)
{
    // Set explicitly, because a test run started with SIGHUP ignored would keep the guard from
    // installing.
    setHangup(SIG_DFL);
    {
        HangupAsTerminate guard;
        ASSERT_TRUE(guard.installed());
        std::raise(SIGHUP); // without the guard this ends the test process
        EXPECT_EQ(terminations, 1);
        std::raise(SIGHUP);
        EXPECT_EQ(terminations, 2) << "every hang-up, not only the first";
    }
    EXPECT_EQ(hangupHandler(), SIG_DFL) << "the earlier handling is back";
}

TEST_F(HangupSignalTest, AnIgnoredHangupStaysIgnored)
{
    setHangup(SIG_IGN); // started under nohup
    HangupAsTerminate guard;
    EXPECT_FALSE(guard.installed());
    std::raise(SIGHUP);
    EXPECT_EQ(terminations, 0);
    EXPECT_EQ(hangupHandler(), SIG_IGN);
}

} // namespace
