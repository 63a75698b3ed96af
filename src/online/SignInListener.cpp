#include "online/SignInListener.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <SDL.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 100; // how quickly a stop request is noticed
constexpr std::size_t kReadChunk = 4096;

// The page's script sends the fragment (the tokens) with the nonce from its own address, then
// drops the tokens from the address bar and says how it went.
constexpr const char* kPage =
    "<!DOCTYPE html>\r\n"
    "<html><head><meta charset=\"utf-8\"><title>Nebulock sign-in</title></head>\r\n"
    "<body><p>Completing sign-in... If your browser doesn't redirect, close this window.</p>\r\n"
    "<script>\r\n"
    "(function () {\r\n"
    "  function show(text) { document.body.innerHTML = ''; var p = document.createElement('p');\r\n"
    "    p.textContent = text; document.body.appendChild(p); }\r\n"
    "  var hash = window.location.hash;\r\n"
    "  if (hash.length > 1) {\r\n"
    "    var nonce = new URLSearchParams(window.location.search).get('nonce') || '';\r\n"
    "    var request = new XMLHttpRequest();\r\n"
    "    request.open('POST', '/token');\r\n"
    "    request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');\r\n"
    "    request.onload = function () {\r\n"
    "      show(request.status >= 200 && request.status < 300 ? 'Sign-in complete. You may close this window.'\r\n"
    "                                                       : 'Sign-in failed.'); };\r\n"
    "    request.onerror = function () { show('Sign-in failed.'); };\r\n"
    "    request.send(hash.substring(1) + '&nonce=' + encodeURIComponent(nonce));\r\n"
    "    history.replaceState(null, '', window.location.pathname);\r\n"
    "  } else {\r\n"
    "    var p = document.createElement('p'); p.textContent = 'Waiting for redirect...';\r\n"
    "    document.body.appendChild(p);\r\n"
    "  }\r\n"
    "})();\r\n"
    "</script></body></html>\r\n";

// A browser connection whose request is still arriving. `data` grows across reads, while
// `deadline` is fixed at accept and not moved by later bytes, so a slow sender cannot keep its
// slot.
struct Connection
{
    Socket socket;
    std::string data;
    Clock::time_point deadline;
};

} // namespace

SignInListener::SignInListener(std::string nonce, Limits limits) : nonce_(std::move(nonce)), limits_(limits) {}

bool SignInListener::open()
{
    // Room for a burst of connections (a browser opens several at once) while the loop serves.
    socket_ = Socket::listenLoopback(16);
    port_ = socket_.localPort();
    if (!socket_.valid() || port_ == 0) {
        socket_.close();
        port_ = 0;
        return false;
    }
    return true;
}

std::string SignInListener::callbackPageResponse()
{
    // There is no Content-Length, so the browser takes the end of the connection as the end of the
    // page; run() provides it with shutdownSend().
    return std::string("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n") + kPage;
}

std::string SignInListener::plainResponse(std::string_view statusLine, std::string_view body)
{
    std::string answer(statusLine);
    answer += "\r\nContent-Type: text/plain\r\n\r\n";
    answer += body;
    return answer;
}

bool SignInListener::constantTimeEquals(std::string_view a, std::string_view b)
{
    // Every byte of the longer text is looked at, whatever differs first.
    const std::size_t length = std::max(a.size(), b.size());
    // Unequal lengths already count as a difference, and bytes past the shorter end read as 0:
    // "ab" against "abc" starts at 1 and then also takes in 'c' ^ 0.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    // Two empty texts would leave `diff` at 0, so they are made unequal here; an empty nonce
    // matches nothing.
    return diff == 0 && !a.empty();
}

bool SignInListener::isOwnHost(std::string_view host) const
{
    const std::string port = std::to_string(port_);
    // The comparison is exact and includes the port, so a host without its port is refused.
    return host == "127.0.0.1:" + port || host == "localhost:" + port;
}

SignInListener::Verdict SignInListener::judge(const LoopbackRequest& request) const
{
    const auto host = request.header("Host");
    if (!host || !isOwnHost(*host)) {
        return Verdict::Forbidden; // another name for this address: a rebinding page
    }
    if (const auto origin = request.header("Origin")) {
        const std::string text = *origin;
        if (text.rfind("http://", 0) != 0 || !isOwnHost(std::string_view(text).substr(7))) {
            return Verdict::Forbidden; // a page of another origin
        }
    }
    // The path is not looked at, so a GET for any path is given the page.
    if (request.method == "GET") {
        return Verdict::Page;
    }
    if (request.method != "POST") {
        return Verdict::Ignore;
    }
    if (request.path() != "/token") {
        return Verdict::BadRequest;
    }
    const auto fields = request.formFields();
    const auto nonce = fields.find("nonce");
    if (nonce == fields.end() || !constantTimeEquals(nonce->second, nonce_)) {
        return Verdict::Forbidden;
    }
    return Verdict::Token;
}

void SignInListener::run(const std::atomic<bool>& stop, const TokenHandler& handler)
{
    const Clock::time_point end = Clock::now() + limits_.lifetime;
    std::vector<Connection> connections;
    bool answered = false;

    while (!answered && !stop.load() && Clock::now() < end) {
        std::vector<const Socket*> watched{&socket_};
        for (const Connection& c : connections) {
            watched.push_back(&c.socket);
        }
        const std::vector<bool> ready = Socket::waitReadable(watched, kPollMs);
        if (ready.empty()) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Listener wait failed; sign-in abandoned");
            break;
        }
        const Clock::time_point now = Clock::now();
        std::vector<bool> done(connections.size(), false);
        for (std::size_t i = 0; i < connections.size() && !answered; ++i) {
            if (!ready[i + 1]) {
                continue;
            }
            Connection& c = connections[i];
            char buffer[kReadChunk];
            const long got = c.socket.receive(buffer, sizeof buffer);
            if (got <= 0) {
                done[i] = true;
                continue;
            }
            c.data.append(buffer, static_cast<std::size_t>(got));
            LoopbackRequest request;
            const auto parsed = LoopbackRequest::parse(c.data, limits_.maxRequestBytes, request);
            if (parsed == LoopbackRequest::Parse::Incomplete) {
                continue;
            }
            done[i] = true;
            std::string answer;
            const Verdict verdict = parsed == LoopbackRequest::Parse::Invalid ? Verdict::BadRequest : judge(request);
            switch (verdict) {
            case Verdict::Page:
                answer = callbackPageResponse();
                break;
            case Verdict::Token:
                answer = handler(request.formFields());
                answered = true;
                break;
            case Verdict::BadRequest:
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Refused a malformed request");
                answer = plainResponse("HTTP/1.1 400 Bad Request", "Bad request");
                break;
            case Verdict::Forbidden:
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Refused a request not from the sign-in page");
                answer = plainResponse("HTTP/1.1 403 Forbidden", "Forbidden");
                break;
            case Verdict::Ignore:
                break;
            }
            if (!answer.empty()) {
                c.socket.sendAll(answer);
                c.socket.shutdownSend();
            }
        }
        for (std::size_t i = connections.size(); i-- > 0;) {
            if (done[i] || now >= connections[i].deadline) {
                connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (!answered && ready[0]) {
            Socket client = socket_.accept();
            if (client.valid()) {
                if (connections.size() >= limits_.maxConnections) {
                    // Full: the new one takes the place of the oldest that has sent nothing (else
                    // the oldest), so idle or slow clients never keep the browser out.
                    const auto idle = std::find_if(connections.begin(), connections.end(),
                                                   [](const Connection& c) { return c.data.empty(); });
                    connections.erase(idle != connections.end() ? idle : connections.begin());
                    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Too many connections; dropped the oldest");
                }
                connections.push_back(Connection{std::move(client), {}, now + limits_.receiveTimeout});
            }
        }
    }
    socket_.close();
}
