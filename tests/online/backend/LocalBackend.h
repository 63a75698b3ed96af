#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "online/BackendConfig.h"
#include "online/CurlHandles.h"
#include "online/CurlTransfer.h"

// The local backend that with_backend.sh started for this test process: its address and key, its
// test controls (recorded requests, scripted answers, sessions without a browser) and the
// database behind it.
namespace LocalBackend {

using nlohmann::json;

inline std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

inline BackendConfig config()
{
    return BackendConfig{env("NEBULOCK_TEST_BACKEND_URL"), env("NEBULOCK_TEST_BACKEND_API_KEY"), ""};
}

struct Reply
{
    long status = 0;
    std::string body;
};

// Any method, for the controls and for requests the game never makes (PATCH, DELETE).
inline Reply call(const std::string& method, const std::string& path, const std::vector<std::string>& headers = {},
                  const std::string& body = "")
{
    const CurlEasyPtr curl(curl_easy_init());
    curl_slist* list = nullptr;
    for (const std::string& h : headers) {
        list = curl_slist_append(list, h.c_str());
    }
    const CurlSlistPtr owned(list);
    Reply reply;
    const std::string url = config().baseUrl + path;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, owned.get());
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    if (method != "GET") {
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CurlTransfer::writeCallback);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
    EXPECT_EQ(curl_easy_perform(curl.get()), CURLE_OK) << method << " " << path;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

// The table request headers of a role: the API key alone, or a user's token.
inline std::vector<std::string> tableHeaders(const std::string& bearer = "")
{
    const std::string key = config().apiKey;
    return {"apikey: " + key, "Authorization: Bearer " + (bearer.empty() ? key : bearer),
            "Content-Type: application/json"};
}

inline void reset()
{
    call("POST", "/__test/reset");
}

// A scripted answer: {"route": "rest-get" | "rest-post" | "token" | "user" | "authorize",
// "mode": "slow" | "html" | "object" | "error500" | "mixed" | "drop" | "raw", "match", ...}.
inline void setMode(const json& mode)
{
    call("POST", "/__test/mode", {}, mode.dump());
}

// Every request the front got since the last reset, oldest first.
inline json requests()
{
    return json::parse(call("GET", "/__test/requests").body);
}

// A signed-in session of the stand-in identity provider: access_token, refresh_token, user.
inline json session(const json& request = json::object())
{
    return json::parse(call("POST", "/__test/session", {}, request.dump()).body);
}

// Runs SQL through psql as the database owner (or under a role the SQL sets); stdout, or the
// error text after "ERROR" when it failed.
inline std::string psql(const std::string& sql)
{
    static int counter = 0;
    const std::string file = "query-" + std::to_string(++counter) + ".sql";
    std::ofstream(file) << sql;
    const std::string command = "psql -X -q -At -v ON_ERROR_STOP=1 -h '" + env("NEBULOCK_TEST_BACKEND_PG_HOST") +
                                "' -p 5432 -U nebulock -d nebulock -f " + file + " 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            out += buffer;
        }
        ::pclose(pipe);
    }
    std::remove(file.c_str());
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

// The header lines of a recorded request, "Name: value", in the order they were sent.
inline std::vector<std::string> headerLines(const json& request)
{
    std::vector<std::string> lines;
    for (const json& h : request.at("headers")) {
        lines.push_back(h.at(0).get<std::string>() + ": " + h.at(1).get<std::string>());
    }
    return lines;
}

} // namespace LocalBackend

// Every backend test starts from an empty table and a front without scripts.
class LocalBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isConfigured()) << "run through with_backend.sh";
        LocalBackend::reset();
        ASSERT_EQ(LocalBackend::psql("TRUNCATE highscores RESTART IDENTITY;"), "");
    }

    BackendConfig config = LocalBackend::config();
};
