/*
 * Talks raw HTTP over loopback sockets to a sign-in listener that runs on a thread of its own. A
 * GET receives the page and leaves the listener running, while a POST to /token with the right
 * nonce, host and origin hands its form fields to the handler and ends the run. The live fixture
 * opens the listener before starting the thread, since the port has to be known to the clients,
 * and stops and joins it in TearDown. The remaining tests cover refusals, idle clients, the
 * lifetime limit and the nonce comparison.
 */
#include "online/SignInListener.h"

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "online/Socket.h"

namespace {

using namespace std::chrono_literals;

// The nonce is 32 characters long, which the refusal cases rely on when they build a wrong one of
// equal length and one cut to 31.
const std::string kNonce = "0123456789abcdef0123456789abcdef";

// Reads until the listener closes the connection (bounded by the socket wait).
std::string readAll(const Socket& socket)
{
    std::string reply;
    // Each round waits at most 100 ms, so a silent peer holds the caller for about 5 s in all. A
    // closed connection also counts as readable, and receive then gives 0, which ends the loop
    // early.
    for (int i = 0; i < 50; ++i) {
        const auto ready = Socket::waitReadable({&socket}, 100);
        if (ready.empty() || !ready[0]) {
            continue;
        }
        char buffer[4096];
        const long got = socket.receive(buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        reply.append(buffer, static_cast<std::size_t>(got));
    }
    return reply;
}

std::string statusLine(const std::string& reply)
{
    // With an empty reply find gives npos and the result is an empty string, which is how the
    // refusal table expresses a connection closed without an answer.
    return reply.substr(0, reply.find("\r\n"));
}

// A listener on its own thread whose token handler records the fields it got.
class SignInListenerLive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The limits are small to keep the tests quick: 300 ms of silence closes a connection, and
        // 4096 bytes is little enough for a 5000 byte body to exceed it. The lifetime of 20 s is
        // long enough not to end a run in the middle of a test.
        SignInListener::Limits limits;
        limits.lifetime = 20s;
        limits.receiveTimeout = 300ms;
        limits.maxRequestBytes = 4096;
        listener_ = std::make_unique<SignInListener>(kNonce, limits);
        ASSERT_TRUE(listener_->open());
        port = listener_->port();
        thread_ = std::thread([this] {
            // The handler runs on the listener's thread and stores the fields before it returns
            // the answer, so they are in place when the client gets its reply.
            listener_->run(stop_, [this](const std::map<std::string, std::string>& fields) {
                tokenFields = fields;
                return SignInListener::plainResponse("HTTP/1.1 200 OK", "OK");
            });
            // Set only once run has returned, so it tells that the listener has ended and not
            // merely that it has answered.
            finished = true;
        });
    }
    void TearDown() override
    {
        // A test may end while run is still listening, so the flag is raised before the join. The
        // join has to come before the fixture is destroyed, because the thread uses its members.
        stop_ = true;
        thread_.join();
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port); }

    // Sends the pieces one by one with a pause after each, then collects the reply on the same
    // connection. With a gap of zero and one piece this is an ordinary request.
    std::string exchange(const std::vector<std::string>& pieces, std::chrono::milliseconds gap = 0ms)
    {
        const Socket client = Socket::connectLoopback(port);
        EXPECT_TRUE(client.valid());
        for (const std::string& piece : pieces) {
            client.sendAll(piece);
            std::this_thread::sleep_for(gap);
        }
        return readAll(client);
    }

    std::string post(const std::string& body, const std::string& extraHeaders = "",
                     const std::string& target = "/token")
    {
        return exchange({"POST " + target + " HTTP/1.1\r\nHost: " + host() + "\r\n" + extraHeaders +
                         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body});
    }

    // The client can have its whole reply before run returns, so finished may lag behind. This
    // polls for up to 50 * 20 ms = 1 s and leaves the verdict to the caller.
    void waitFinished()
    {
        for (int i = 0; i < 50 && !finished; ++i) {
            std::this_thread::sleep_for(20ms);
        }
    }

    int port = 0;
    std::map<std::string, std::string> tokenFields;
    std::atomic<bool> finished{false};

private:
    std::unique_ptr<SignInListener> listener_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(SignInListenerLive, GetServesThePageAndKeepsListening)
{
    const std::string page = exchange({"GET /callback?nonce=" + kNonce + " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n"});
    EXPECT_EQ(statusLine(page), "HTTP/1.1 200 OK");
    EXPECT_NE(page.find("Content-Type: text/html; charset=utf-8\r\n\r\n"), std::string::npos);
    EXPECT_NE(page.find("Completing sign-in... If your browser doesn't redirect, close this window."),
              std::string::npos);
    EXPECT_NE(page.find("Sign-in failed."), std::string::npos) << "the page can tell a failure";
    // A second request on a new connection gets its answer only if the first one did not end the
    // listener.
    const std::string icon = exchange({"GET /favicon.ico HTTP/1.1\r\nHost: " + host() + "\r\n\r\n"});
    EXPECT_EQ(statusLine(icon), "HTTP/1.1 200 OK");
    EXPECT_FALSE(finished);
}

TEST_F(SignInListenerLive, PostWithTheNonceReachesTheHandlerAndEndsTheListener)
{
    // The Origin header names the listener's own host and port, which is the one origin these
    // tests see accepted.
    const std::string reply = post("access_token=a.b.c&refresh_token=r1&expires_in=3600&nonce=" + kNonce,
                                   "Origin: http://" + host() + "\r\n");
    EXPECT_EQ(reply, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nOK");
    EXPECT_EQ(tokenFields.at("access_token"), "a.b.c");
    EXPECT_EQ(tokenFields.at("refresh_token"), "r1");
    waitFinished();
    EXPECT_TRUE(finished);
}

TEST_F(SignInListenerLive, BodySplitAcrossTwoWritesIsReadWhole)
{
    const std::string body = "access_token=split.token&nonce=" + kNonce;
    const std::string head =
        "POST /token HTTP/1.1\r\nHost: " + host() + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    // The cut falls inside a field name: "access_tok" goes first and "en=split.token" follows 50
    // ms later, within the 300 ms receive time-out. The listener has to wait for the full
    // Content-Length before it parses the form.
    const std::string reply = exchange({head + body.substr(0, 10), body.substr(10)}, 50ms);
    EXPECT_EQ(statusLine(reply), "HTTP/1.1 200 OK");
    EXPECT_EQ(tokenFields.at("access_token"), "split.token");
}

TEST_F(SignInListenerLive, RefusalsKeepTheListenerListening)
{
    struct Case
    {
        const char* name;
        std::string request;
        std::string status; // empty: closed without an answer
    };
    const std::string h = "Host: " + host() + "\r\n";
    // This body carries the right nonce, so the cases that use it are refused for their host,
    // origin or path alone.
    const std::string okBody = "access_token=a&nonce=" + kNonce;
    const auto withBody = [](const std::string& head, const std::string& body) {
        return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const Case cases[] = {
        {"missing nonce", withBody("POST /token HTTP/1.1\r\n" + h, "access_token=a"), "HTTP/1.1 403 Forbidden"},
        {"wrong nonce", withBody("POST /token HTTP/1.1\r\n" + h, "access_token=a&nonce=" + std::string(32, '0')),
         "HTTP/1.1 403 Forbidden"},
        {"nonce prefix", withBody("POST /token HTTP/1.1\r\n" + h, "access_token=a&nonce=" + kNonce.substr(0, 31)),
         "HTTP/1.1 403 Forbidden"},
        {"foreign origin", withBody("POST /token HTTP/1.1\r\n" + h + "Origin: http://evil.example\r\n", okBody),
         "HTTP/1.1 403 Forbidden"},
        {"other loopback port as origin",
         withBody("POST /token HTTP/1.1\r\n" + h + "Origin: http://127.0.0.1:1\r\n", okBody), "HTTP/1.1 403 Forbidden"},
        {"null origin", withBody("POST /token HTTP/1.1\r\n" + h + "Origin: null\r\n", okBody),
         "HTTP/1.1 403 Forbidden"},
        {"foreign host", withBody("POST /token HTTP/1.1\r\nHost: evil.example\r\n", okBody), "HTTP/1.1 403 Forbidden"},
        {"no host", withBody("POST /token HTTP/1.1\r\n", okBody), "HTTP/1.1 403 Forbidden"},
        {"POST elsewhere", withBody("POST /callback HTTP/1.1\r\n" + h, okBody), "HTTP/1.1 400 Bad Request"},
        {"oversized body", withBody("POST /token HTTP/1.1\r\n" + h, std::string(5000, 'a')),
         "HTTP/1.1 400 Bad Request"},
        {"malformed request line", "POST\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"other method", "PUT /token HTTP/1.1\r\n" + h + "\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = exchange({c.request});
        EXPECT_EQ(statusLine(reply), c.status);
        // No case fills the fields, so the map staying empty shows that the handler was not
        // reached up to this point.
        EXPECT_TRUE(tokenFields.empty());
        EXPECT_FALSE(finished);
    }
    EXPECT_EQ(statusLine(post(okBody)), "HTTP/1.1 200 OK") << "still listening after every refusal";
}

TEST_F(SignInListenerLive, IdleConnectionIsClosedAfterTheReceiveTimeout)
{
    const Socket idle = Socket::connectLoopback(port);
    const auto start = std::chrono::steady_clock::now();
    // An empty result within 3 s means that the listener closed the connection, since readAll
    // would take about 5 s to give up by itself.
    EXPECT_EQ(readAll(idle), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(statusLine(post("access_token=a&nonce=" + kNonce)), "HTTP/1.1 200 OK");
}

TEST_F(SignInListenerLive, IdleConnectionDoesNotHoldUpAnother)
{
    // Kept in a named variable so that the connection stays open while the other client is served.
    const Socket idle = Socket::connectLoopback(port);
    const std::string page = exchange({"GET /callback HTTP/1.1\r\nHost: " + host() + "\r\n\r\n"});
    EXPECT_EQ(statusLine(page), "HTTP/1.1 200 OK");
}

// Clients that connect and send nothing (or only part of a request), more of them than the listener
// holds, with the full receive time-out in force: a browser's request is still answered at once.
TEST(SignInListener, IdleClientsNeverKeepTheBrowserOut)
{
    SignInListener::Limits limits; // receive time-out 5 s, eight connections
    SignInListener listener(kNonce, limits);
    ASSERT_TRUE(listener.open());
    const int port = listener.port();
    const std::string host = "127.0.0.1:" + std::to_string(port);
    std::atomic<bool> stop{false};
    std::thread thread([&] { listener.run(stop, [](const auto&) { return std::string(); }); });

    // The rounds use 8 and then 24 idle clients, one that just fills the listener's places and one
    // that exceeds them threefold.
    for (const std::size_t idleCount : {limits.maxConnections, 3 * limits.maxConnections}) {
        SCOPED_TRACE(idleCount);
        // Declared inside the loop, so the idle sockets of one round are closed before the next
        // begins.
        std::vector<Socket> idle;
        for (std::size_t i = 0; i < idleCount; ++i) {
            idle.push_back(Socket::connectLoopback(port));
            ASSERT_TRUE(idle.back().valid());
            if (i % 2 == 1) {
                idle.back().sendAll("GET /callback HTTP/1.1\r\n"); // a request that never ends
            }
        }
        const auto start = std::chrono::steady_clock::now();
        const Socket browser = Socket::connectLoopback(port);
        browser.sendAll("GET /callback HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
        const std::string page = readAll(browser);
        EXPECT_EQ(statusLine(page), "HTTP/1.1 200 OK");
        // The bound of 1 s lies well below the receive time-out of 5 s, so the browser cannot have
        // waited for idle clients to expire.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    }
    stop = true;
    thread.join();
}

TEST(SignInListener, EndsWhenItsLifetimeIsOver)
{
    SignInListener::Limits limits;
    limits.lifetime = 200ms;
    SignInListener listener(kNonce, limits);
    ASSERT_TRUE(listener.open());
    const int port = listener.port();
    std::atomic<bool> stop{false};
    const auto start = std::chrono::steady_clock::now();
    // Runs on the test's own thread, and stop is never set, so only the lifetime of 200 ms can
    // bring the call back.
    listener.run(stop, [](const auto&) { return std::string(); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // The listener object still exists here, so the port was closed by the end of the run and not
    // by a destructor.
    EXPECT_FALSE(Socket::connectLoopback(port).valid()) << "the port is closed";
}

TEST(SignInListener, ConstantTimeEquals)
{
    EXPECT_TRUE(SignInListener::constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(SignInListener::constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(SignInListener::constantTimeEquals("abc", "abcd"));
    EXPECT_FALSE(SignInListener::constantTimeEquals("", "")) << "an empty nonce never matches";
}

} // namespace
