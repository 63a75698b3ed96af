#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One HTTP request to the backend over a libcurl easy handle of its own, so calls from different
// threads are independent. Only https is spoken, or plain http to a loopback host (a local
// backend); redirects are not followed and answers are capped in size.
class CurlTransfer
{
public:
    struct Request
    {
        std::string url;
        std::vector<std::string> headers; // sent in this order
        std::optional<std::string> body;  // present: a POST with these bytes
        long timeoutMs = 5000;
    };
    struct Response
    {
        long status = 0;
        std::string body;
    };

    static constexpr std::size_t kMaxReplyBytes = 1 << 20;

    // The answer whatever its status; empty when the transfer failed or the URL is refused.
    static std::optional<Response> perform(const Request& request);

    // https to any host, or http to 127.0.0.1, localhost or [::1].
    static bool isAllowedUrl(const std::string& url);

    // libcurl write function: appends to the std::string behind `userData`; a reply that would
    // grow past kMaxReplyBytes stops the transfer.
    static std::size_t writeCallback(char* data, std::size_t size, std::size_t count, void* userData);

    // URL escaping of a form value (empty when libcurl cannot escape it).
    static std::string escape(const std::string& text);
};
