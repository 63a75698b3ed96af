#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "online/LoopbackRequest.h"
#include "online/Socket.h"

// The loopback HTTP listener that a browser sign-in comes back to. GET serves the page whose
// script posts the address's fragment (the tokens) to POST /token together with the sign-in's
// nonce. Only requests addressed to this listener (Host, and Origin when sent) are served, and
// only a POST /token with the right nonce reaches the token handler; everything else is refused
// and the listener keeps listening, until that POST has been answered or its lifetime is over.
class SignInListener
{
public:
    struct Limits
    {
        std::chrono::milliseconds lifetime{std::chrono::minutes(5)};
        std::chrono::milliseconds receiveTimeout{std::chrono::seconds(5)};
        std::size_t maxRequestBytes = 16 * 1024;
        std::size_t maxConnections = 8;
    };
    enum class Verdict
    {
        Page,       // GET: the page
        Token,      // POST /token with the right nonce: the handler answers
        BadRequest, // 400
        Forbidden,  // 403
        Ignore,     // closed without an answer
    };
    // Answers an accepted POST /token from its form fields: the complete HTTP answer.
    using TokenHandler = std::function<std::string(const std::map<std::string, std::string>& fields)>;

    SignInListener(std::string nonce, Limits limits);

    // Starts listening on 127.0.0.1; false when that fails.
    bool open();
    int port() const { return port_; }

    // Serves connections until the POST /token has been answered, the lifetime ends, `stop` is set
    // or the listening socket fails.
    void run(const std::atomic<bool>& stop, const TokenHandler& handler);

    // What a complete request gets.
    Verdict judge(const LoopbackRequest& request) const;

    static std::string callbackPageResponse();
    // A text/plain answer: status line, Content-Type, empty line, body.
    static std::string plainResponse(std::string_view statusLine, std::string_view body);
    static bool constantTimeEquals(std::string_view a, std::string_view b);

private:
    bool isOwnHost(std::string_view host) const;

    std::string nonce_;
    Limits limits_;
    Socket socket_;
    int port_ = 0;
};
