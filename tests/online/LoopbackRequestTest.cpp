/*
 * Checks the HTTP request parser behind the sign-in listener on whole strings, without a socket. A
 * parse ends as Complete, Incomplete when more bytes could still finish the request, or Invalid
 * when no further bytes can help. The later tests cover what is read from a request afterwards:
 * form fields, path and headers.
 */
#include "online/LoopbackRequest.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using Parse = LoopbackRequest::Parse;

TEST(LoopbackRequest, ParseTable)
{
    struct Case
    {
        const char* name;
        std::string data;
        Parse result;
        // The defaults let rows for Incomplete and Invalid leave out the fields, which are
        // compared only for Complete.
        std::string method = {};
        std::string target = {};
        std::string body = {};
    };
    // Lengths are judged as soon as the header block ends: 5000 is over the cap of 4096 and is
    // refused without waiting for a body. The last row has no blank line yet, but is already too
    // long, so it is Invalid and not Incomplete. Two lengths that differ are refused because the
    // end of the body would be ambiguous.
    const Case cases[] = {
        {"GET", "GET /callback?nonce=1 HTTP/1.1\r\nHost: 127.0.0.1:5\r\n\r\n", Parse::Complete, "GET",
         "/callback?nonce=1"},
        {"POST with body", "POST /token HTTP/1.1\r\nContent-Length: 3\r\n\r\na=b", Parse::Complete, "POST", "/token",
         "a=b"},
        {"header names in any case", "POST /token HTTP/1.1\r\ncontent-length:  2 \r\n\r\nxy", Parse::Complete, "POST",
         "/token", "xy"},
        {"bytes after the body are not part of it", "POST / HTTP/1.1\r\nContent-Length: 1\r\n\r\nab", Parse::Complete,
         "POST", "/", "a"},
        {"header block not finished", "GET / HTTP/1.1\r\nHost: x\r\n", Parse::Incomplete},
        {"body not all there", "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", Parse::Incomplete},
        {"empty", "", Parse::Incomplete},
        {"no version", "GET /\r\n\r\n", Parse::Invalid},
        {"unknown version", "GET / HTTP/2\r\n\r\n", Parse::Invalid},
        {"header without colon", "GET / HTTP/1.1\r\nbroken\r\n\r\n", Parse::Invalid},
        {"negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Parse::Invalid},
        {"length not a number", "POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", Parse::Invalid},
        {"length too big", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", Parse::Invalid},
        {"body over the cap", "POST / HTTP/1.1\r\nContent-Length: 5000\r\n\r\n", Parse::Invalid},
        {"two different lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
         Parse::Invalid},
        {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", Parse::Invalid},
        {"header block over the cap", "GET / HTTP/1.1\r\nX: " + std::string(5000, 'a'), Parse::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackRequest request;
        // A wrong result ends the test here, before fields that may not be filled are compared.
        ASSERT_EQ(LoopbackRequest::parse(c.data, 4096, request), c.result);
        if (c.result == Parse::Complete) {
            EXPECT_EQ(request.method, c.method);
            EXPECT_EQ(request.target, c.target);
            EXPECT_EQ(request.body, c.body);
        }
    }
}

TEST(LoopbackRequest, FormFieldsOfTheBodyWinOverTheTarget)
{
    LoopbackRequest request;
    request.target = "/token?access_token=fromTarget&refresh_token=r1";
    EXPECT_EQ(request.formFields().at("access_token"), "fromTarget");
    request.body = "access_token=fromBody";
    // The two sources are merged field by field: the body replaces access_token, while
    // refresh_token still comes from the target.
    const auto fields = request.formFields();
    EXPECT_EQ(fields.at("access_token"), "fromBody");
    EXPECT_EQ(fields.at("refresh_token"), "r1");
    EXPECT_EQ(request.path(), "/token");
}

TEST(LoopbackRequest, HeaderLookupIgnoresCase)
{
    LoopbackRequest request;
    ASSERT_EQ(LoopbackRequest::parse("GET / HTTP/1.1\r\nhOsT: a\r\nHost: b\r\n\r\n", 4096, request), Parse::Complete);
    // Both spellings match, and the first header in the request wins.
    EXPECT_EQ(request.header("Host"), "a");
    EXPECT_EQ(request.header("Origin"), std::nullopt);
}

} // namespace
