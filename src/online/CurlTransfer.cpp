#include "online/CurlTransfer.h"

#include <utility>

#include "online/CurlHandles.h"

namespace {

std::optional<std::string> urlPart(CURLU* url, CURLUPart part)
{
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) {
        return std::nullopt;
    }
    // libcurl allocated this text, so the owner releases it with `curl_free` once the copy is
    // made.
    const CurlStringPtr owned(raw);
    return std::string(owned.get());
}

} // namespace

bool CurlTransfer::isAllowedUrl(const std::string& url)
{
    const CurlUrlPtr parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return false;
    }
    const auto scheme = urlPart(parsed.get(), CURLUPART_SCHEME);
    const auto host = urlPart(parsed.get(), CURLUPART_HOST);
    if (!scheme || !host) {
        return false;
    }
    if (*scheme == "https") {
        return true;
    }
    // The parsed host is compared whole, so a longer name that merely begins with "localhost" does
    // not match.
    return *scheme == "http" && (*host == "127.0.0.1" || *host == "localhost" || *host == "[::1]");
}

std::size_t CurlTransfer::writeCallback(char* data, std::size_t size, std::size_t count, void* userData)
{
    auto* out = static_cast<std::string*>(userData);
    const std::size_t bytes = size * count;
    // Checked before appending, so `out` never exceeds the cap: with 1048000 bytes held, a block
    // of 576 still fits and one of 577 ends the transfer.
    if (out->size() + bytes > kMaxReplyBytes) {
        return 0; // libcurl ends the transfer with CURLE_WRITE_ERROR
    }
    out->append(data, bytes);
    return bytes;
}

std::string CurlTransfer::escape(const std::string& text)
{
    const CurlEasyPtr curl(curl_easy_init());
    if (!curl) {
        return {};
    }
    const CurlStringPtr escaped(curl_easy_escape(curl.get(), text.data(), static_cast<int>(text.size())));
    return escaped ? std::string(escaped.get()) : std::string();
}

std::optional<CurlTransfer::Response> CurlTransfer::perform(const Request& request, std::string* failure)
{
    const auto fail = [failure](std::string why) -> std::optional<Response> {
        if (failure != nullptr) {
            *failure = std::move(why);
        }
        return std::nullopt;
    };
    const auto cancelled = [&request] { return request.cancel != nullptr && request.cancel->load(); };
    if (!isAllowedUrl(request.url)) {
        return fail("address refused");
    }
    if (cancelled()) {
        return fail("cancelled");
    }
    const CurlMultiPtr multi(curl_multi_init());
    const CurlEasyPtr curl(curl_easy_init());
    if (!multi || !curl) {
        return fail("libcurl could not start a transfer");
    }
    curl_slist* list = nullptr;
    for (const std::string& header : request.headers) {
        curl_slist* grown = curl_slist_append(list, header.c_str());
        if (grown == nullptr) {
            curl_slist_free_all(list);
            return fail("out of memory");
        }
        list = grown;
    }
    const CurlSlistPtr headers(list);

    Response response;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // worker threads: no SIGALRM for DNS time-outs
    // A cancelled transfer does not wait for a name lookup that hangs.
    curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlTransfer::writeCallback);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.body);
    if (request.body) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body->data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    // The multi interface instead of curl_easy_perform, which waits up to a second between looks
    // at a silent connection: here the cancel flag is read every kCancelPollMs.
    if (curl_multi_add_handle(multi.get(), h) != CURLM_OK) {
        return fail("libcurl could not start a transfer");
    }
    struct Attached
    {
        CURLM* multi;
        CURL* easy;
        ~Attached() { curl_multi_remove_handle(multi, easy); }
    } attached{multi.get(), h};

    CURLcode result = CURLE_OK;
    bool finished = false;
    while (!finished) {
        if (cancelled()) {
            return fail("cancelled");
        }
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            return fail("libcurl transfer failed");
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == h) {
                result = message->data.result;
                finished = true;
            }
        }
        if (!finished && running == 0) {
            return fail("libcurl transfer ended without a result");
        }
        if (!finished && curl_multi_poll(multi.get(), nullptr, 0, kCancelPollMs, nullptr) != CURLM_OK) {
            return fail("libcurl transfer failed");
        }
    }
    if (result != CURLE_OK) {
        return fail(errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(result)));
    }
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}
