#include "online/SupabaseClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "data/HighscoreList.h"
#include "data/Settings.h"
#include "data/TextSanitize.h"
#include "online/AuthSession.h"
#include "online/BackendConfig.h"
#include "online/CurlTransfer.h"

namespace SupabaseClient {

namespace {

using nlohmann::json;

constexpr const char* kTable = "highscores";
constexpr const char* kLimit = "10";
// The same number as kLimit, which is text for the query; the two have to change together.
constexpr std::size_t kMaxRows = 10;

// The API key goes out with each request; `bearer` decides whose request it is: the account's
// token, or the API key once more for an anonymous one.
std::vector<std::string> headers(const BackendConfig& config, const std::string& bearer)
{
    return {"apikey: " + config.apiKey, "Authorization: Bearer " + bearer, "Content-Type: application/json"};
}

// Used in both directions: fetchQuery() puts a type into the URL unescaped because only these
// three words get through, and parseRows() drops rows of other types.
bool isOnlineGameType(const std::string& type)
{
    return type == "classic" || type == "cooperate" || type == "challenge";
}

// An integer member as an int, saturated; a member of another type throws.
int readInt(const json& value)
{
    constexpr auto lo = static_cast<double>(std::numeric_limits<int>::min());
    constexpr auto hi = static_cast<double>(std::numeric_limits<int>::max());
    // Unsigned has to be tested first, since is_number_integer() is true for unsigned values as
    // well. 3000000000 takes this branch and becomes 2147483647.
    if (value.is_number_unsigned()) {
        return static_cast<int>(std::min<std::uint64_t>(value.get<std::uint64_t>(), std::numeric_limits<int>::max()));
    }
    if (value.is_number_integer()) {
        return static_cast<int>(std::clamp<std::int64_t>(value.get<std::int64_t>(), std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    }
    if (value.is_number_float()) {
        // Clamping comes before the cast because converting an out-of-range double to int is
        // undefined; 12.9 becomes 12.
        return static_cast<int>(std::clamp(value.get<double>(), lo, hi)); // truncates like get<int>
    }
    throw std::invalid_argument("not a number");
}

double readNumber(const json& value)
{
    if (!value.is_number()) {
        throw std::invalid_argument("not a number");
    }
    return value.get<double>();
}

// One object of an answer; throws on a member of the wrong type.
HighscoreEntry readRow(const json& element)
{
    HighscoreEntry row{0, 0, 0, 0.0, "PLAYER", "classic"};
    if (const auto it = element.find("score"); it != element.end()) {
        row.score = readInt(*it);
    }
    if (const auto it = element.find("lines"); it != element.end()) {
        row.lines = readInt(*it);
    }
    if (const auto it = element.find("level"); it != element.end()) {
        row.level = readInt(*it);
    }
    if (const auto it = element.find("time_sec"); it != element.end()) {
        row.timeSec = readNumber(*it);
    } else if (const auto ts = element.find("timestamp"); ts != element.end()) {
        if (!ts->is_number_integer()) {
            throw std::invalid_argument("not an integer");
        }
        row.timeSec = static_cast<double>(ts->get<std::int64_t>());
    }
    if (const auto it = element.find("name"); it != element.end()) {
        row.name = it->get<std::string>();
    }
    if (const auto it = element.find("game_type"); it != element.end()) {
        row.gameType = it->get<std::string>();
    }
    return row;
}

std::int64_t unixNow()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

std::string restUrl(const BackendConfig& config, const std::string& table)
{
    return config.base() + "/rest/v1/" + table;
}

std::string restUrl(const std::string& table)
{
    return restUrl(BackendConfig::current(), table);
}

std::size_t writeCallback(char* data, std::size_t size, std::size_t count, void* userData)
{
    return CurlTransfer::writeCallback(data, size, count, userData);
}

std::string uploadBody(const HighscoreEntry& entry, const std::string& displayName, std::int64_t unixTime)
{
    // NaN and infinity become 0, as JSON has no way to write them; finite times are held within
    // the list's limit before rounding, so 59.5 is sent as 60.
    const double time = std::isfinite(entry.timeSec)
                            ? std::clamp(entry.timeSec, -HighscoreList::kMaxTimeSec, HighscoreList::kMaxTimeSec)
                            : 0.0;
    json row = json::object(); // std::map underneath: keys come out in ascending byte order
    row["score"] = entry.score;
    row["lines"] = entry.lines;
    row["level"] = entry.level;
    row["time_sec"] = static_cast<std::int64_t>(std::lround(time));
    row["name"] = entry.name;
    row["game_type"] = entry.gameType;
    row["timestamp"] = unixTime;
    if (!displayName.empty()) {
        row["display_name"] = displayName;
    }
    // Invalid UTF-8 in a name becomes U+FFFD instead of abandoning the upload.
    return row.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<std::string> fetchQuery(const std::string& gameType)
{
    const std::string select = std::string("?select=") + kShownColumns;
    if (gameType.empty()) {
        return select + "&order=score.desc&limit=" + kLimit;
    }
    if (!isOnlineGameType(gameType)) {
        return std::nullopt;
    }
    // Equal challenge scores are ordered by higher level, then by shorter time. For "classic" the
    // finished query ends in "&game_type=eq.classic&order=score.desc&limit=10".
    const std::string order = gameType == "challenge" ? "score.desc,level.desc,time_sec.asc" : "score.desc";
    return select + "&game_type=eq." + gameType + "&order=" + order + "&limit=" + kLimit;
}

std::optional<std::vector<HighscoreEntry>> parseRows(const std::string& body)
{
    const json answer = json::parse(body, nullptr, false);
    if (answer.is_discarded() || !answer.is_array()) {
        return std::nullopt;
    }
    std::vector<HighscoreEntry> rows;
    std::size_t dropped = 0;
    for (const json& element : answer) {
        if (rows.size() == kMaxRows) {
            break; // a fetch asks for ten; more is not what was asked for
        }
        if (!element.is_object()) {
            ++dropped;
            continue;
        }
        HighscoreEntry row;
        try {
            row = readRow(element);
        } catch (const std::exception&) {
            ++dropped; // a member of the wrong type: not a row the game sent
            continue;
        }
        if (!isOnlineGameType(row.gameType)) {
            ++dropped;
            continue;
        }
        row.name = sanitizeName(row.name);
        row.timeSec = std::clamp(row.timeSec, 0.0, HighscoreList::kMaxTimeSec);
        rows.push_back(std::move(row));
    }
    if (dropped > 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Online] Dropped %zu downloaded score rows that did not parse",
                    dropped);
    }
    return rows;
}

bool submitHighscore(const BackendConfig& config, const HighscoreEntry& entry, const std::string& accessToken,
                     const std::string& displayName)
{
    if (!config.isConfigured()) {
        return false;
    }
    const bool asUser = !accessToken.empty();
    CurlTransfer::Request request;
    request.url = restUrl(config, kTable);
    request.headers = headers(config, asUser ? accessToken : config.apiKey);
    request.body = uploadBody(entry, asUser ? displayName : std::string(), unixNow());
    request.timeoutMs = kTimeoutMs;
    auto response = CurlTransfer::perform(request);
    // Only a 401 leads to a second try; other statuses and failed transfers do not.
    if (asUser && response && response->status == 401) {
        // An access token that expired during the run: keep the score, without the account.
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Online] Account token refused; uploading the score anonymously");
        // Headers and body are both rebuilt, because the anonymous row must not carry the
        // account's display name either.
        request.headers = headers(config, config.apiKey);
        request.body = uploadBody(entry, std::string(), unixNow());
        response = CurlTransfer::perform(request);
    }
    const bool stored = response && response->status >= 200 && response->status < 300;
    // A transfer without any response counts as not stored and is logged as HTTP 0.
    if (!stored) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Online] Score upload failed (HTTP %ld)",
                    response ? response->status : 0L);
    }
    return stored;
}

void submitHighscore(const HighscoreEntry& entry)
{
    // This also runs as the body of a thread through submitThread(), so exceptions stop here.
    try {
        const BackendConfig config = BackendConfig::current();
        if (!config.isConfigured()) {
            return;
        }
        const std::string token = AuthSession::instance().account().accessToken;
        // The player name is sent only along with a token; without one the row goes out
        // anonymously.
        const std::string displayName = token.empty() ? std::string() : Settings::instance().getPlayerName();
        submitHighscore(config, entry, token, displayName);
    } catch (const std::exception&) {
        // an upload that cannot be built is lost, like one that fails on the way
    }
}

// Takes the entry by value, so the thread does not depend on the caller's object staying alive.
void submitThread(HighscoreEntry entry)
{
    submitHighscore(entry);
}

std::optional<std::vector<HighscoreEntry>> fetchHighscoresChecked(const BackendConfig& config,
                                                                  const std::string& gameType)
{
    const auto query = fetchQuery(gameType);
    if (!config.isConfigured() || !query) {
        return std::nullopt;
    }
    CurlTransfer::Request request;
    request.url = restUrl(config, kTable) + *query;
    request.headers = headers(config, config.apiKey);
    request.timeoutMs = kTimeoutMs;
    const auto response = CurlTransfer::perform(request);
    if (!response) {
        return std::nullopt;
    }
    try {
        // The status is not examined; an error answer in the form of a JSON object is turned away
        // by parseRows() because it is not an array.
        return parseRows(response->body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<HighscoreEntry> fetchHighscores(const std::string& gameType)
{
    // Failure and an empty table look the same here; callers that must tell them apart use
    // fetchHighscoresChecked().
    return fetchHighscoresChecked(BackendConfig::current(), gameType).value_or(std::vector<HighscoreEntry>{});
}

bool refreshMenuTable(const BackendConfig& config, HighscoreList& list)
{
    std::vector<HighscoreEntry> merged;
    std::vector<std::string> fetched;
    for (const char* type : {"classic", "cooperate", "challenge"}) {
        if (auto rows = fetchHighscoresChecked(config, type)) {
            merged.insert(merged.end(), rows->begin(), rows->end());
            fetched.emplace_back(type);
        }
    }
    if (merged.empty()) {
        return false; // offline, or nothing online: the local table stays
    }
    list.showOnline(merged, fetched);
    return true;
}

} // namespace SupabaseClient
