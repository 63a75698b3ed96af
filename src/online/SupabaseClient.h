#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/HighscoreEntry.h"

struct BackendConfig;
class HighscoreList;

// The online high-score table "highscores" behind the backend's REST interface: free functions,
// each request on a libcurl handle of its own. Nothing here throws; nothing secret is logged.
namespace SupabaseClient {

// The columns the game shows; fetches ask for these only.
inline constexpr const char* kShownColumns = "score,lines,level,time_sec,name,game_type";
inline constexpr long kTimeoutMs = 5000;

// The base address (one trailing '/' removed) + "/rest/v1/" + table.
std::string restUrl(const BackendConfig& config, const std::string& table);
std::string restUrl(const std::string& table);

// The write function of every request: appends to the std::string behind `userData`.
std::size_t writeCallback(char* data, std::size_t size, std::size_t count, void* userData);

// The uploaded row: compact JSON with sorted keys; "display_name" only when `displayName` is set
// (the caller passes it only when signed in). Names that are not valid UTF-8 are repaired.
std::string uploadBody(const HighscoreEntry& entry, const std::string& displayName, std::int64_t unixTime);

// The query of a fetch for "" (all types), "classic", "cooperate" or "challenge"; empty for any
// other type, which is never sent.
std::optional<std::string> fetchQuery(const std::string& gameType);

// Rows of an answer, made safe to store (control characters stripped, names cut, times clamped).
// Empty when the answer is not a JSON array. An element that is no row (not an object, a member
// of the wrong type, another game type) is dropped, and the drops of one answer are logged once.
std::optional<std::vector<HighscoreEntry>> parseRows(const std::string& body);

// Uploads one row. With an access token the row is sent as that user (the backend takes the user
// from the token) and, should the token be refused, once more anonymously. True when stored.
bool submitHighscore(const BackendConfig& config, const HighscoreEntry& entry, const std::string& accessToken,
                     const std::string& displayName);
// The same with the process-wide backend, account and player name.
void submitHighscore(const HighscoreEntry& entry);
// Body of an upload thread.
void submitThread(HighscoreEntry entry);

// At most ten rows of one type ("" for all), in the answer's order; empty when the fetch failed,
// which is told apart from an answer without rows.
std::optional<std::vector<HighscoreEntry>> fetchHighscoresChecked(const BackendConfig& config,
                                                                  const std::string& gameType);
std::vector<HighscoreEntry> fetchHighscores(const std::string& gameType);

// The menu's refresh: fetches "classic", "cooperate" and "challenge" and, when any row arrived,
// shows the online rows of the types whose fetch succeeded (the others show their local rows).
// The local rows and the file are left as they are. True when online rows are shown.
bool refreshMenuTable(const BackendConfig& config, HighscoreList& list);

} // namespace SupabaseClient
