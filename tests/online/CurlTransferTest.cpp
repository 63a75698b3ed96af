/*
 * Checks the rules CurlTransfer applies around a transfer: which URLs it accepts, how large a
 * reply may grow and how a form value is escaped.
 */
#include "online/CurlTransfer.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(CurlTransfer, OnlyHttpsOrPlainHttpToALoopbackHostIsSpoken)
{
    struct Case
    {
        const char* url;
        bool allowed;
    };
    // Plain http depends on the whole host name: 127.0.0.1.example starts like a loopback address
    // but is a different host.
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
    out.resize(CurlTransfer::kMaxReplyBytes - 10);
    // Here 2 x 10 = 20 bytes meet room for 10. None are appended, and a return value below 20
    // makes libcurl abort the transfer.
    EXPECT_EQ(CurlTransfer::writeCallback(chunk, 2, 10, &out), 0u) << "a reply past the cap ends the transfer";
    EXPECT_EQ(out.size(), CurlTransfer::kMaxReplyBytes - 10);
}

TEST(CurlTransfer, EscapeMakesAFormValue)
{
    // A space becomes %20 rather than '+', and é becomes its two UTF-8 bytes.
    EXPECT_EQ(CurlTransfer::escape("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

} // namespace
