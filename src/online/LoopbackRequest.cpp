/*
 * Parses an HTTP request from the bytes received so far and gives access to its parts. `parse`
 * keeps no state between calls: it starts at the first byte each time, so a caller can pass a
 * growing buffer again while the result is Incomplete. `out` changes only on Complete, after which
 * the path, header and form lookups work on the stored text.
 */
#include "online/LoopbackRequest.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "online/AuthSession.h"

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // The sizes must match first, because `std::equal` reads as many characters of `b` as `a` has.
    // The casts matter since `std::tolower` is undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The first three words of the request line, separated by single spaces.
bool parseRequestLine(std::string_view line, LoopbackRequest& out)
{
    const auto first = line.find(' ');
    if (first == std::string_view::npos || first == 0) {
        return false;
    }
    const auto second = line.find(' ', first + 1);
    if (second == std::string_view::npos || second == first + 1) {
        return false;
    }
    out.method = std::string(line.substr(0, first));
    out.target = std::string(line.substr(first + 1, second - first - 1));
    out.version = std::string(line.substr(second + 1));
    // Further words on the line stay in the version text, so they make this comparison fail.
    return out.version == "HTTP/1.1" || out.version == "HTTP/1.0";
}

} // namespace

LoopbackRequest::Parse LoopbackRequest::parse(std::string_view data, std::size_t maxBytes, LoopbackRequest& out)
{
    const auto headerEnd = data.find("\r\n\r\n");
    if (headerEnd == std::string_view::npos) {
        // Giving up once the limit is passed bounds how much has to be buffered while waiting for
        // the blank line.
        return data.size() > maxBytes ? Parse::Invalid : Parse::Incomplete;
    }
    if (headerEnd + 4 > maxBytes) {
        return Parse::Invalid;
    }
    LoopbackRequest request;
    std::string_view block = data.substr(0, headerEnd);
    auto lineEnd = block.find("\r\n");
    if (!parseRequestLine(block.substr(0, lineEnd), request)) {
        return Parse::Invalid;
    }
    std::optional<std::size_t> contentLength;
    // `lineEnd` is npos when the line just handled was the last, so a request without headers
    // skips the loop.
    while (lineEnd != std::string_view::npos) {
        block.remove_prefix(lineEnd + 2);
        lineEnd = block.find("\r\n");
        const std::string_view line = block.substr(0, lineEnd);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            return Parse::Invalid;
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimBlanks(line.substr(colon + 1));
        // The body is measured by Content-Length alone, so a request with a transfer coding is
        // refused.
        if (equalsIgnoreCase(name, "Transfer-Encoding")) {
            return Parse::Invalid;
        }
        if (equalsIgnoreCase(name, "Content-Length")) {
            std::size_t length = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
            // The whole value must be digits: "12x" stops at the x and is refused, as is a number
            // too large for `size_t`. A repeated header passes only with the same length.
            if (value.empty() || ec != std::errc{} || end != value.data() + value.size() ||
                (contentLength && *contentLength != length)) {
                return Parse::Invalid;
            }
            contentLength = length;
        }
        request.headers.emplace_back(std::string(name), std::string(value));
    }
    const std::size_t bodyStart = headerEnd + 4;
    const std::size_t bodyLength = contentLength.value_or(0);
    // The header check above ensures `bodyStart` is at most `maxBytes`, so the subtraction cannot
    // wrap, whereas adding a huge `bodyLength` could. With a limit of 100 and a body starting at
    // 40, 60 bytes fit and 61 are refused.
    if (bodyLength > maxBytes - bodyStart) {
        return Parse::Invalid;
    }
    if (data.size() - bodyStart < bodyLength) {
        return Parse::Incomplete;
    }
    // Bytes beyond the declared length are left out of the body.
    request.body = std::string(data.substr(bodyStart, bodyLength));
    out = std::move(request);
    return Parse::Complete;
}

std::optional<std::string> LoopbackRequest::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (equalsIgnoreCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::string LoopbackRequest::path() const
{
    // Without a '?' `find` gives npos and the whole target is returned.
    return target.substr(0, target.find('?'));
}

std::map<std::string, std::string> LoopbackRequest::formFields() const
{
    std::map<std::string, std::string> fields;
    if (const auto query = target.find('?'); query != std::string::npos) {
        fields = AuthSession::parseFormParams(target.substr(query + 1));
    }
    if (!body.empty()) {
        for (auto& [key, value] : AuthSession::parseFormParams(body)) {
            // A key present in both the query and the body ends up with the body's value.
            fields[key] = std::move(value);
        }
    }
    return fields;
}
