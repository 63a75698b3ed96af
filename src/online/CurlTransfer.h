#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One HTTP request to the backend over a libcurl easy handle of its own, so calls from different
// threads are independent. Only https is spoken, or plain http to a loopback host (a local
// backend); redirects are not followed and answers are capped in size. A transfer can be cancelled
// from another thread (shut-down), whatever the server does.
class CurlTransfer
{
public:
    struct Request
    {
        std::string url;
        std::vector<std::string> headers; // sent in this order
        std::optional<std::string> body;  // present: a POST with these bytes
        long timeoutMs = 5000;
        // Once set, the transfer ends as a failure within kCancelPollMs.
        const std::atomic<bool>* cancel = nullptr;
    };
    struct Response
    {
        long status = 0;
        std::string body;
    };

    static constexpr std::size_t kMaxReplyBytes = 1 << 20;
    static constexpr int kCancelPollMs = 50;

    // The answer whatever its status; empty when the transfer failed, was cancelled or the URL is
    // refused, and then `failure` (when given) says why, in libcurl's words where it has them.
    static std::optional<Response> perform(const Request& request, std::string* failure = nullptr);

    // https to any host, or http to 127.0.0.1, localhost or [::1].
    static bool isAllowedUrl(const std::string& url);

    // libcurl write function: appends to the std::string behind `userData`; a reply that would
    // grow past kMaxReplyBytes stops the transfer.
    static std::size_t writeCallback(char* data, std::size_t size, std::size_t count, void* userData);

    // URL escaping of a form value (empty when libcurl cannot escape it).
    static std::string escape(const std::string& text);
};
