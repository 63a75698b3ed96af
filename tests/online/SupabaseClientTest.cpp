/*
 * Checks the pure text side of the score client: the addresses and queries it builds, the JSON
 * body it uploads and the rows it reads out of an answer. The only calls that could reach a
 * network get an empty configuration and have to fail at once. Throughout parsing, nullopt means
 * that the answer was no list at all, while an empty vector means a list without usable rows. Rows
 * are judged one at a time, so a bad one costs only itself.
 */
#include "online/SupabaseClient.h"

#include <iterator>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "online/BackendConfig.h"

namespace {

TEST(SupabaseClientUrl, OneTrailingSlashIsRemoved)
{
    struct Case
    {
        const char* base;
        const char* url;
    };
    // Exactly one slash is taken off, so an address ending in two keeps one and the result
    // contains a double slash.
    const Case cases[] = {
        {"https://x.example", "https://x.example/rest/v1/highscores"},
        {"https://x.example/", "https://x.example/rest/v1/highscores"},
        {"https://x.example//", "https://x.example//rest/v1/highscores"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(SupabaseClient::restUrl(BackendConfig{c.base, "k", ""}, "highscores"), c.url);
    }
}

TEST(SupabaseClientUpload, BodyIsCompactWithSortedKeysAndRoundedTime)
{
    struct Case
    {
        const char* name;
        double timeSec;
        std::string displayName;
        std::string body;
    };
    // Halves round away from zero: 12.5 gives 13 and -2.5 gives -3, where rounding to even would
    // give 12 and -2. The bodies are compared as whole strings, so key order and spacing matter.
    // An empty display name leaves its key out, and a given one sorts before game_type.
    const Case cases[] = {
        {"12.5 rounds up", 12.5, "",
         R"({"game_type":"classic","level":3,"lines":7,"name":"Ann","score":900,"time_sec":13,"timestamp":1700000000})"},
        {"12.49 rounds down", 12.49, "",
         R"({"game_type":"classic","level":3,"lines":7,"name":"Ann","score":900,"time_sec":12,"timestamp":1700000000})"},
        {"-2.5 rounds away from zero", -2.5, "",
         R"({"game_type":"classic","level":3,"lines":7,"name":"Ann","score":900,"time_sec":-3,"timestamp":1700000000})"},
        {"signed in: display name first", 1.0, "Pilot",
         R"({"display_name":"Pilot","game_type":"classic","level":3,"lines":7,"name":"Ann","score":900,"time_sec":1,)"
         R"("timestamp":1700000000})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HighscoreEntry entry{900, 7, 3, c.timeSec, "Ann", "classic"};
        EXPECT_EQ(SupabaseClient::uploadBody(entry, c.displayName, 1700000000), c.body);
    }
}

TEST(SupabaseClientUpload, NeverSendsAUserIdOrEmailAndRepairsBrokenUtf8)
{
    // The bytes ff and fe cannot occur in valid UTF-8. Each is replaced by U+FFFD, written ef bf
    // bd, so two of them stand between Bad and Name.
    const HighscoreEntry entry{1, 0, 0, 0.0, "Bad\xff\xfeName", "cooperate"};
    const std::string body = SupabaseClient::uploadBody(entry, "Pilot", 5);
    EXPECT_EQ(body.find("user_id"), std::string::npos);
    EXPECT_EQ(body.find("user_email"), std::string::npos);
    EXPECT_NE(body.find("\"name\":\"Bad\xef\xbf\xbd\xef\xbf\xbdName\""), std::string::npos) << body;
}

TEST(SupabaseClientUpload, TimeThatIsNotANumberIsSentAsZero)
{
    // JSON has no notation for NaN, so the value must be replaced before the body is written.
    const HighscoreEntry entry{1, 0, 0, std::numeric_limits<double>::quiet_NaN(), "A", "classic"};
    EXPECT_NE(SupabaseClient::uploadBody(entry, "", 5).find("\"time_sec\":0"), std::string::npos);
}

TEST(SupabaseClientFetch, QueriesAskForTheShownColumnsOfKnownTypesOnly)
{
    const std::string select = "?select=score,lines,level,time_sec,name,game_type";
    // An empty type leaves the filter out and asks for scores of all types.
    EXPECT_EQ(SupabaseClient::fetchQuery(""), select + "&order=score.desc&limit=10");
    EXPECT_EQ(SupabaseClient::fetchQuery("classic"), select + "&game_type=eq.classic&order=score.desc&limit=10");
    EXPECT_EQ(SupabaseClient::fetchQuery("cooperate"), select + "&game_type=eq.cooperate&order=score.desc&limit=10");
    // Challenge scores need tie-breaks: an equal score is ordered by higher level, then by shorter
    // time.
    EXPECT_EQ(SupabaseClient::fetchQuery("challenge"),
              select + "&game_type=eq.challenge&order=score.desc,level.desc,time_sec.asc&limit=10");
    // A type outside the known ones gives no query at all. This one would otherwise add a second
    // select parameter to the address.
    EXPECT_EQ(SupabaseClient::fetchQuery("classic&select=user_email"), std::nullopt);
    EXPECT_EQ(SupabaseClient::fetchQuery("versus"), std::nullopt);
}

TEST(SupabaseClientFetch, WithoutABackendNothingIsSentAndTheFetchFails)
{
    // The failure is nullopt and not an empty list, so a caller can tell it from a table without
    // scores.
    EXPECT_EQ(SupabaseClient::fetchHighscoresChecked(BackendConfig{}, "classic"), std::nullopt);
    EXPECT_FALSE(SupabaseClient::submitHighscore(BackendConfig{}, HighscoreEntry{}, "", ""));
}

struct RowsCase
{
    const char* name;
    std::string answer;
    std::optional<std::vector<HighscoreEntry>> rows;
};

TEST(SupabaseClientRows, AnswersBecomeSafeRows)
{
    using Rows = std::vector<HighscoreEntry>;
    // In the name case two control characters go first, leaving "ab" and 80 z, and the cut to 64
    // bytes then keeps 62 z; cutting first would have kept only 60. Times are held between 0 and
    // 1e9, and integers stop at the ends of the 32-bit range, so 18446744073709551615 becomes
    // 2147483647. A missing time falls back to the timestamp, but a time that is present and null
    // drops the row.
    const RowsCase cases[] = {
        {"one member: the rest default", R"([{"score":5}])", Rows{{5, 0, 0, 0.0, "PLAYER", "classic"}}},
        {"full row", R"([{"score":9,"lines":2,"level":1,"time_sec":61.5,"name":"Bo","game_type":"challenge"}])",
         Rows{{9, 2, 1, 61.5, "Bo", "challenge"}}},
        {"a non-object or a member of the wrong type drops that row only",
         R"([{"score":1,"name":"A"},"text",{"score":"x"},{"score":4}])",
         Rows{{1, 0, 0, 0.0, "A", "classic"}, {4, 0, 0, 0.0, "PLAYER", "classic"}}},
        {"null time drops its row", R"([{"score":1},{"score":2,"time_sec":null}])",
         Rows{{1, 0, 0, 0.0, "PLAYER", "classic"}}},
        {"timestamp stands in for a missing time", R"([{"score":1,"timestamp":77}])",
         Rows{{1, 0, 0, 77.0, "PLAYER", "classic"}}},
        {"object answer is no data", R"({"message":"error"})", std::nullopt},
        {"HTML is no data", "<html>502</html>", std::nullopt},
        {"empty array", "[]", Rows{}},
        {"control characters stripped, name cut to 64 bytes",
         "[{\"name\":\"a\\nb\\u0007" + std::string(80, 'z') + "\"}]",
         Rows{{0, 0, 0, 0.0, "ab" + std::string(62, 'z'), "classic"}}},
        {"other game types dropped", R"([{"score":1,"game_type":"versus"},{"score":2,"game_type":"x;drop"}])", Rows{}},
        {"times clamped", R"([{"time_sec":-5},{"time_sec":1e300}])",
         Rows{{0, 0, 0, 0.0, "PLAYER", "classic"}, {0, 0, 0, 1e9, "PLAYER", "classic"}}},
        {"huge integers saturate", R"([{"score":1e300,"lines":-99999999999,"level":18446744073709551615}])",
         Rows{{2147483647, -2147483648, 2147483647, 0.0, "PLAYER", "classic"}}},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SupabaseClient::parseRows(c.answer), c.rows);
    }
}

// Every element that is not a row the game could have sent is dropped, the good rows around it
// stay, and one line says how many went.
TEST(SupabaseClientRows, RowsThatDoNotParseAreDroppedWithOneLogLine)
{
    // A single wrong member is enough, as the last element shows with its good score and text for
    // lines. The versus row is well formed but of an unknown type, and it is counted with the
    // others.
    const char* const bad[] = {
        R"({"score":"x"})",
        R"({"lines":true})",
        R"({"level":[1]})",
        R"({"time_sec":"1"})",
        R"({"time_sec":null})",
        R"({"timestamp":1.5})",
        R"({"name":5})",
        R"({"game_type":null})",
        R"({"name":{"first":"A"}})",
        R"("text")",
        "7",
        "null",
        "[]",
        R"({"game_type":"versus"})",
        R"({"score":1,"lines":"2"})",
    };
    std::string answer = R"([{"score":11,"name":"First"})";
    for (const char* element : bad) {
        answer += std::string(",") + element;
    }
    // This row is the 17th element and is still kept, so the limit of ten counts accepted rows and
    // not the elements looked at.
    answer += R"(,{"score":22,"name":"Last"}])";

    std::vector<std::string> logged;
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;
    SDL_LogGetOutputFunction(&previous, &previousData);
    // A lambda without captures converts to the plain function pointer SDL expects, so the vector
    // has to travel through the user data pointer.
    SDL_LogSetOutputFunction(
        [](void* out, int, SDL_LogPriority, const char* message) {
            static_cast<std::vector<std::string>*>(out)->push_back(message);
        },
        &logged);
    const auto rows = SupabaseClient::parseRows(answer);
    // Restored before the checks, so an assertion that leaves the test early cannot leave SDL with
    // a pointer to logged. The single-element calls below then add nothing to it.
    SDL_LogSetOutputFunction(previous, previousData);

    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows,
              (std::vector<HighscoreEntry>{{11, 0, 0, 0.0, "First", "classic"}, {22, 0, 0, 0.0, "Last", "classic"}}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0],
              "[Online] Dropped " + std::to_string(std::size(bad)) + " downloaded score rows that did not parse");

    // Alone in its list, each element still gives an empty vector and not nullopt, because the
    // answer as a whole is a valid array.
    for (const char* element : bad) {
        SCOPED_TRACE(element);
        EXPECT_EQ(SupabaseClient::parseRows(std::string("[") + element + "]"), std::vector<HighscoreEntry>{});
    }
}

TEST(SupabaseClientRows, AtMostTenRowsAreTaken)
{
    std::string answer = "[";
    for (int i = 0; i < 25; ++i) {
        answer += (i ? ",{\"score\":" : "{\"score\":") + std::to_string(i) + "}";
    }
    answer += "]";
    const auto rows = SupabaseClient::parseRows(answer);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 10u);
    // The scores rise from 0 to 24, and the tenth row has score 9. The first ten are taken as they
    // come, so the ordering is left to the query.
    EXPECT_EQ(rows->back().score, 9);
}

} // namespace
