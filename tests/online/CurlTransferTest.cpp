/*
 * Runs HTTP transfers against sockets on the loopback interface and checks which addresses are
 * accepted, how a reply is gathered, and how a transfer ends by answer, failure or cancel. A
 * listening socket that nobody accepts from plays the silent server, while ScriptedServer plays
 * one that answers. Where a cancel flag is used, the request carries a pointer to it, so the flag
 * has to live until perform returns. A transfer without a result gives nullopt, and its reason
 * goes into the optional failure string.
 */
#include "online/CurlTransfer.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ScriptedServer.h"
#include "online/CurlHandles.h"
#include "online/Socket.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string loopbackUrl(int port)
{
    return "http://127.0.0.1:" + std::to_string(port) + "/rest/v1/highscores";
}

TEST(CurlTransfer, OnlyHttpsOrPlainHttpToALoopbackHostIsSpoken)
{
    struct Case
    {
        const char* url;
        bool allowed;
    };
    // The host has to match as a whole: 127.0.0.1.example begins like a loopback address but is an
    // ordinary name, so plain HTTP to it is refused. The scheme counts too, since ftp is refused
    // even for 127.0.0.1.
    const Case cases[] = {
        {"https://project.example/rest/v1/highscores", true},
        {"http://127.0.0.1:5000/rest/v1/highscores", true},
        {"http://localhost:5000/x", true},
        {"http://[::1]:5000/x", true},
        {"http://project.example/rest/v1/highscores", false},
        {"http://127.0.0.1.example/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(CurlTransfer::isAllowedUrl(c.url), c.allowed);
    }
}

TEST(CurlTransfer, RefusedUrlIsNotFetched)
{
    EXPECT_EQ(CurlTransfer::perform({"http://example.invalid/", {}, std::nullopt, 1000}), std::nullopt);
}

TEST(CurlTransfer, WriteCallbackAppendsAndStopsAtTheCap)
{
    std::string out;
    char chunk[1000] = {};
    EXPECT_EQ(CurlTransfer::writeCallback(chunk, 1, sizeof chunk, &out), sizeof chunk);
    EXPECT_EQ(out.size(), sizeof chunk);
    // Leaves room for 10 bytes, while the next call brings 2 * 10 = 20. The callback takes none of
    // them rather than a part, and libcurl treats a count other than the 20 offered as a write
    // error and aborts.
    out.resize(CurlTransfer::kMaxReplyBytes - 10);
    EXPECT_EQ(CurlTransfer::writeCallback(chunk, 2, 10, &out), 0u) << "a reply past the cap ends the transfer";
    EXPECT_EQ(out.size(), CurlTransfer::kMaxReplyBytes - 10);
}

TEST(CurlTransfer, EscapeMakesAFormValue)
{
    // A space becomes %20, not a plus sign, and é gives two escapes because it is the two bytes C3
    // A9 in UTF-8.
    EXPECT_EQ(CurlTransfer::escape("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

// A backend that takes the connection and never answers: only the cancel ends the transfer early.
TEST(CurlTransfer, CancelEndsATransferToASilentServerAtOnce)
{
    const CurlGlobalGuard curl;
    const Socket silent = Socket::listenLoopback(4); // the kernel accepts; nobody reads or answers
    ASSERT_TRUE(silent.valid());
    for (const bool post : {false, true}) {
        SCOPED_TRACE(post ? "POST" : "GET");
        std::atomic<bool> cancel{false};
        std::optional<CurlTransfer::Response> result;
        std::string failure;
        // The request points at cancel, which both threads use. It is declared before the thread
        // and outlives it through the join below.
        CurlTransfer::Request request{loopbackUrl(silent.localPort()), {"apikey: k"}, std::nullopt, 5000, &cancel};
        if (post) {
            request.body = R"({"score":1})";
        }
        std::thread transfer([&] { result = CurlTransfer::perform(request, &failure); });
        // A listening socket turns readable when a connection waits in its queue, so this needs no
        // accept.
        const auto connected = Socket::waitReadable({&silent}, 3000);
        ASSERT_TRUE(!connected.empty() && connected[0]) << "the transfer reached the server";
        std::this_thread::sleep_for(150ms); // waiting for an answer now, not connecting
        const auto cancelledAt = Clock::now();
        cancel = true;
        transfer.join();
        const auto took = Clock::now() - cancelledAt;
        EXPECT_LT(took, 500ms) << "cancel to return, with a 5 s time-out in force";
        EXPECT_FALSE(result.has_value());
        EXPECT_EQ(failure, "cancelled");
        // Left in the queue, the GET connection would make the wait in the POST round return
        // before the new transfer had connected.
        silent.accept(); // drop the pending connection before the next round
    }
}

TEST(CurlTransfer, CancelledBeforeTheStartNothingIsSent)
{
    const CurlGlobalGuard curl;
    const Socket silent = Socket::listenLoopback(4);
    std::atomic<bool> cancel{true};
    std::string failure;
    EXPECT_EQ(CurlTransfer::perform({loopbackUrl(silent.localPort()), {}, std::nullopt, 5000, &cancel}, &failure),
              std::nullopt);
    EXPECT_EQ(failure, "cancelled");
    // A connection attempt would have made the listening socket readable, so 100 ms of quiet shows
    // that the flag was checked before connecting.
    const auto pending = Socket::waitReadable({&silent}, 100);
    ASSERT_FALSE(pending.empty());
    EXPECT_FALSE(pending[0]) << "no connection was made";
}

// What a failed transfer reports is libcurl's own account of it, never a bare status of 0.
TEST(CurlTransfer, FailureSaysWhatFailed)
{
    const CurlGlobalGuard curl;
    const Socket silent = Socket::listenLoopback(4);
    int closedPort = 0;
    {
        // Takes a free port from the system and gives it up at the end of the block, which leaves
        // a port number that refuses connections.
        const Socket gone = Socket::listenLoopback(1);
        closedPort = gone.localPort();
    }
    struct Case
    {
        const char* name;
        std::string url;
        long timeoutMs;
        const char* words;
    };
    // The fragment "onnect" matches the word with either a capital or a small first letter, so the
    // check does not hang on libcurl's exact wording.
    const Case cases[] = {
        {"nobody listens", loopbackUrl(closedPort), 2000, "onnect"},
        {"no answer in time", loopbackUrl(silent.localPort()), 200, "timed out"},
        {"address refused", "http://example.com/x", 2000, "address refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string failure;
        EXPECT_EQ(CurlTransfer::perform({c.url, {}, std::nullopt, c.timeoutMs}, &failure), std::nullopt);
        EXPECT_NE(failure.find(c.words), std::string::npos) << failure;
    }
}

TEST(CurlTransfer, AnAnswerComesThroughTheCancellableLoop)
{
    const CurlGlobalGuard curl;
    const ScriptedServer server({"HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\n[]"});
    std::atomic<bool> cancel{false};
    std::string failure;
    // The flag is passed but stays false, so the transfer runs with cancelling enabled and has to
    // end through the answer itself.
    const auto answer = CurlTransfer::perform({server.url(), {}, std::string("{}"), 2000, &cancel}, &failure);
    ASSERT_TRUE(answer) << failure;
    EXPECT_EQ(answer->status, 201);
    EXPECT_EQ(answer->body, "[]");
}

} // namespace
