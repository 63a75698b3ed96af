#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One HTTP/1.x request as the sign-in listener reads it from a browser: request line, header
// lines up to the empty line, and a body of Content-Length bytes. Chunked bodies are not spoken.
struct LoopbackRequest
{
    enum class Parse
    {
        Complete,   // the whole request is in the data
        Incomplete, // more bytes are needed
        Invalid,    // not a request this listener serves
    };

    std::string method;
    std::string target;
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers; // in order, names as sent
    std::string body;

    // Reads a request from the start of `data`; `out` is filled when Complete. Requests longer
    // than `maxBytes` (header block and body together) are Invalid.
    static Parse parse(std::string_view data, std::size_t maxBytes, LoopbackRequest& out);

    // The value of the first header of that name (case-insensitive).
    std::optional<std::string> header(std::string_view name) const;
    // The target without its query.
    std::string path() const;
    // The form fields: those of the target's query, then the body's, a body field replacing a
    // query field of the same name.
    std::map<std::string, std::string> formFields() const;
};
